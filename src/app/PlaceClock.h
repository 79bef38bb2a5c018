#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The clock on the wall at the bundle's place: its fixed UTC offset, cut to
// whole seconds. Only an offset no zone can have (beyond ±18 hours, or not a
// number) falls back to the device's own zone. Every engine decision about
// the prayer minute, the civil day and Friday is made here, never in the
// device's zone, so a laptop that travelled keeps the place's times.
namespace PlaceClock {

// The civil date of the instant at the place.
QDate date(const QDateTime &instant, double tzOffsetHours);
// "yyyy-MM-dd" of that date, the form of the bundle's own date.
QString dayString(const QDateTime &instant, double tzOffsetHours);
// 1 Sunday, 2 Monday … 6 Friday, 7 Saturday; 0 for no instant.
int weekday(const QDateTime &instant, double tzOffsetHours);
// hour:minute:00 at the place on the instant's civil date there; nothing
// for an hour outside 0…23, a minute outside 0…59 or no instant.
std::optional<QDateTime> momentOnDayOf(const QDateTime &instant, int hour, int minute,
                                       double tzOffsetHours);

// A prayer time as the adhan test reads it: text around a ":" that splits,
// empty pieces dropped, into exactly two decimal integers ("05:07", "5:07").
// "--:--", "" and "12.30" give nothing.
std::optional<std::pair<int, int>> hourMinute(const QString &text);

} // namespace PlaceClock
