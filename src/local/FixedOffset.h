#pragma once

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <optional>

// Time of day at a place with a fixed UTC offset, by plain arithmetic on UTC
// milliseconds. QTimeZone refuses offsets beyond ±14 h, and the places we are
// given may carry any offset, so no zone object is involved.
namespace FixedOffset {

// The offset in whole seconds, cut toward zero. Nothing for an offset that is
// not a finite number or is far outside anything a clock uses; callers then
// read the clock at UTC.
inline std::optional<qint64> seconds(double hours)
{
    // Keeps "UTC milliseconds + offset milliseconds" inside 64 bits for every
    // instant QDateTime can hold.
    constexpr double limit = 1e12;
    if (!std::isfinite(hours))
        return std::nullopt;
    const double value = std::trunc(hours * 3600.0);
    if (!(std::fabs(value) <= limit))
        return std::nullopt;
    return static_cast<qint64>(value);
}

constexpr qint64 msecsPerDay = 86'400'000;

// Milliseconds since the Unix epoch as read on the place's wall clock.
inline qint64 wallMsecs(const QDateTime &moment, double tzOffsetHours)
{
    return moment.toMSecsSinceEpoch() + seconds(tzOffsetHours).value_or(0) * 1000;
}

inline qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The civil date at the place.
inline QDate civilDate(const QDateTime &moment, double tzOffsetHours)
{
    constexpr qint64 unixEpochJulianDay = 2440588;
    return QDate::fromJulianDay(unixEpochJulianDay
                                + floorDiv(wallMsecs(moment, tzOffsetHours), msecsPerDay));
}

// Minutes since midnight on the place's wall clock, 0 to 1439.
inline int minuteOfDay(const QDateTime &moment, double tzOffsetHours)
{
    const qint64 msecs = wallMsecs(moment, tzOffsetHours);
    return static_cast<int>((msecs - floorDiv(msecs, msecsPerDay) * msecsPerDay) / 60'000);
}

} // namespace FixedOffset
