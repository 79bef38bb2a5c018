#include "local/LocalHijriPrivate.h"
#include "model/LocalLabels.h"
#include "platform/Preferences.h"

#include <QDate>

#include <unicode/calendar.h>
#include <unicode/simpletz.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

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
    return Preferences::standard().integer(QString(dayOffsetKey));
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

YMD civilYMD(const QDateTime &date)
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

bool isFullyPast(int year, int month, const QDateTime &today)
{
    const auto [nextYear, nextMonth] = followingMonth(year, month);
    const auto next = civilInstant(nextYear, nextMonth, 1);
    return !next || *next <= today;
}

YMD displayYMD(const QDateTime &date, const std::optional<Location> &, const QDateTime &today)
{
    const YMD civil = civilYMD(date);
    if (isFullyPast(civil.year, civil.month, today))
        return civil;
    const qint64 offset = dayOffset();
    if (offset == 0)
        return civil;
    const auto shifted = utcGregorian.addDays(date, offset);
    return shifted ? civilYMD(*shifted) : civil;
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
