/*
 * Checks PlaceClock in two parts: strict parsing of prayer-time text, and reading the date,
 * weekday and wall time at a place from a fixed UTC offset in hours. When the offset cannot be
 * used as a zone, the clock falls back to the device's local zone, and invalid dates, times and
 * instants give empty results.
 */
#include "model/PlaceClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

TEST(PlaceClock, APrayerTimeIsOneOrTwoDigitsEachSideOfOneColon)
{
    struct Case {
        QString text;
        std::optional<QTime> expected;
    };
    // Hours run 0 to 23 and minutes 0 to 59, with one or two ASCII digits each; a sign, a space, a
    // second colon, three digits or non-ASCII digits all give nothing.
    const Case cases[] = {
        {u"05:07"_s, QTime(5, 7)},  {u"5:07"_s, QTime(5, 7)},   {u"23:59"_s, QTime(23, 59)},
        {u"00:00"_s, QTime(0, 0)},  {u"--:--"_s, std::nullopt}, {u""_s, std::nullopt},
        {u"12.30"_s, std::nullopt}, {u"24:00"_s, std::nullopt}, {u"12:60"_s, std::nullopt},
        {u"+5:07"_s, std::nullopt}, {u"5::07"_s, std::nullopt}, {u":5:07"_s, std::nullopt},
        {u"005:07"_s, std::nullopt}, {u"5:07:00"_s, std::nullopt}, {u" 5:07"_s, std::nullopt},
        {u"٥:٠٧"_s, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlaceClock::prayerTime(c.text), c.expected) << c.text.toStdString();
}

TEST(PlaceClock, AFixedOffsetReadsTheDateAndTheMinuteOnThePlacesOwnWall)
{
    // 21:30 UTC is already the next day in Makkah (+3) and in Kathmandu (+5:45).
    const QDateTime instant(QDate(2026, 3, 5), QTime(21, 30), Qt::UTC);
    struct Case {
        double hours;
        QDate date;
        int weekday;
    };
    // 21:30 UTC plus 3 hours is 00:30 on the 6th, plus 5.75 hours is 03:15, and minus 5 hours is
    // 16:30 on the 5th; weekday counts Sunday as 1, so Friday is 6 and Thursday is 5.
    const Case cases[] = {
        {3, QDate(2026, 3, 6), 6},     // Friday
        {5.75, QDate(2026, 3, 6), 6},
        {-5, QDate(2026, 3, 5), 5},    // still Thursday in New York
        {0, QDate(2026, 3, 5), 5},
    };
    for (const Case &c : cases) {
        const PlaceClock clock = PlaceClock::fromHours(c.hours);
        EXPECT_EQ(clock.date(instant), c.date) << c.hours;
        EXPECT_EQ(clock.weekday(instant), c.weekday) << c.hours;
        EXPECT_EQ(clock.dayString(instant), c.date.toString(u"yyyy-MM-dd"_s)) << c.hours;
        // The minute read on that wall, turned back into an instant, is the instant.
        const QTime wall = instant.toUTC().addSecs(qint64(c.hours * 3600)).time();
        EXPECT_EQ(clock.at(c.date, wall), instant) << c.hours;
    }
}

TEST(PlaceClock, AnOffsetNoZoneCanHaveFallsBackToTheDevicesZone)
{
    const QDateTime instant(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC);
    // NaN, infinity and offsets past ±18 hours give no offset, so date and at fall back to the
    // device's local time.
    for (const double hours : {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), 18.5, -19.0}) {
        const PlaceClock clock = PlaceClock::fromHours(hours);
        EXPECT_FALSE(clock.utcOffsetSeconds()) << hours;
        EXPECT_EQ(clock.date(instant), instant.toLocalTime().date()) << hours;
        EXPECT_EQ(clock.at(instant.toLocalTime().date(), instant.toLocalTime().time()), instant)
            << hours;
    }
    // The limits themselves are still offsets, cut to whole seconds.
    EXPECT_EQ(PlaceClock::fromHours(18).utcOffsetSeconds(), 18 * 3600);
    EXPECT_EQ(PlaceClock::fromHours(-18).utcOffsetSeconds(), -18 * 3600);
    // 3/7200 of an hour is 1.5 seconds, which is cut to 1 rather than rounded to 2.
    EXPECT_EQ(PlaceClock::fromHours(1.0 / 7200.0 * 3).utcOffsetSeconds(), 1);
}

TEST(PlaceClock, NoInstantHasNoDayAndNoDateHasNoInstant)
{
    const PlaceClock clock = PlaceClock::fromHours(3);
    // An invalid instant gives an invalid date, the day text 0000-00-00 and weekday 0; an invalid
    // date or time gives no instant.
    EXPECT_FALSE(clock.date(QDateTime()).isValid());
    EXPECT_EQ(clock.dayString(QDateTime()), u"0000-00-00"_s);
    EXPECT_EQ(clock.weekday(QDateTime()), 0);
    EXPECT_FALSE(clock.at(QDate(), QTime(5, 0)));
    EXPECT_FALSE(clock.at(QDate(2026, 1, 1), QTime()));
}
