/*
 * Keeps the Hijri day offset as one cache-store entry under dayOffsetKey, with the entry's stamp
 * as the confirmation moment. A missing or unparsable entry reads as offset 0.
 */
#include "network/HijriAuthorityStore.h"

#include "platform/CacheStore.h"

namespace HijriAuthority {

qint64 storedOffset()
{
    const std::optional<QByteArray> stored = CacheStore::shared().data(QString(dayOffsetKey));
    return stored ? stored->trimmed().toLongLong() : 0;
}

double syncedAt()
{
    return CacheStore::shared().stamp(QString(dayOffsetKey));
}

void keepOffset(qint64 offset, double confirmedAt)
{
    CacheStore::shared().store(QString(dayOffsetKey), {QByteArray::number(offset), confirmedAt});
}

} // namespace HijriAuthority
