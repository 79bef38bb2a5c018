#include "local/LocalHijriPrivate.h"
#include "model/LocalLabels.h"
#include "network/HijriAuthorityStore.h"

#include <QDate>

#include <unicode/calendar.h>
#include <unicode/simpletz.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace LocalHijri {

namespace {

// One Umm al-Qura calendar per thread: ICU calendars are not thread-safe, and
// every use below sets the whole state (a time, or cleared fields) first, so
// reuse behaves as a fresh calendar would. Null when ICU cannot provide it;
// every conversion then counts as impossible and the launch check says so.
icu::Calendar *civilCalendar()
{
    thread_local const std::unique_ptr<icu::Calendar> calendar = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::SimpleTimeZone zone(civilZone().secondsFromUtc() * 1000,
                                       icu::UnicodeString(u"civil"));
        std::unique_ptr<icu::Calendar> made(
            icu::Calendar::createInstance(zone, icu::Locale("@calendar=islamic-umalqura"), status));
        // ICU quietly falls back to another calendar when the data is missing.
        if (U_FAILURE(status) || !made || std::strcmp(made->getType(), "islamic-umalqura") != 0)
            return std::unique_ptr<icu::Calendar>();
        // A month 13 or a day 31 is no date, not the next month.
        made->setLenient(false);
        return made;
    }();
    return calendar.get();
}

std::optional<qint64> placeableMillis(const QDateTime &instant)
{
    // The same bound FixedZone places instants within.
    return utcGregorian.date(instant).isValid() ? std::optional(instant.toMSecsSinceEpoch())
                                                : std::nullopt;
}

} // namespace

FixedZone Location::timeZone() const
{
    return FixedZone::fromHours(tzOffsetHours);
}

FixedZone civilZone()
{
    return FixedZone();
}

qint64 dayOffset()
{
    return HijriAuthority::storedOffset();
}

std::pair<int, int> followingMonth(int year, int month)
{
    if (month < 12)
        return {year, month + 1};
    // No year follows the last one an int holds; that year's months cannot be
    // placed either, so staying in it names a month that cannot be formed.
    return {year < std::numeric_limits<int>::max() ? year + 1 : year, 1};
}

std::optional<QDateTime> civilInstant(int year, int month, int day)
{
    // No instant FixedZone can place lies 300 000 Hijri years from ours, and
    // the calendar's own int arithmetic overflows on years near the ends of
    // an int: refuse such numbers before they reach it.
    constexpr int yearLimit = 300'000;
    if (year < -yearLimit || year > yearLimit || month < 1 || month > 12 || day < 1 || day > 30)
        return std::nullopt;
    icu::Calendar *calendar = civilCalendar();
    if (!calendar)
        return std::nullopt;
    calendar->clear();
    calendar->set(UCAL_YEAR, year);
    calendar->set(UCAL_MONTH, month - 1);
    calendar->set(UCAL_DATE, day);
    UErrorCode status = U_ZERO_ERROR;
    const UDate ms = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
    if (!utcGregorian.date(instant).isValid())
        return std::nullopt;
    return instant;
}

YMD icuCivilYMD(const QDateTime &date)
{
    YMD ymd;
    icu::Calendar *calendar = civilCalendar();
    const auto ms = placeableMillis(date);
    if (!calendar || !ms)
        return ymd;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(UDate(*ms), status);
    if (U_FAILURE(status))
        return ymd;
    const auto component = [calendar](UCalendarDateFields field, int fallback) {
        UErrorCode fieldStatus = U_ZERO_ERROR;
        const int value = calendar->get(field, fieldStatus);
        return U_SUCCESS(fieldStatus) ? value : fallback;
    };
    ymd.year = component(UCAL_YEAR, 1);
    ymd.month = component(UCAL_MONTH, 0) + 1;
    ymd.day = component(UCAL_DATE, 1);
    return ymd;
}

std::optional<CivilMonth> civilMonth(int year, int month)
{
    const auto [nextYear, nextMonth] = followingMonth(year, month);
    const auto first = civilInstant(year, month, 1);
    const auto next = civilInstant(nextYear, nextMonth, 1);
    if (!first || !next || *next <= *first)
        return std::nullopt;
    return CivilMonth{year, month, utcGregorian.date(*first), utcGregorian.date(*next)};
}

