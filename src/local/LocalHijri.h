#pragma once

#include "local/FixedZone.h"
#include "model/BundleModels.h"

#include <QDateTime>
#include <QLatin1String>
#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

// The on-device Hijri calendar. The civil date is the Umm al-Qura date of the
// UTC day; the date shown to the user is the civil one moved by the day
// offset that the Hijri authority confirmed with our server, for the month in
// progress and every later month. Months that are fully past keep their civil
// dates. Every call reads the offset afresh. The only thing kept between calls
// is the day's list of event dates, under everything that decides it; any
// thread may call.
namespace LocalHijri {

// A place for day boundaries; only the offset from UTC enters any computation.
struct Location {
    double latitude = 0;
    double longitude = 0;
    // Hours east of UTC, fractions allowed.
    double tzOffsetHours = 0;

    // The fixed zone of the offset cut to whole seconds; UTC when no zone
    // exists for it (beyond ±18 hours, or not a number).
    FixedZone timeZone() const;
};

// A Hijri date.
struct YMD {
    int year = 1;
    int month = 1; // 1 … 12
    int day = 1;   // 1 … 30

    friend bool operator==(const YMD &, const YMD &) = default;
};

// One day of a calendar grid.
struct MonthCell {
    int hijriDay = 0;
    int hijriMonth = 0;
    int hijriYear = 0;
    // The start of the day in the place's zone.
    QDateTime gregorian;
    // 1 Sunday … 7 Saturday, in the place's zone.
    int weekday = 0;
    bool isToday = false;

    // "1403-5-14-415152000.0": the Hijri date, then the seconds of
    // `gregorian` since 1970.
    QString id() const;

    friend bool operator==(const MonthCell &, const MonthCell &) = default;
};

// A yearly Islamic date; `key` names both the label and the event.
struct AnnualDate {
    int month;
    int day;
    QLatin1String key;
};

inline constexpr std::array<AnnualDate, 9> annual{{
    {1, 1, QLatin1String("islamic_new_year")},
    {1, 10, QLatin1String("ashura")},
    {3, 12, QLatin1String("mawlid")},
    {7, 27, QLatin1String("isra_miraj")},
    {8, 15, QLatin1String("shab_e_barat")},
    {9, 1, QLatin1String("ramadan_start")},
    {10, 1, QLatin1String("eid_al_fitr")},
    {12, 9, QLatin1String("day_of_arafah")},
    {12, 10, QLatin1String("eid_al_adha")},
}};

// The zone whose midnight begins a civil Hijri day. Everything that needs the
// civil reckoning's day boundary takes it from here.
FixedZone civilZone();

// The Umm al-Qura date of the civil day that contains `date`.
YMD civilYMD(const QDateTime &date);
// The Hijri date shown for `date`, with `today` the caller's present moment.
// `location` plays no part; it is taken so every caller passes the same things.
YMD displayYMD(const QDateTime &date, const std::optional<Location> &location,
               const QDateTime &today);
// The same with the day offset given rather than read from the preferences,
// for a view that shows the offset its opener holds; monthStart and the grids
// below take it the same way.
YMD displayYMD(const QDateTime &date, const std::optional<Location> &location,
               const QDateTime &today, qint64 dayOffset);

QString monthName(int month, const QMap<QString, QString> &labels);
QString shortMonthName(int month, const QMap<QString, QString> &labels);

// Whether the calendar may show that Hijri month.
bool canGoTo(int year, int month);

// The start of the place's day (UTC without a place) on which the shown Hijri
// month begins.
std::optional<QDateTime> monthStart(int year, int month, const std::optional<Location> &location,
                                    const QDateTime &today);
std::optional<QDateTime> monthStart(int year, int month, const std::optional<Location> &location,
                                    const QDateTime &today, qint64 dayOffset);
// The shown Hijri month's days, 29 or 30 of them, in order.
QList<MonthCell> monthCells(int year, int month, const std::optional<Location> &location,
                            const QDateTime &today);
QList<MonthCell> monthCells(int year, int month, const std::optional<Location> &location,
                            const QDateTime &today, qint64 dayOffset);
// Every day of a Gregorian month in the place's zone with its shown Hijri date.
QList<MonthCell> gregorianMonthCells(int year, int month, const std::optional<Location> &location,
                                     const QDateTime &today);
QList<MonthCell> gregorianMonthCells(int year, int month, const std::optional<Location> &location,
                                     const QDateTime &today, qint64 dayOffset);

// The next `count` yearly Islamic dates from `today` on, nearest first.
QList<Event> upcomingEvents(const QDateTime &today, int count, const QMap<QString, QString> &labels,
                            const std::optional<Location> &location);

// The launch check of the Umm al-Qura conversion and the Gregorian grid:
// prints one line per failed check, changes nothing.
void runBirthdaySmoke();

} // namespace LocalHijri
