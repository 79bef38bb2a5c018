/*
 * Works out the place's civil clock from a fixed UTC offset. placeZone turns the offset into a
 * FixedZone, and date, weekday and momentOnDayOf use that zone, falling back to the device's local
 * time only when no zone can be made. hourMinute separately parses prayer-time text into an hour
 * and a minute.
 */
#include "app/PlaceClock.h"

#include "local/FixedZone.h"

#include <QStringList>

#include <cmath>

namespace PlaceClock {

namespace {

// The place's zone; nothing when no zone can have the offset.
std::optional<FixedZone> placeZone(double tzOffsetHours)
{
    // Truncation goes toward zero, so 5.5 hours is 19800 seconds and any fraction of a second is
    // dropped; NaN or infinity fail the isfinite test.
    const double seconds = std::trunc(tzOffsetHours * 3600);
    if (!std::isfinite(seconds) || std::fabs(seconds) > FixedZone::maximumSecondsFromUtc)
        return std::nullopt;
    return FixedZone::fromSeconds(qint64(seconds));
}

// A plain decimal integer with an optional sign and nothing around it.
std::optional<int> decimal(QStringView text)
{
    QStringView digits = text;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-'))
        digits = digits.sliced(1);
    // Nine digits at most keeps the value well inside int before toInt reads it.
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return text.toInt();
}

} // namespace

QDate date(const QDateTime &instant, double tzOffsetHours)
{
    if (!instant.isValid())
        return {};
    if (const auto zone = placeZone(tzOffsetHours))
        return zone->date(instant);
    return instant.toLocalTime().date();
}

QString dayString(const QDateTime &instant, double tzOffsetHours)
{
    const QDate day = date(instant, tzOffsetHours);
    if (!day.isValid())
        return QStringLiteral("0000-00-00");
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

int weekday(const QDateTime &instant, double tzOffsetHours)
{
    // Friday, which Qt counts as 5, gives 5 % 7 + 1 = 6; Sunday, 7, gives 0 + 1 = 1.
    const QDate day = date(instant, tzOffsetHours);
    // Qt counts Monday 1 … Sunday 7.
    return day.isValid() ? day.dayOfWeek() % 7 + 1 : 0;
}

std::optional<QDateTime> momentOnDayOf(const QDateTime &instant, int hour, int minute,
                                       double tzOffsetHours)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || !instant.isValid())
        return std::nullopt;
    if (const auto zone = placeZone(tzOffsetHours)) {
        const auto start = zone->startOfDate(zone->date(instant));
        if (!start)
            return std::nullopt;
        // Seconds are added to the start of the place's day; for 5:07 that is 5 * 3600 + 7 * 60 =
        // 18420 seconds.
        return start->addSecs(qint64(hour) * 3600 + qint64(minute) * 60);
    }
    // The fallback takes the device's local date of the instant, not a date at the place.
    const QDateTime local(instant.toLocalTime().date(), QTime(hour, minute), Qt::LocalTime);
    if (!local.isValid())
        return std::nullopt;
    return local.toUTC();
}

std::optional<std::pair<int, int>> hourMinute(const QString &text)
{
    if (!text.contains(u':'))
        return std::nullopt;
    // Empty pieces are dropped, so "5::07" and ":5:07" still give two pieces, while "1:2:3" gives
    // three and so nothing.
    const QList<QStringView> pieces = QStringView(text).split(u':', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const auto hour = decimal(pieces[0]);
    const auto minute = decimal(pieces[1]);
    if (!hour || !minute)
        return std::nullopt;
    return std::pair{*hour, *minute};
}

} // namespace PlaceClock
