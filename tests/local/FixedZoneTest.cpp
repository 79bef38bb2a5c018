/*
 * Tests FixedZone, a constant UTC offset that places instants into local calendar days without
 * Qt's time-zone limits. The cases cover the accepted offset range, day boundaries east and west
 * of UTC and before the epoch, Sunday-first weekday numbers, day counts and day arithmetic, and
 * the neutral results (invalid date, nullopt, 0) given for instants it cannot place. utc() from
 * HijriTestSupport builds the UTC date-times used throughout.
 */
#include "local/FixedZone.h"

#include "HijriTestSupport.h"

#include <limits>

TEST(FixedZone, AcceptsOffsetsUpToEighteenHoursEitherWay)
{
    // 64800 s is 18 hours, an inclusive bound on both sides. 52200 s is 14.5 hours, beyond Qt's
    // limit yet still accepted. The qint64 extremes must be rejected rather than overflow.
    const struct {
        qint64 seconds;
        bool accepted;
    } cases[] = {
        {0, true},
        {64800, true},
        {-64800, true},
        {64801, false},
        {-64801, false},
        {52200, true},
        {std::numeric_limits<qint64>::max(), false},
        {std::numeric_limits<qint64>::min(), false},
    };
    for (const auto &c : cases) {
        const auto zone = FixedZone::fromSeconds(c.seconds);
        EXPECT_EQ(zone.has_value(), c.accepted) << c.seconds;
        if (zone) {
            EXPECT_EQ(zone->secondsFromUtc(), c.seconds);
        }
    }
}

TEST(FixedZone, PlacesDaysAtOffsetsQtDoesNotAccept)
{
    // At +15 hours, 10:00 UTC is 01:00 on the next local day, and that local day began at 09:00
    // UTC the day before.
    const FixedZone plus15 = *FixedZone::fromSeconds(15 * 3600);
    EXPECT_FALSE(plus15.qTimeZone().has_value()) << "Qt stops at 14 hours";
    EXPECT_TRUE(FixedZone::fromSeconds(14 * 3600)->qTimeZone().has_value());

    const QDateTime instant = utc(2026, 3, 1, 10);
    EXPECT_EQ(plus15.date(instant), QDate(2026, 3, 2));
    EXPECT_EQ(plus15.startOfDay(instant), utc(2026, 3, 1, 9));
    EXPECT_EQ(plus15.startOfDate(QDate(2026, 3, 2)), utc(2026, 3, 1, 9));
}

TEST(FixedZone, DayBoundariesHoldWestOfUtcAndBefore1970)
{
    // At -5 hours, each local day starts at 05:00 UTC. The first three cases lie before the epoch,
    // where 03:00 and 04:59:59 UTC still fall on the previous local day.
    const FixedZone minus5 = *FixedZone::fromSeconds(-5 * 3600);
    const struct {
        QDateTime instant;
        QDate date;
        QDateTime start;
    } cases[] = {
        {utc(1969, 12, 31, 3), QDate(1969, 12, 30), utc(1969, 12, 30, 5)},
        {utc(1969, 12, 31, 5), QDate(1969, 12, 31), utc(1969, 12, 31, 5)},
        {utc(1970, 1, 1, 4, 59, 59), QDate(1969, 12, 31), utc(1969, 12, 31, 5)},
        {utc(2026, 2, 18), QDate(2026, 2, 17), utc(2026, 2, 17, 5)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(minus5.date(c.instant), c.date) << c.instant.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(minus5.startOfDay(c.instant), c.start);
    }
}

TEST(FixedZone, WeekdaysRunFromSundayOneToSaturdaySeven)
{
    const FixedZone utcZone;
    for (int day = 1; day <= 7; ++day) // 1 February 2026 is a Sunday
        EXPECT_EQ(utcZone.weekday(utc(2026, 2, day, 12)), day);
    // East of UTC the local day, not the UTC one, decides.
    EXPECT_EQ(FixedZone::fromSeconds(3 * 3600)->weekday(utc(2026, 2, 7, 22)), 1);
}

TEST(FixedZone, CountsCalendarDaysBetweenTheDaysOfTwoInstants)
{
    // At +3 hours, 20:00 and 21:00 UTC are 23:00 and 00:00 local time, so one hour apart counts as
    // one day. Reversed arguments give a negative count, and addDays keeps the time of day.
    const FixedZone plus3 = *FixedZone::fromSeconds(3 * 3600);
    EXPECT_EQ(plus3.daysBetween(utc(2026, 2, 17, 20), utc(2026, 2, 17, 21)), 1);
    EXPECT_EQ(plus3.daysBetween(utc(2026, 3, 1), utc(2026, 2, 1)), -28);
    EXPECT_EQ(plus3.addDays(utc(2026, 2, 28, 12), 1), utc(2026, 3, 1, 12));
}

TEST(FixedZone, InstantsItCannotPlaceGiveNoResult)
{
    // A default-constructed zone behaves as UTC. Both an invalid instant and one too far ahead to
    // place give the neutral results, as do day counts of either qint64 extreme.
    const FixedZone zone;
    const QDateTime farFuture
        = QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::max() / 2, Qt::UTC);
    for (const QDateTime &instant : {QDateTime(), farFuture}) {
        EXPECT_FALSE(zone.date(instant).isValid());
        EXPECT_FALSE(zone.startOfDay(instant).has_value());
        EXPECT_FALSE(zone.addDays(instant, 1).has_value());
        EXPECT_EQ(zone.weekday(instant), 0);
        EXPECT_EQ(zone.daysBetween(instant, utc(2026, 1, 1)), 0);
    }
    EXPECT_FALSE(zone.addDays(utc(2026, 1, 1), std::numeric_limits<qint64>::max()).has_value());
    EXPECT_FALSE(zone.addDays(utc(2026, 1, 1), std::numeric_limits<qint64>::min()).has_value());
    EXPECT_FALSE(zone.startOfDate(QDate()).has_value());
}

TEST(FixedZone, MinuteOfDayReadsTheZonesClock)
{
    // Seconds are dropped, so 16:00:59 gives minute 960. At -17 hours local time is 23:00 on the
    // previous day, and at +9.5 hours it is 01:30.
    const QDateTime instant(QDate(2026, 3, 14), QTime(16, 0, 59), Qt::UTC);
    EXPECT_EQ(FixedZone::fromHours(0).minuteOfDay(instant), 16 * 60);
    EXPECT_EQ(FixedZone::fromHours(-4).minuteOfDay(instant), 12 * 60);
    EXPECT_EQ(FixedZone::fromHours(9.5).minuteOfDay(instant), 1 * 60 + 30);
    EXPECT_EQ(FixedZone::fromHours(-17).minuteOfDay(instant), 23 * 60);
    EXPECT_EQ(FixedZone::fromHours(3).minuteOfDay(QDateTime()), 0);
}
