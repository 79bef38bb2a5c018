/*
 * Implements FixedZone's day arithmetic on UTC milliseconds. millis() admits only valid instants
 * within dayLimit days of 1970. The wall clock is that count plus the zone's offset, and floorDiv
 * turns it into a day number. Results are built back as UTC QDateTimes. Input that cannot be
 * placed gives nothing, an invalid date, or 0.
 */
#include "local/FixedZone.h"

#include <cmath>

namespace {

constexpr qint64 msPerDay = 86'400'000;
// Far beyond any date a clock needs, and far inside every calendar's range,
// so no sum below can overflow.
constexpr qint64 dayLimit = 100'000'000;
constexpr qint64 julianDayOfEpoch = 2'440'588;

// |value| ≤ limit, without negating a value that has no positive twin.
bool within(qint64 value, qint64 limit)
{
    // Comparing against both bounds avoids computing -value, which overflows for the smallest
    // qint64.
    return value >= -limit && value <= limit;
}

std::optional<qint64> millis(const QDateTime &instant)
{
    if (!instant.isValid())
        return std::nullopt;
    const qint64 ms = instant.toMSecsSinceEpoch();
    // The bound is 100,000,000 × 86,400,000 = 8.64e15 ms, far below the qint64 maximum of about
    // 9.2e18, so adding an offset or days afterwards cannot overflow.
    if (!within(ms, dayLimit * msPerDay))
        return std::nullopt;
    return ms;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    // C++ division truncates toward zero, so a step down is taken when the signs differ and there
    // is a remainder: floorDiv(-1, 86,400,000) is -1 (31 December 1969), not 0.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

QDateTime utcInstant(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace

std::optional<FixedZone> FixedZone::fromSeconds(qint64 secondsFromUtc)
{
    if (!within(secondsFromUtc, maximumSecondsFromUtc))
        return std::nullopt;
    return FixedZone(qint32(secondsFromUtc));
}

FixedZone FixedZone::fromHours(double hours)
{
    return forHours(hours).value_or(FixedZone());
}

std::optional<FixedZone> FixedZone::forHours(double hours)
{
    const double seconds = std::trunc(hours * 3600);
    // NaN or infinite hours fail the isfinite test, and anything beyond ±64,800 s fails the size
    // test, so the qint32 cast only sees values in range.
    if (!std::isfinite(seconds) || std::fabs(seconds) > maximumSecondsFromUtc)
        return std::nullopt;
    return FixedZone(qint32(seconds));
}

std::optional<QTimeZone> FixedZone::qTimeZone() const
{
    // A Qt zone built from an offset in seconds may be invalid beyond ±14 hours, so the result is
    // optional.
    QTimeZone zone(m_seconds);
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

QDate FixedZone::date(const QDateTime &instant) const
{
    const auto ms = millis(instant);
    if (!ms)
        return {};
    return QDate::fromJulianDay(julianDayOfEpoch
                                + floorDiv(*ms + qint64(m_seconds) * 1000, msPerDay));
}

std::optional<QDateTime> FixedZone::startOfDate(const QDate &date) const
{
    if (!date.isValid())
        return std::nullopt;
    const qint64 days = date.toJulianDay() - julianDayOfEpoch;
    if (!within(days, dayLimit))
        return std::nullopt;
    // Midnight on the wall clock is UTC minus the offset: with +3600 s, day 0 gives -3,600,000 ms,
    // which is 23:00 on 31 December 1969 UTC.
    return utcInstant(days * msPerDay - qint64(m_seconds) * 1000);
}

std::optional<QDateTime> FixedZone::startOfDay(const QDateTime &instant) const
{
    return startOfDate(date(instant));
}

std::optional<QDateTime> FixedZone::addDays(const QDateTime &instant, qint64 days) const
{
    const auto ms = millis(instant);
    // A shift of up to 2 × dayLimit days lets an instant at one edge reach the other edge; days ×
    // msPerDay stays at most 1.728e16.
    if (!ms || !within(days, 2 * dayLimit))
        return std::nullopt;
    const qint64 sum = *ms + days * msPerDay;
    if (!within(sum, dayLimit * msPerDay))
        return std::nullopt;
    return utcInstant(sum);
}

int FixedZone::minuteOfDay(const QDateTime &instant) const
{
    const auto ms = millis(instant);
    if (!ms)
        return 0;
    const qint64 wall = *ms + qint64(m_seconds) * 1000;
    // The remainder is taken after flooring, so the result stays in 0…1439: wall -60,000 ms falls
    // on day -1 with remainder 86,340,000 ms, which is minute 1439.
    return int((wall - floorDiv(wall, msPerDay) * msPerDay) / 60'000);
}

int FixedZone::weekday(const QDateTime &instant) const
{
    const QDate day = date(instant);
    // Qt counts Monday 1 … Sunday 7.
    return day.isValid() ? day.dayOfWeek() % 7 + 1 : 0;
}

qint64 FixedZone::daysBetween(const QDateTime &from, const QDateTime &to) const
{
    const QDate a = date(from);
    const QDate b = date(to);
    return a.isValid() && b.isValid() ? a.daysTo(b) : 0;
}
