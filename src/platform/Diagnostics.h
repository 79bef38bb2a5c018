#pragma once

#include <QString>

// The one way diagnostics leave the process: "[Sorvane] …" lines on standard
// output. Never pass a key, a clock identifier or an address.
namespace Diagnostics {

void log(const QString &message);

} // namespace Diagnostics
