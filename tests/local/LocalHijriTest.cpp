/*
 * Tests the local Hijri date helpers. They cover building a fixed-offset zone from a Location's
 * hour offset, converting instants to civil Hijri dates by the UTC day, applying a stored day
 * offset only to months not yet fully past, measuring civil month lengths, deciding which months
 * can be reached, and choosing month names from label maps. The civil conversions are compared
 * with icuCivilYMD, both through the stateless civilYMD and through a CivilDays walker that keeps
 * state between calls. The display tests change the stored offset through setOffset or
 * CacheStore::shared() between calls, so displayYMD must read the current value on each call.
 */
#include "local/LocalHijriPrivate.h"
#include "model/LocalLabels.h"

#include "HijriTestSupport.h"

#include <cmath>
#include <limits>

using namespace LocalHijri;
using namespace Qt::StringLiterals;

// Each row is an hour offset and the seconds timeZone() must give. Offsets are cut toward zero to
// whole seconds, so 5.5 h gives 5.5 × 3600 = 19800. Anything beyond ±18 h, or not finite, falls
// back to UTC (zero); the ±18 h edges themselves are kept.
TEST(LocalHijriLocation, TimeZoneIsTheOffsetCutToWholeSecondsOrUtc)
{
    const struct {
        double hours;
        qint32 seconds;
    } cases[] = {
        {5.5, 19800},
        {-3.75, -13500},
        {99, 0},
        {0, 0},
        {14.5, 52200},
        {18, 64800},
        {-18, -64800},
        {18.001, 0},
        {1.0 / 7200, 0}, // half a second: cut toward zero
        {-1.0 / 7200, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {-1e300, 0},
    };
    // Latitude and longitude are fixed, so only the hour offset varies between rows.
    for (const auto &c : cases)
        EXPECT_EQ((Location{21.4225, 39.8262, c.hours}.timeZone().secondsFromUtc()), c.seconds)
            << c.hours;
}

using LocalHijriCivil = HijriTest;

// Each row pairs a UTC instant with its published Hijri date. Neighbouring rows straddle month
// ends (month 2 day 30, then month 3 day 1) and a year end (1447/12/29, then 1448/1/1). The 23:59
// row checks that a late hour does not advance the date.
TEST_F(LocalHijriCivil, ConvertsPublishedUmmAlQuraDates)
{
    const struct {
        QDateTime date;
        YMD hijri;
    } cases[] = {
        {utc(1983, 2, 27), {1403, 5, 14}},         {utc(2026, 8, 13), {1448, 2, 30}},
        {utc(2026, 8, 14), {1448, 3, 1}},          {utc(2026, 2, 18), {1447, 9, 1}},
        {utc(2026, 3, 19, 23, 59), {1447, 9, 30}}, {utc(2025, 3, 30), {1446, 10, 1}},
        {utc(2026, 6, 15), {1447, 12, 29}},        {utc(2026, 6, 16), {1448, 1, 1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(civilYMD(c.date), c.hijri) << c.date.toString(Qt::ISODate).toStdString();
}

TEST_F(LocalHijriCivil, DateChangesAtMidnightUtcNotLocalMidnight)
{
    // 01:00 on 18 February 2026 in Makkah (UTC+3) is still 17 February at UTC.
    const QDateTime makkahOneAm = QDateTime(QDate(2026, 2, 18), QTime(1, 0), QTimeZone(3 * 3600));
    EXPECT_EQ(civilYMD(makkahOneAm), (YMD{1447, 8, 29}));
    EXPECT_EQ(civilYMD(utc(2026, 2, 17, 23, 59, 59)), (YMD{1447, 8, 29}));
    // Midnight UTC is the boundary: one second after the previous instant, the month turns to 9.
    EXPECT_EQ(civilYMD(utc(2026, 2, 18)), (YMD{1447, 9, 1}));
}

// Both an invalid QDateTime and an instant about 146 million years past the epoch (half of the
// largest qint64 in milliseconds) fall back to 1/1/1 instead of failing.
TEST_F(LocalHijriCivil, UnplaceableInstantReadsAsFirstOfMuharramYearOne)
{
    EXPECT_EQ(civilYMD(QDateTime()), (YMD{1, 1, 1}));
    EXPECT_EQ(
        civilYMD(QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::max() / 2, Qt::UTC)),
        (YMD{1, 1, 1}));
}

TEST_F(LocalHijriCivil, MonthFirstsGiveTheCalendarsOwnDateOnEveryDayOfTheFastYears)
{
    // Every day of the years converted from month firsts, and a few weeks on
    // either side where the calendar converts alone, at an hour that is not
    // midnight: one date off anywhere would move a whole page of the grid.
    int mismatches = 0;
    // One walker serves the whole loop, so the check also covers state carried over from the
    // previous day.
    CivilDays walk;
    for (QDate day = fastCivilFirstDay.addDays(-40); day < fastCivilEndDay.addDays(40);
         day = day.addDays(1)) {
        // 17:45 UTC keeps each instant well inside its UTC day, so any error in how the day is
        // taken shows as a wrong date.
        const QDateTime instant(day, QTime(17, 45), Qt::UTC);
        const YMD expected = icuCivilYMD(instant);
        const YMD converted = civilYMD(instant);
        const YMD walked = walk.of(instant);
        // Only the first five mismatches are reported in detail. The count still grows past five,
        // so the final check reports the total.
        if ((converted != expected || walked != expected) && ++mismatches <= 5) {
            ADD_FAILURE() << day.toString(Qt::ISODate).toStdString() << ": calendar "
                          << ::testing::PrintToString(expected) << ", from month firsts "
                          << ::testing::PrintToString(converted) << ", walked "
                          << ::testing::PrintToString(walked);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(LocalHijriCivil, WalkingInAnyOrderGivesEachDaysOwnDate)
{
    // Backwards, by leaps, and in and out of the years the month firsts cover.
    const QDateTime days[] = {
        utc(2026, 6, 16), utc(2026, 6, 15, 23, 59), utc(2026, 2, 18),  utc(2026, 2, 17),
        utc(1880, 1, 1),  utc(1879, 12, 31),        utc(2219, 12, 31), utc(2220, 1, 1),
        utc(2600, 5, 5),  utc(2026, 6, 16),         utc(1983, 2, 27),  QDateTime(),
        utc(1983, 2, 28),
    };
    // The same walker receives every instant in this mixed order, including a repeated day and an
    // invalid QDateTime, so each result must match icuCivilYMD regardless of which call came
    // before.
    CivilDays walk;
    for (const QDateTime &day : days)
        EXPECT_EQ(walk.of(day), icuCivilYMD(day)) << day.toString(Qt::ISODate).toStdString();
}

using LocalHijriDisplay = HijriTest;

// With no stored offset, or with a stored offset of zero, displayYMD must equal civilYMD for a
// date every seventh day over 800 days, whichever of three "today" instants is used.
TEST_F(LocalHijriDisplay, WithoutOffsetShowsTheCivilDateForEveryDateAndToday)
{
    const QDateTime todays[] = {utc(1983, 1, 1), utc(2026, 3, 1), utc(2030, 1, 1)};
    // The first pass runs before setOffset is called in this test; the second stores an explicit
    // zero.
    for (const bool stored : {false, true}) {
        if (stored)
            setOffset(0);
        for (const QDateTime &today : todays) {
            for (int day = 0; day < 800; day += 7) {
                const QDateTime date = utc(2025, 1, 1, 15).addDays(day);
                ASSERT_EQ(displayYMD(date, std::nullopt, today), civilYMD(date))
                    << date.toString(Qt::ISODate).toStdString();
            }
        }
    }
}

// Each row sets the stored offset and checks the date shown for an instant given "today". The
// offset moves the date only while its civil month is not fully past, and a month becomes past at
// the civil first of the following month.
TEST_F(LocalHijriDisplay, OffsetMovesCurrentAndLaterMonthsButNeverPastOnes)
{
    const struct {
        const char *what;
        // qint64 lets the last row use 1 << 52, an offset too large to form a date, which leaves
        // the civil date unchanged.
        qint64 offset;
        QDateTime date;
        QDateTime today;
        YMD shown;
    } cases[] = {
        {"+1 on the last civil day of Ramadan is 1 Shawwal",
         1,
         utc(2026, 3, 19, 12),
         utc(2026, 3, 19, 12),
         {1447, 10, 1}},
        {"a date in a fully past month keeps its civil date",
         1,
         utc(2026, 2, 1),
         utc(2026, 3, 19, 12),
         {1447, 8, 13}},
        {"-1 on the civil first of Shawwal is 30 Ramadan",
         -1,
         utc(2026, 3, 20, 12),
         utc(2026, 3, 20, 12),
         {1447, 9, 30}},
        {"a future month moves although today is months earlier",
         1,
         utc(2026, 2, 18),
         utc(2025, 12, 1),
         {1447, 9, 2}},
        {"+1 on the last civil day of a year is 1 Muharram of the next",
         1,
         utc(2026, 6, 15, 8),
         utc(2026, 6, 15, 8),
         {1448, 1, 1}},
        {"+2 crosses into the next month", 2, utc(2026, 8, 13), utc(2026, 8, 1), {1448, 3, 2}},
        {"a month is past from the civil first of the next on",
         1,
         utc(2026, 3, 19, 12),
         utc(2026, 3, 20),
         {1447, 9, 30}},
        {"a month is not past one second before",
         1,
         utc(2026, 3, 19, 12),
         utc(2026, 3, 19, 23, 59, 59),
         {1447, 10, 1}},
        {"an offset too large to form leaves the civil date",
         qint64(1) << 52,
         utc(2026, 3, 19, 12),
         utc(2026, 3, 19, 12),
         {1447, 9, 30}},
    };
    for (const auto &c : cases) {
        setOffset(c.offset);
        EXPECT_EQ(displayYMD(c.date, std::nullopt, c.today), c.shown) << c.what;
        // A Location with a −10 h offset must give the same result as no place.
        EXPECT_EQ(displayYMD(c.date, Location{0, 0, -10}, c.today), c.shown)
            << c.what << " (the place plays no part)";
    }
}

TEST_F(LocalHijriDisplay, ReadsTheOffsetAfreshAtEveryCall)
{
    // The civil date for this instant is 1447/9/30. setOffset(1) moves it to 1447/10/1. Both a
    // stored value that does not parse as a number and a removed key bring back the civil date, so
    // each counts as no offset.
    const QDateTime now = utc(2026, 3, 19, 12);
    EXPECT_EQ(displayYMD(now, std::nullopt, now), (YMD{1447, 9, 30}));
    setOffset(1);
    EXPECT_EQ(displayYMD(now, std::nullopt, now), (YMD{1447, 10, 1}));
    CacheStore::shared().store(QString(HijriAuthority::dayOffsetKey), {QByteArray("not a number"), 1});
    EXPECT_EQ(displayYMD(now, std::nullopt, now), (YMD{1447, 9, 30}));
    CacheStore::shared().remove(QString(HijriAuthority::dayOffsetKey));
    EXPECT_EQ(displayYMD(now, std::nullopt, now), (YMD{1447, 9, 30}));
}

using LocalHijriMonths = HijriTest;

// A month is fully past from midnight UTC on the civil first of the next month. For month 12 the
// next month is Muharram of the following year. When the following month cannot be formed, as for
// year 0, the month counts as past.
TEST_F(LocalHijriMonths, FullyPastFromTheCivilFirstOfTheFollowingMonth)
{
    const struct {
        int year, month;
        QDateTime today;
        bool past;
    } cases[] = {
        {1447, 9, utc(2026, 3, 19, 23, 59, 59), false},
        {1447, 9, utc(2026, 3, 20), true},
        {1447, 12, utc(2026, 6, 15, 23, 59, 59), false}, // rolls over to 1 Muharram 1448
        {1447, 12, utc(2026, 6, 16), true},
        {1448, 1, utc(2026, 6, 16), false},
        {0, 12, utc(2026, 1, 1), true}, // the following month cannot be formed
    };
    for (const auto &c : cases)
        EXPECT_EQ(isFullyPast(c.year, c.month, c.today), c.past) << c.year << '-' << c.month;
}

// The civil length is the day count from a month's civil first to the next month's first; for
// example, month 9 of 1447 runs 30 days, matching the 1447/9/30 seen in the display cases. Month
// 13 and year 0 cannot be measured and give 30.
TEST_F(LocalHijriMonths, CivilLengthIsTheDistanceToTheNextCivilFirst)
{
    const struct {
        int year, month, days;
    } cases[] = {
        {1447, 8, 29}, {1447, 9, 30}, {1447, 12, 29}, {1448, 12, 30},
        {1448, 2, 30}, {1403, 5, 30}, {1447, 13, 30}, {0, 5, 30}, // unmeasurable: 30
    };
    for (const auto &c : cases)
        EXPECT_EQ(civilDaysInMonth(c.year, c.month), c.days) << c.year << '-' << c.month;
}

// At 22:00 UTC with a +3 h place, the local clock reads 01:00 the next day, so that local day
// starts at 21:00 UTC. With no place the start is UTC midnight. At −16 h the local time is 06:00
// the same day, so the day starts at 16:00 UTC.
TEST_F(LocalHijriMonths, StartOfLocalDayUsesThePlaceOrUtc)
{
    const QDateTime instant = utc(2026, 2, 17, 22);
    EXPECT_EQ(startOfLocalDay(instant, Location{21.4, 39.8, 3}), utc(2026, 2, 17, 21));
    EXPECT_EQ(startOfLocalDay(instant, std::nullopt), utc(2026, 2, 17));
    EXPECT_EQ(startOfLocalDay(instant, Location{0, 0, -16}), utc(2026, 2, 17, 16));
    // At +3 h, 20:00 UTC is 23:00 local and 22:00 UTC is 01:00 the next local day. The two
    // instants therefore lie one local day apart, and the sign follows the argument order.
    EXPECT_EQ(daysBetween(utc(2026, 2, 17, 20), instant, Location{21.4, 39.8, 3}), 1);
    EXPECT_EQ(daysBetween(instant, utc(2026, 2, 17, 20), Location{21.4, 39.8, 3}), -1);
}

// Year 0, negative years, year 10000 and months outside 1–12 are refused. A month is also refused
// when it ends before 1900, so month 7 of 1317 is refused and month 8 is the first allowed.
TEST_F(LocalHijriMonths, CanGoToRefusesBadNumbersAndMonthsEndingBefore1900)
{
    const struct {
        int year, month;
        bool allowed;
    } cases[] = {
        {1447, 13, false},
        {1447, 0, false},
        {10000, 1, false},
        {0, 1, false},
        {-3, 5, false},
        {1447, 9, true},
        {9999, 12, true},
        {1447, 12, true},
        // 1 Sha'ban 1317 is 4 December 1899; 1 Ramadan 1317 is 3 January 1900.
        {1317, 7, false},
        {1317, 8, true},
        {1300, 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(canGoTo(c.year, c.month), c.allowed) << c.year << '-' << c.month;
}

// With an empty label map, each month 1–12 gets a fixed English long and short name; each table
// row lists both forms.
TEST(LocalHijriNames, EnglishFallbackNamesEveryMonth)
{
    const char *const names[][2] = {
        {"Muharram", "Muharram"},
        {"Safar", "Safar"},
        {"Rabi al-Awwal", "Rabi I"},
        {"Rabi al-Thani", "Rabi II"},
        {"Jumada al-Awwal", "Jumada I"},
        {"Jumada al-Thani", "Jumada II"},
        {"Rajab", "Rajab"},
        {"Shaban", "Shaban"},
        {"Ramadan", "Ramadan"},
        {"Shawwal", "Shawwal"},
        {"Dhu al-Qadah", "Dhul-Qadah"},
        {"Dhu al-Hijjah", "Dhul-Hijjah"},
    };
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(monthName(month, {}), QString::fromUtf8(names[month - 1][0]));
        EXPECT_EQ(shortMonthName(month, {}), QString::fromUtf8(names[month - 1][1]));
    }
}

// The long name comes from hmonth_N, then English, then "Month N". The short name comes from
// hmonth_short_N, then the English short name, then hmonth_N, then "Month N". That is why month 9
// shows the English short name despite its hmonth_9 entry, and month 10 uses its hmonth_short_10
// entry.
TEST(LocalHijriNames, OwnLabelsComeFirstThenEnglishThenTheNumber)
{
    const QMap<QString, QString> arabic{
        {u"hmonth_9"_s, u"رمضان"_s}, {u"hmonth_10"_s, u"شوال"_s}, {u"hmonth_short_10"_s, u"شو"_s}};
    EXPECT_EQ(monthName(9, arabic), u"رمضان"_s);
    EXPECT_EQ(shortMonthName(9, arabic), u"Ramadan"_s) << "the English short name comes first";
    EXPECT_EQ(shortMonthName(10, arabic), u"شو"_s);
    EXPECT_EQ(monthName(13, arabic), u"Month 13"_s);
    EXPECT_EQ(shortMonthName(13, arabic), u"Month 13"_s);
    EXPECT_EQ(monthName(0, {}), u"Month 0"_s);

    // Without the English short key the long name of the same labels serves.
    const QMap<QString, QString> onlyLong{{u"hmonth_13"_s, u"Intercalary"_s}};
    EXPECT_EQ(shortMonthName(13, onlyLong), u"Intercalary"_s);
}
