#pragma once

#include <QDateTime>
#include <QUrl>

// The planetarium page the sky map shows: the moon over the place at the
// current minute, as the place's own clock reads it.
namespace PlanetariumAddress {

// "/planetarium" on the planetarium's base address, with exactly the query
// obj=moon, date=YYYY-MM-DD, h=HH, m=MM, lat, lon (each in the shortest form
// that reads back to the same number) and fov=80. The date and time are
// `now` at the fixed offset `tzOffsetHours` (whole seconds, truncated), or in
// the device's own zone when no such zone exists.
QUrl url(const QDateTime &now, double tzOffsetHours, double lat, double lon);

} // namespace PlanetariumAddress