std::optional<CivilMonth> civilMonthContaining(const QDate &utcDay)
{
    if (!(fastCivilFirstDay <= utcDay && utcDay < fastCivilEndDay))
        return std::nullopt;
    // Mean lunations since 1 Muharram 1 (16 July 622, Julian) land on the
    // month or one beside it; a few steps settle it.
    constexpr qint64 eraEpochJulianDay = 1'948'440;
    constexpr double meanMonthDays = 29.530588853;
    const int elapsed = int(double(utcDay.toJulianDay() - eraEpochJulianDay) / meanMonthDays);
    int year = elapsed / 12 + 1;
    int month = elapsed % 12 + 1;
    for (int step = 0; step < 4; ++step) {
        const auto candidate = civilMonth(year, month);
        if (!candidate)
            return std::nullopt;
        if (candidate->contains(utcDay))
            return candidate;
        if (utcDay < candidate->first) {
            year = month > 1 ? year : year - 1;
            month = month > 1 ? month - 1 : 12;
        } else {
            std::tie(year, month) = followingMonth(year, month);
        }
    }
    return std::nullopt;
}

YMD civilYMD(const QDateTime &date)
{
    const QDate day = utcGregorian.date(date);
    if (const auto month = civilMonthContaining(day))
        return month->ymd(day);
    return icuCivilYMD(date);
}

YMD CivilDays::of(const QDateTime &date)
{
    const QDate day = utcGregorian.date(date);
    if (!m_month || !m_month->contains(day))
        m_month = civilMonthContaining(day);
    if (m_month)
        return m_month->ymd(day);
    return icuCivilYMD(date);
}

bool isFullyPast(int year, int month, const QDateTime &today)
{
    const auto [nextYear, nextMonth] = followingMonth(year, month);
    const auto next = civilInstant(nextYear, nextMonth, 1);
    return !next || *next <= today;
}

ShownDates::ShownDates(const QDateTime &today, qint64 offset)
    : m_today(today)
    , m_offset(offset)
{}

bool ShownDates::isFullyPast(int year, int month)
{
    if (!m_tested || m_tested->year != year || m_tested->month != month)
        m_tested = TestedMonth{year, month, LocalHijri::isFullyPast(year, month, m_today)};
    return m_tested->past;
}

YMD ShownDates::of(const QDateTime &date)
{
    const YMD civil = m_civil.of(date);
    if (m_offset == 0 || isFullyPast(civil.year, civil.month))
        return civil;
    const auto shifted = utcGregorian.addDays(date, m_offset);
    return shifted ? m_shifted.of(*shifted) : civil;
}

YMD displayYMD(const QDateTime &date, const std::optional<Location> &location,
               const QDateTime &today)
{
    return displayYMD(date, location, today, dayOffset());
}

YMD displayYMD(const QDateTime &date, const std::optional<Location> &, const QDateTime &today,
               qint64 dayOffset)
{
    return ShownDates(today, dayOffset).of(date);
}

QString monthName(int month, const QMap<QString, QString> &labels)
{
    const QString number = QString::number(month);
    return LocalLabels::lookup(labels, u"hmonth_"_s + number).value_or(u"Month "_s + number);
}

QString shortMonthName(int month, const QMap<QString, QString> &labels)
{
    if (auto name = LocalLabels::lookup(labels, u"hmonth_short_"_s + QString::number(month)))
        return *name;
    return monthName(month, labels);
}

int civilDaysInMonth(int year, int month)
{
    const auto [nextYear, nextMonth] = followingMonth(year, month);
    const auto first = civilInstant(year, month, 1);
    const auto next = civilInstant(nextYear, nextMonth, 1);
    if (!first || !next)
        return 30;
    return int(utcGregorian.daysBetween(*first, *next));
}

FixedZone placeZone(const std::optional<Location> &location)
{
    return location ? location->timeZone() : FixedZone();
}

qint64 daysBetween(const QDateTime &from, const QDateTime &to, const Location &location)
{
    return location.timeZone().daysBetween(from, to);
}

QDateTime startOfLocalDay(const QDateTime &date, const std::optional<Location> &location)
{
    return placeZone(location).startOfDay(date).value_or(QDateTime());
}

bool canGoTo(int year, int month)
{
    if (month < 1 || month > 12 || year < 1 || year > 9999)
        return false;
    if (!civilInstant(year, month, 1))
        return false;
    const auto [nextYear, nextMonth] = followingMonth(year, month);
    const auto next = civilInstant(nextYear, nextMonth, 1);
    return !next || utcGregorian.date(*next).year() >= 1900;
}

} // namespace LocalHijri
