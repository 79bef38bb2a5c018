#include "adhan/PrayerPlace.h"

#include "local/LocalBundleBuilder.h"
#include "model/ZoneName.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double maximumOffsetSeconds = 18 * 3600;

} // namespace

PlaceClock PlaceClock::fromHours(double hours)
{
    PlaceClock clock;
    const double seconds = std::trunc(hours * 3600);
    if (std::isfinite(seconds) && std::fabs(seconds) <= maximumOffsetSeconds)
        clock.m_offset = qint32(seconds);
    return clock;
}

QDate PlaceClock::date(const QDateTime &instant) const
{
    if (m_offset)
        return instant.toUTC().addSecs(*m_offset).date();
    return instant.toLocalTime().date();
}

std::optional<QDateTime> PlaceClock::at(const QDate &date, const QTime &time) const
{
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (m_offset)
        return QDateTime(date, time, Qt::UTC).addSecs(-qint64(*m_offset));
    const QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid() || local.date() != date || local.time() != time)
        return std::nullopt;
    return local.toUTC();
}

PrayerPlace PrayerPlace::of(const ClockBundle &bundle)
{
    PrayerPlace place;
    place.lat = bundle.location.lat;
    place.lon = bundle.location.lon;
    place.tzOffsetHours = bundle.location.tzOffsetHours;
    if (bundle.location.timeZoneId)
        place.zone = ZoneName::zone(*bundle.location.timeZoneId);
    if (bundle.method) {
        if (bundle.method->key)
            place.method = *bundle.method->key;
        if (bundle.method->asr)
            place.asr = int(std::clamp<qint64>(*bundle.method->asr, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
    }
    return place;
}

double PrayerPlace::offsetHoursOn(const QDateTime &instant) const
{
    return zone ? LocalBundleBuilder::dayOffsetHours(*zone, instant) : tzOffsetHours;
}

QDateTime PrayerPlace::daysLater(const QDateTime &instant, int days) const
{
    if (zone)
        return instant.toTimeZone(*zone).addDays(days).toUTC();
    return instant.toUTC().addDays(days);
}

namespace PrayerTimeText {

std::optional<QTime> parse(const QString &text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() != 2)
        return std::nullopt;
    auto number = [](const QString &part) -> std::optional<int> {
        if (part.isEmpty() || part.size() > 2
            || !std::all_of(part.begin(), part.end(),
                            [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        return part.toInt();
    };
    const auto hour = number(parts[0]);
    const auto minute = number(parts[1]);
    if (!hour || !minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    return QTime(*hour, *minute);
}

} // namespace PrayerTimeText
