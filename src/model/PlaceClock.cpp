/*
 * A clock holds either an accepted UTC offset in whole seconds or nothing, which means the
 * device's zone, and every method branches on that. date underlies dayString and weekday; at works
 * the other way, from a wall date and time to a UTC instant.
 */
#include "model/PlaceClock.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr double maximumOffsetSeconds = 18 * 3600;

std::optional<int> twoDigits(QStringView part)
{
    if (part.isEmpty() || part.size() > 2
        || !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return part.toInt();
}

} // namespace

PlaceClock PlaceClock::fromHours(double hours)
{
    PlaceClock clock;
    // Hours become seconds cut toward zero: 5.5 gives 19800 and -3.75 gives -13500. NaN, or 19
    // hours (68400 s, beyond 64800), leaves no offset.
    const double seconds = std::trunc(hours * 3600);
    if (std::isfinite(seconds) && std::fabs(seconds) <= maximumOffsetSeconds)
        clock.m_offset = qint32(seconds);
    return clock;
}

QDate PlaceClock::date(const QDateTime &instant) const
{
    if (!instant.isValid())
        return {};
    if (m_offset)
        return instant.toUTC().addSecs(*m_offset).date();
    return instant.toLocalTime().date();
}

QString PlaceClock::dayString(const QDateTime &instant) const
{
    const QDate day = date(instant);
    if (!day.isValid())
        return QStringLiteral("0000-00-00");
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

int PlaceClock::weekday(const QDateTime &instant) const
{
    // Qt's Friday 5 maps to 5 % 7 + 1 = 6, and its Sunday 7 maps to 1.
    const QDate day = date(instant);
    // Qt counts Monday 1 … Sunday 7.
    return day.isValid() ? day.dayOfWeek() % 7 + 1 : 0;
}

std::optional<QDateTime> PlaceClock::at(const QDate &date, const QTime &time) const
{
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // The wall time less the offset: 12:00 at +10800 s is 09:00 UTC.
    if (m_offset)
        return QDateTime(date, time, Qt::UTC).addSecs(-qint64(*m_offset));
    const QDateTime local(date, time, Qt::LocalTime);
    // Rejects a local value that Qt marks invalid or moves off the asked date or time, as happens
    // with a time in a skipped hour.
    if (!local.isValid() || local.date() != date || local.time() != time)
        return std::nullopt;
    return local.toUTC();
}

std::optional<QTime> PlaceClock::prayerTime(const QString &text)
{
    const QList<QStringView> parts = QStringView(text).split(u':');
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<int> hour = twoDigits(parts[0]);
    const std::optional<int> minute = twoDigits(parts[1]);
    if (!hour || !minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    return QTime(*hour, *minute);
}
