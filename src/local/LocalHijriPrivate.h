#pragma once

// The building blocks that the date, grid and event parts of LocalHijri
// share. Not for use outside LocalHijri (and its tests).

#include "local/LocalHijri.h"

#include <QDate>

#include <utility>

namespace LocalHijri {

// Whole days at UTC: the calendar for adding days to instants.
inline constexpr FixedZone utcGregorian{};

// The authority's day offset, 0 when none is stored.
qint64 dayOffset();

// (year, month + 1), or month 1 of the next year after month 12.
std::pair<int, int> followingMonth(int year, int month);

// 00:00 of a civil Hijri date at the civil zone; nothing when the calendar
// refuses the date.
std::optional<QDateTime> civilInstant(int year, int month, int day);

// A civil month as it lies on the UTC calendar: its day 1 and the day 1 of
// the month after it.
struct CivilMonth {
    int year = 0;
    int month = 0;
    QDate first;
    QDate next;

    bool contains(const QDate &utcDay) const { return first <= utcDay && utcDay < next; }
    YMD ymd(const QDate &utcDay) const { return {year, month, int(first.daysTo(utcDay)) + 1}; }
};

// Nothing when either first day cannot be formed.
std::optional<CivilMonth> civilMonth(int year, int month);
// The civil month that holds a UTC day, found from month firsts, which the
// calendar places cheaply. Only between these days is that proven to agree
// with the calendar's own day-by-day conversion; elsewhere there is nothing
// and callers convert through icuCivilYMD.
inline const QDate fastCivilFirstDay(1880, 1, 1);
inline const QDate fastCivilEndDay(2220, 1, 1);
std::optional<CivilMonth> civilMonthContaining(const QDate &utcDay);
// The calendar's own conversion: exact everywhere, but it counts every year
// from 1300 AH on, some 20 µs a date in our century.
YMD icuCivilYMD(const QDateTime &date);

// Civil dates of many days: each month is looked up once, not once per day.
class CivilDays
{
public:
    YMD of(const QDateTime &date);

private:
    std::optional<CivilMonth> m_month;
};

// Whether the month is over: true from the civil first of the following month
// on, and when that first cannot be formed.
bool isFullyPast(int year, int month, const QDateTime &today);

// The shown reckoning of many days against one `today` and one reading of the
// day offset: each civil month is converted and tested once.
class ShownDates
{
public:
    ShownDates(const QDateTime &today, qint64 offset);
    YMD of(const QDateTime &date);

private:
    bool isFullyPast(int year, int month);

    QDateTime m_today;
    qint64 m_offset = 0;
    CivilDays m_civil;
    CivilDays m_shifted;
    struct TestedMonth {
        int year;
        int month;
        bool past;
    };
    std::optional<TestedMonth> m_tested;
};
// The civil length of a month; 30 when it cannot be measured.
int civilDaysInMonth(int year, int month);
// Calendar days from the day of `from` to the day of `to` at the place.
qint64 daysBetween(const QDateTime &from, const QDateTime &to, const Location &location);
// The start of the day containing `date` at the place, UTC without one;
// invalid when the instant cannot be placed.
QDateTime startOfLocalDay(const QDateTime &date, const std::optional<Location> &location);

// The zone of a place, UTC without one.
FixedZone placeZone(const std::optional<Location> &location);

bool verifyBirthday1983();
bool verifyTodaySafar1448(const std::optional<QDateTime> &reference);
// Prints the failure line of each check that did not hold.
void reportSmoke(bool birthdayHolds, bool safarHolds);

} // namespace LocalHijri
