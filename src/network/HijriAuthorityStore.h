#pragma once

#include <QLatin1String>
#include <QString>
#include <QtGlobal>

// What the Hijri authority (local/HijriAuthority.h) keeps in the cache store:
// the day offset, stamped with the moment it was confirmed, and the answer it
// came from. Apart from the authority so that what reads or carries the
// stored offset (the calendar, the upgrade of an earlier settings file) need
// not reach up to where it is worked out.
namespace HijriAuthority {

// The entry that holds the day offset (earlier builds kept it in the settings
// file under the same key).
inline constexpr QLatin1String dayOffsetKey("hijri.authority.dayOffset");
// The entry that holds the answer the offset came from.
inline const QString answerKey = QStringLiteral("hijri.authority.answer");

// The offset stored by the last confirmation, 0 without one.
qint64 storedOffset();
// When that confirmation came, seconds since 1970; 0 without one.
double syncedAt();
// Keeps `offset` as confirmed at `confirmedAt` (seconds since 1970).
void keepOffset(qint64 offset, double confirmedAt);

} // namespace HijriAuthority
