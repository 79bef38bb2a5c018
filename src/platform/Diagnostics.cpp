/*
 * Writes each message as one UTF-8 line to standard output, flushed at once; the mutex keeps lines
 * from different threads whole.
 */
#include "platform/Diagnostics.h"

#include <cstdio>
#include <mutex>

namespace Diagnostics {

void log(const QString &message)
{
    static std::mutex mutex;
    const QByteArray line = "[Sorvane] " + message.toUtf8() + '\n';
    const std::lock_guard lock(mutex);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace Diagnostics
