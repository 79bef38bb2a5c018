#pragma once

// The building blocks that the date, grid and event parts of LocalHijri
// share. Not for use outside LocalHijri (and its tests).

#include "local/LocalHijri.h"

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

// Whether the month is over: true from the civil first of the following month
// on, and when that first cannot be formed.
bool isFullyPast(int year, int month, const QDateTime &today);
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
