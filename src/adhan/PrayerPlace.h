#pragma once

#include "model/BundleModels.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include <optional>

// The clock on which a place's prayer minutes are read: a fixed distance
// from UTC, or the device's own zone when the place's offset is one no zone
// can have (not a number, beyond ±18 hours).
class PlaceClock
{
public:
    // The offset in hours, cut toward zero to whole seconds.
    static PlaceClock fromHours(double hours);

    // Nothing: the device's zone.
    std::optional<qint32> utcOffsetSeconds() const { return m_offset; }
    // The civil date of an instant on this clock.
    QDate date(const QDateTime &instant) const;
    // The instant at which this clock shows that date and time; nothing when
    // it never does (a time the device's clock skips).
    std::optional<QDateTime> at(const QDate &date, const QTime &time) const;

private:
    std::optional<qint32> m_offset;
};

// A place and its prayer-time method as the alarm and the notification
// schedule take them from a bundle.
struct PrayerPlace {
    double lat = 0;
    double lon = 0;
    double tzOffsetHours = 0;
    // The place's zone when the bundle names one the system knows: each day
    // then keeps its own offset, so a week that crosses a daylight-saving
    // change stays on the place's clock.
    std::optional<QTimeZone> zone;
    QString method = QStringLiteral("ISNA");
    int asr = 1;

    static PrayerPlace of(const ClockBundle &bundle);

    // The offset in hours the place keeps on the day of `instant`.
    double offsetHoursOn(const QDateTime &instant) const;
    // The same moment of the day `days` later, on the place's calendar.
    QDateTime daysLater(const QDateTime &instant, int days) const;
};

namespace PrayerTimeText {

// The time of a prayer's "HH:mm" text: two decimal numbers split at ":",
// hour 0 to 23 and minute 0 to 59; nothing for anything else ("--:--").
std::optional<QTime> parse(const QString &text);

} // namespace PrayerTimeText
