#include "local/LocalHijriPrivate.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace LocalHijri {

namespace {

// The days of a grid from its first day on; `hijriOf(day, start of that day)`
// gives each cell's Hijri date.
template<typename HijriOf>
QList<MonthCell> cellsFrom(const QDateTime &start, int length, const FixedZone &zone,
                           const QDate &todayDate, HijriOf hijriOf)
{
    QList<MonthCell> cells;
    cells.reserve(length);
    for (int day = 1; day <= length; ++day) {
        const auto date = zone.addDays(start, day - 1);
        if (!date)
            continue;
        const YMD hijri = hijriOf(day, *date);
        cells.append({hijri.day, hijri.month, hijri.year, *date, zone.weekday(*date),
                      todayDate.isValid() && zone.date(*date) == todayDate});
    }
    return cells;
}

} // namespace

QString MonthCell::id() const
{
    const double seconds = double(gregorian.toMSecsSinceEpoch()) / 1000.0;
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += u".0"_s;
    return u"%1-%2-%3-%4"_s.arg(hijriYear).arg(hijriMonth).arg(hijriDay).arg(text);
}

std::optional<QDateTime> monthStart(int year, int month, const std::optional<Location> &location,
                                    const QDateTime &today)
{
    return monthStart(year, month, location, today, dayOffset());
}

std::optional<QDateTime> monthStart(int year, int month, const std::optional<Location> &location,
                                    const QDateTime &today, qint64 dayOffset)
{
    const auto civilFirst = civilInstant(year, month, 1);
    if (!civilFirst)
        return std::nullopt;
    const FixedZone zone = placeZone(location);
    const auto start = zone.startOfDay(*civilFirst);
    if (!start)
        return std::nullopt;
    if (dayOffset == 0 || isFullyPast(year, month, today))
        return start;
    // A positive offset means the authority's month began that many days
    // before the civil first.
    const auto moved = zone.addDays(*start, -dayOffset);
    if (!moved)
        return std::nullopt;
    return zone.startOfDay(*moved);
}

QList<MonthCell> monthCells(int year, int month, const std::optional<Location> &location,
                            const QDateTime &today)
{
    return monthCells(year, month, location, today, dayOffset());
}

QList<MonthCell> monthCells(int year, int month, const std::optional<Location> &location,
                            const QDateTime &today, qint64 dayOffset)
{
    const auto [nextYear, nextMonth] = followingMonth(year, month);
    const auto start = monthStart(year, month, location, today, dayOffset);
    if (!start)
        return {};
    const auto next = monthStart(nextYear, nextMonth, location, today, dayOffset);
    // A shift at one end only can stretch or squeeze the distance to the next
    // start; a Hijri month still has 29 or 30 days.
    const int length
        = next ? (daysBetween(*start, *next, location.value_or(Location())) >= 30 ? 30 : 29)
               : civilDaysInMonth(year, month);

    const FixedZone zone = placeZone(location);
    const QDate todayDate = zone.date(startOfLocalDay(today, location));
    return cellsFrom(*start, length, zone, todayDate, [&](int day, const QDateTime &) {
        return YMD{year, month, day};
    });
}

QList<MonthCell> gregorianMonthCells(int year, int month, const std::optional<Location> &location,
                                     const QDateTime &today)
{
    return gregorianMonthCells(year, month, location, today, dayOffset());
}

QList<MonthCell> gregorianMonthCells(int year, int month, const std::optional<Location> &location,
                                     const QDateTime &today, qint64 dayOffset)
{
    const FixedZone zone = placeZone(location);
    const auto start = zone.startOfDate(QDate(year, month, 1));
    if (!start)
        return {};
    const int length = zone.date(*start).daysInMonth();

    const QDate todayDate = zone.date(startOfLocalDay(today, location));
    // The shown date of each day, as displayYMD gives it, with one look at
    // the calendar per Hijri month the page touches.
    ShownDates shown(today, dayOffset);
    return cellsFrom(*start, length, zone, todayDate,
                     [&](int, const QDateTime &date) { return shown.of(date); });
}

} // namespace LocalHijri
