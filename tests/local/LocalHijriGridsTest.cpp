/*
 * Tests the month grids of the LocalHijri code: monthStart and monthCells for Hijri months,
 * gregorianMonthCells for Gregorian months with their Hijri dates, and MonthCell ids. Each call
 * takes a month, an optional place whose fixed zone sets local days (UTC when absent), and a today
 * moment. It may also take an offset, which otherwise comes from the fixture's setOffset. The
 * offset moves only months not fully past relative to today, so many cases vary today as well as
 * the offset. One test rebuilds every Gregorian page from 1900 to 2200 day by day with icuCivilYMD
 * and isFullyPast, and the grid must match.
 */
#include "local/LocalHijriPrivate.h"

#include "HijriTestSupport.h"

#include <algorithm>
#include <limits>

using namespace LocalHijri;
using namespace Qt::StringLiterals;

namespace {

// The west-of-UTC place, at a fixed UTC-5.
const Location newYork{40.71284, -74.00597, -5};
const Location kiritimatiAndAHalf{1.87, -157.4, 14.5}; // beyond Qt's ±14 hours

// What the view relies on in every grid: consecutive days, weekdays that
// follow each other, and each cell at the start of its local day.
void expectConsecutiveDays(const QList<MonthCell> &cells, const std::optional<Location> &location)
{
    // With no place a default FixedZone is used, and the tests treat its days as UTC days.
    const FixedZone zone = location ? location->timeZone() : FixedZone();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // startOfDay returning the cell's own moment shows the cell starts at local midnight.
        EXPECT_EQ(zone.startOfDay(cells[i].gregorian), cells[i].gregorian) << i;
        EXPECT_EQ(cells[i].weekday, zone.weekday(cells[i].gregorian)) << i;
        if (i > 0) {
            EXPECT_EQ(zone.daysBetween(cells[i - 1].gregorian, cells[i].gregorian), 1) << i;
            // Weekdays run 1 for Sunday through 7 and then wrap, so after 7 comes 7 % 7 + 1 = 1.
            EXPECT_EQ(cells[i].weekday, cells[i - 1].weekday % 7 + 1) << i;
        }
    }
}

// Counts cells flagged as today; the tests expect zero or one.
qsizetype todayCount(const QList<MonthCell> &cells)
{
    return std::count_if(cells.cbegin(), cells.cend(),
                         [](const MonthCell &c) { return c.isToday; });
}

} // namespace

using LocalHijriMonthStart = HijriTest;

TEST_F(LocalHijriMonthStart, IsTheLocalDayOfTheCivilFirstMovedBackByTheOffset)
{
    // Worked cases: the civil first of Ramadan 1447 is 18 February. Makkah's local midnight of
    // that date is 21:00 UTC on the 17th. New York starts the date before, 17 February, at 05:00
    // UTC. A 2^52-day offset cannot form a start for the current month, but a fully past month
    // ignores it.
    const struct {
        const char *what;
        qint64 offset;
        int year, month;
        std::optional<Location> location;
        QDateTime today;
        std::optional<QDateTime> start;
    } cases[] = {
        {"no offset at UTC: the civil first", 0, 1447, 9, std::nullopt, utc(2026, 3, 1),
         utc(2026, 2, 18)},
        {"east of UTC the civil first's own date", 0, 1447, 9, makkahLocation, utc(2026, 3, 1),
         utc(2026, 2, 17, 21)},
        {"west of UTC the date before the civil first", 0, 1447, 9, newYork, utc(2026, 3, 1),
         utc(2026, 2, 17, 5)},
        {"+1: the current month begins a day early", 1, 1447, 9, std::nullopt, utc(2026, 3, 1),
         utc(2026, 2, 17)},
        {"-1: the current month begins a day late", -1, 1447, 9, makkahLocation, utc(2026, 3, 1),
         utc(2026, 2, 18, 21)},
        {"+1 moves a later month too", 1, 1448, 1, newYork, utc(2026, 3, 1), utc(2026, 6, 14, 5)},
        {"a fully past month keeps its civil first", 1, 1447, 8, std::nullopt, utc(2026, 3, 1),
         utc(2026, 1, 20)},
        {"an offset too large to form gives none", qint64(1) << 52, 1447, 9, std::nullopt,
         utc(2026, 3, 1), std::nullopt},
        {"an offset too large leaves a past month alone", qint64(1) << 52, 1447, 8, std::nullopt,
         utc(2026, 3, 1), utc(2026, 1, 20)},
        {"month 13 is no month", 0, 1447, 13, std::nullopt, utc(2026, 3, 1), std::nullopt},
    };
    for (const auto &c : cases) {
        setOffset(c.offset);
        EXPECT_EQ(monthStart(c.year, c.month, c.location, c.today), c.start) << c.what;
    }
}

using LocalHijriMonthCells = HijriTest;

// Without an offset, each month runs from its civil first up to the next month's civil first. Day
// numbers run from 1 to that length, and every cell carries the requested year and month.
TEST_F(LocalHijriMonthCells, CivilMonthsKeepTheirCivilLengthWithoutOffset)
{
    const struct {
        int year, month;
        QDate first;
        int length;
    } cases[] = {
        {1447, 8, QDate(2026, 1, 20), 29},
        {1447, 9, QDate(2026, 2, 18), 30},
        {1447, 12, QDate(2026, 5, 18), 29},
        {1448, 12, QDate(2027, 5, 7), 30},  // measured to 1 Muharram 1449
        {1447, 7, QDate(2025, 12, 21), 30}, // begins on a Sunday
    };
    for (const auto &c : cases) {
        const QList<MonthCell> cells = monthCells(c.year, c.month, std::nullopt, utc(2026, 3, 1));
        ASSERT_EQ(cells.size(), c.length) << c.year << '-' << c.month;
        EXPECT_EQ(cells.first().gregorian, QDateTime(c.first, {}, Qt::UTC));
        for (qsizetype i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].hijriDay, i + 1);
            EXPECT_EQ(cells[i].hijriMonth, c.month);
            EXPECT_EQ(cells[i].hijriYear, c.year);
        }
        expectConsecutiveDays(cells, std::nullopt);
    }
    EXPECT_EQ(monthCells(1447, 7, std::nullopt, utc(2026, 3, 1)).first().weekday, 1)
        << "a month beginning on Sunday leaves no empty place";
}

// The current and later months start a day earlier with +1 or later with -1, while the fully past
// month before them keeps its civil first. That past month's length is then held within 29 to 30:
// with +1 a 29-day Sha'ban would shrink to 28 and stays 29, and with -1 a 30-day Rajab would grow
// to 31 and stays 30.
TEST_F(LocalHijriMonthCells, OffsetShortensOrStretchesTheMonthBeforeTheCurrentOneWithin29To30)
{
    const struct {
        const char *what;
        qint64 offset;
        int year, month;
        QDateTime today;
        QDate first;
        int length;
    } cases[] = {
        {"+1, the current month: civil length, a day early", 1, 1447, 9, utc(2026, 3, 1),
         QDate(2026, 2, 17), 30},
        {"+1, past 29-day month before it: 28 raised to 29", 1, 1447, 8, utc(2026, 3, 1),
         QDate(2026, 1, 20), 29},
        {"+1, past 30-day month before the current one: 29", 1, 1447, 7, utc(2026, 2, 1),
         QDate(2025, 12, 21), 29},
        {"-1, past 30-day month before it: 31 lowered to 30", -1, 1447, 7, utc(2026, 2, 1),
         QDate(2025, 12, 21), 30},
        {"-1, past 29-day month before it: 30", -1, 1447, 8, utc(2026, 3, 1), QDate(2026, 1, 20),
         30},
        {"+1 across the year: Dhu al-Hijjah current", 1, 1447, 12, utc(2026, 6, 1),
         QDate(2026, 5, 17), 29},
    };
    for (const auto &c : cases) {
        setOffset(c.offset);
        const QList<MonthCell> cells = monthCells(c.year, c.month, std::nullopt, c.today);
        ASSERT_EQ(cells.size(), c.length) << c.what;
        EXPECT_EQ(cells.first().gregorian, QDateTime(c.first, {}, Qt::UTC)) << c.what;
        expectConsecutiveDays(cells, std::nullopt);
    }
}

// Across three years and offsets of -2, 0 and 2, no month leaves the 29 to 30 range.
TEST_F(LocalHijriMonthCells, EveryMonthOfThreeYearsHas29Or30DaysWhateverTheOffset)
{
    for (const qint64 offset : {-2, 0, 2}) {
        setOffset(offset);
        for (int year = 1446; year <= 1448; ++year) {
            for (int month = 1; month <= 12; ++month) {
                const auto size = monthCells(year, month, makkahLocation, utc(2026, 3, 1)).size();
                EXPECT_TRUE(size == 29 || size == 30) << year << '-' << month << ": " << size;
            }
        }
    }
}

// Month 13 and year 0 give no grid.
TEST_F(LocalHijriMonthCells, MonthWithoutAFirstDayIsEmpty)
{
    EXPECT_TRUE(monthCells(1447, 13, std::nullopt, utc(2026, 3, 1)).isEmpty());
    EXPECT_TRUE(monthCells(0, 1, std::nullopt, utc(2026, 3, 1)).isEmpty());
    // Numbers no calendar holds, down to the ends of an int, are no month.
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    const struct {
        int year, month;
    } unformable[] = {{most, 12},    {most, 1},    {least, 1},   {least, 12},
                      {1447, least}, {1447, most}, {300'000, 1}, {-300'000, 1}};
    // Int extremes and years far outside the calendar give neither cells nor a start, with or
    // without an offset.
    for (const qint64 offset : {0, 1}) {
        setOffset(offset);
        for (const auto &c : unformable) {
            EXPECT_TRUE(monthCells(c.year, c.month, makkahLocation, utc(2026, 3, 1)).isEmpty())
                << c.year << '-' << c.month;
            EXPECT_FALSE(monthStart(c.year, c.month, makkahLocation, utc(2026, 3, 1)))
                << c.year << '-' << c.month;
        }
    }
    // A 2^52-day offset cannot move the current month's start, so its grid is empty rather than
    // falling back to civil dates.
    setOffset(qint64(1) << 52);
    EXPECT_TRUE(monthCells(1447, 9, std::nullopt, utc(2026, 3, 1)).isEmpty())
        << "a start that cannot be formed";
}

using LocalHijriGregorianCells = HijriTest;

// sixWeeks holds when the leading blanks plus the days exceed 35 cells. August 2026 starts on
// Saturday, weekday 7, so 6 blanks plus 31 days makes 37. February 2026 starts on Sunday and fills
// exactly 28.
TEST_F(LocalHijriGregorianCells, OneCellForEveryDayOfTheMonth)
{
    const struct {
        int year, month, length, firstWeekday;
        bool sixWeeks;
    } cases[] = {
        {2026, 2, 28, 1, false}, // from Sunday: four full weeks, no empty place
        {2024, 2, 29, 5, false}, {2026, 4, 30, 4, false},
        {2026, 8, 31, 7, true}, // from Saturday: six rows
        {2026, 5, 31, 6, true},  {2025, 12, 31, 2, false},
        {2026, 1, 31, 5, false},
    };
    // Every place, including the half-hour zone beyond Qt's range, must give the same local dates
    // and weekdays for the month.
    for (const std::optional<Location> &location :
         {std::optional<Location>(), std::optional(makkahLocation), std::optional(newYork),
          std::optional(kiritimatiAndAHalf)}) {
        for (const auto &c : cases) {
            const QList<MonthCell> cells
                = gregorianMonthCells(c.year, c.month, location, utc(2026, 3, 1));
            ASSERT_EQ(cells.size(), c.length) << c.year << '-' << c.month;
            const FixedZone zone = location ? location->timeZone() : FixedZone();
            EXPECT_EQ(zone.date(cells.first().gregorian), QDate(c.year, c.month, 1));
            EXPECT_EQ(cells.first().weekday, c.firstWeekday);
            EXPECT_EQ(cells.first().weekday - 1 + cells.size() > 35, c.sixWeeks);
            expectConsecutiveDays(cells, location);
        }
    }
}

TEST_F(LocalHijriGregorianCells, February1983AtUtcHas14JumadaAlAwwalOnThe27th)
{
    setOffset(2); // 1983 is long past: no effect
    const QList<MonthCell> cells = gregorianMonthCells(1983, 2, std::nullopt, utc(2026, 1, 1));
    ASSERT_EQ(cells.size(), 28);
    // Index 26 is the 27th. Its id joins the Hijri year, month and day with the cell's Unix
    // seconds.
    const MonthCell &cell = cells[26];
    EXPECT_EQ(cell.gregorian, utc(1983, 2, 27));
    EXPECT_EQ((YMD{cell.hijriYear, cell.hijriMonth, cell.hijriDay}), (YMD{1403, 5, 14}));
    EXPECT_EQ(cell.id(), u"1403-5-14-415152000.0"_s);
}

// Seconds are written with a trailing .0 even when zero. Dates before 1970 keep their minus sign,
// which yields a double dash after the day. In the last case the start at 21:00 UTC is 10800
// seconds before the UTC first; the weekday and today flag leave the id unchanged.
TEST_F(LocalHijriGregorianCells, IdsWriteSecondsAsShortestDecimal)
{
    const struct {
        MonthCell cell;
        QString id;
    } cases[] = {
        {{1, 9, 1447, utc(2026, 2, 18), 4, false}, u"1447-9-1-1771372800.0"_s},
        {{22, 10, 1389, utc(1970, 1, 1), 5, false}, u"1389-10-22-0.0"_s},
        {{1, 1, 1318, utc(1900, 4, 30), 2, false}, u"1318-1-1--2198707200.0"_s},
        {{1, 9, 1447, utc(2026, 2, 17, 21), 3, true}, u"1447-9-1-1771362000.0"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.cell.id(), c.id);
}

// Outside UTC the two grids can disagree by a day, and these cases fix the direction. East of UTC,
// the Gregorian grid shows 29 Sha'ban on the 18th, where the Hijri grid puts day 1. West of UTC,
// the Hijri grid puts day 1 on the 17th.
TEST_F(LocalHijriGregorianCells, ZoneDecidesWhichDateCarriesTheCivilFirst)
{
    // 1 Ramadan 1447 is 18 February 2026 at UTC.
    const struct {
        const char *what;
        std::optional<Location> location;
        QDate hijriDayOne; // date of day 1 in the Hijri grid
        YMD onEighteenth;  // the Gregorian grid's cell of the 18th
        YMD onNineteenth;
    } cases[] = {
        {"UTC", std::nullopt, QDate(2026, 2, 18), {1447, 9, 1}, {1447, 9, 2}},
        {"east: the Gregorian grid lags a day",
         makkahLocation,
         QDate(2026, 2, 18),
         {1447, 8, 29},
         {1447, 9, 1}},
        {"west: the Hijri grid starts a day early",
         newYork,
         QDate(2026, 2, 17),
         {1447, 9, 1},
         {1447, 9, 2}},
    };
    for (const auto &c : cases) {
        const FixedZone zone = c.location ? c.location->timeZone() : FixedZone();
        const QList<MonthCell> hijri = monthCells(1447, 9, c.location, utc(2026, 3, 1));
        ASSERT_FALSE(hijri.isEmpty()) << c.what;
        EXPECT_EQ(zone.date(hijri.first().gregorian), c.hijriDayOne) << c.what;

        const QList<MonthCell> gregorian
            = gregorianMonthCells(2026, 2, c.location, utc(2026, 3, 1));
        ASSERT_EQ(gregorian.size(), 28) << c.what;
        const auto ymd = [](const MonthCell &m) {
            return YMD{m.hijriYear, m.hijriMonth, m.hijriDay};
        };
        // Index 17 is the 18th of February, and index 18 is the 19th.
        EXPECT_EQ(ymd(gregorian[17]), c.onEighteenth) << c.what;
        EXPECT_EQ(ymd(gregorian[18]), c.onNineteenth) << c.what;
    }
}

TEST_F(LocalHijriGregorianCells, OffsetMovesTheHijriDatesOfMonthsNotYetPast)
{
    // Today, 15 June 2026, is the civil 29 Dhu al-Hijjah 1447. With +1 every shown day of its
    // month moves, so 1 June reads 16 Dhu al-Hijjah rather than the civil 15, counted from the
    // civil first on 18 May.
    setOffset(1);
    // Today is the last civil day of 1447; its month and the next are shifted.
    const QList<MonthCell> june = gregorianMonthCells(2026, 6, std::nullopt, utc(2026, 6, 15, 12));
    ASSERT_EQ(june.size(), 30);
    const auto ymd = [](const MonthCell &m) { return YMD{m.hijriYear, m.hijriMonth, m.hijriDay}; };
    EXPECT_EQ(ymd(june[14]), (YMD{1448, 1, 1})) << "15 June shows the new year";
    EXPECT_EQ(ymd(june[15]), (YMD{1448, 1, 2}));
    EXPECT_EQ(ymd(june[0]), (YMD{1447, 12, 16}));
    EXPECT_TRUE(june[14].isToday);

    // A month that is fully past keeps its civil dates.
    const QList<MonthCell> april = gregorianMonthCells(2026, 4, std::nullopt, utc(2026, 6, 15, 12));
    ASSERT_EQ(april.size(), 30);
    EXPECT_EQ(ymd(april[17]), (YMD{1447, 11, 1})) << "18 April is the civil 1 Dhu al-Qadah";
}

TEST_F(LocalHijriGregorianCells, YearBoundariesOfBothCalendars)
{
    // Unshifted, the Gregorian year end is a plain step from 11 to 12 Rajab. The Hijri year ends
    // between 15 and 16 June.
    const auto ymd = [](const MonthCell &m) { return YMD{m.hijriYear, m.hijriMonth, m.hijriDay}; };
    const QList<MonthCell> december = gregorianMonthCells(2025, 12, std::nullopt, utc(2026, 3, 1));
    const QList<MonthCell> january = gregorianMonthCells(2026, 1, std::nullopt, utc(2026, 3, 1));
    ASSERT_EQ(december.size(), 31);
    ASSERT_EQ(january.size(), 31);
    EXPECT_EQ(december.last().gregorian.addDays(1), january.first().gregorian);
    EXPECT_EQ(ymd(december.last()), (YMD{1447, 7, 11}));
    EXPECT_EQ(ymd(january.first()), (YMD{1447, 7, 12}));

    const QList<MonthCell> june = gregorianMonthCells(2026, 6, std::nullopt, utc(2026, 3, 1));
    ASSERT_EQ(june.size(), 30);
    EXPECT_EQ(ymd(june[14]), (YMD{1447, 12, 29}));
    EXPECT_EQ(ymd(june[15]), (YMD{1448, 1, 1}));
}

TEST_F(LocalHijriGregorianCells, MonthThatCannotBeFormedIsEmpty)
{
    // Months 0 and 13, and a year too large to form a date, give an empty list.
    EXPECT_TRUE(gregorianMonthCells(2026, 13, std::nullopt, utc(2026, 3, 1)).isEmpty());
    EXPECT_TRUE(gregorianMonthCells(2026, 0, std::nullopt, utc(2026, 3, 1)).isEmpty());
    EXPECT_TRUE(gregorianMonthCells(1'000'000, 1, std::nullopt, utc(2026, 3, 1)).isEmpty());
}

namespace {

// A page as the calendar converts it one day at a time: each day's civil date
// from the calendar itself, moved by the offset unless its month is over.
QList<YMD> shownOneDayAtATime(int year, int month, const std::optional<Location> &location,
                              const QDateTime &today, qint64 offset)
{
    const FixedZone zone = location ? location->timeZone() : FixedZone();
    QList<YMD> days;
    for (int day = 1; day <= QDate(year, month, 1).daysInMonth(); ++day) {
        // Each day is taken at its local midnight, and its civil Hijri date is read from that
        // moment.
        const QDateTime start = *zone.startOfDate(QDate(year, month, day));
        const YMD civil = icuCivilYMD(start);
        // The shifted moment is absent when the offset cannot move the date. In that case the
        // civil date stands, as it does for a zero offset or a past month.
        const auto shifted = utcGregorian.addDays(start, offset);
        days.append(offset == 0 || isFullyPast(civil.year, civil.month, today) || !shifted
                        ? civil
                        : icuCivilYMD(*shifted));
    }
    return days;
}

} // namespace

// Each of the 3612 pages from 1900 to 2200 is checked under a single offset, chosen by page index
// modulo the seven offsets. The place cycles by page through the five places.
TEST_F(LocalHijriGregorianCells, PageMatchesTheDayByDayConversionFrom1900To2200)
{
    // Offsets the authority stores, one that lands beyond the years converted
    // from month firsts, and one too large to move a date at all.
    const qint64 offsets[] = {0, 1, -1, 2, -2, 40'000, qint64(1) << 40};
    const std::optional<Location> places[]
        = {std::nullopt, makkahLocation, newYork, kiritimatiAndAHalf, Location{-14.3, -170.7, -11}};
    constexpr auto offsetCount = qsizetype(std::size(offsets));
    for (qsizetype o = 0; o < offsetCount; ++o) {
        setOffset(offsets[o]);
        int mismatches = 0;
        for (int year = 1900, page = 0; year <= 2200; ++year) {
            for (int month = 1; month <= 12; ++month, ++page) {
                if (page % offsetCount != o)
                    continue;
                // Today inside the page, so it holds both past and coming months.
                const QDateTime today(QDate(year, month, page % 28 + 1), QTime(13, 0), Qt::UTC);
                const auto &place = places[page % std::size(places)];
                const QList<YMD> expected
                    = shownOneDayAtATime(year, month, place, today, offsets[o]);
                const QList<MonthCell> cells = gregorianMonthCells(year, month, place, today);
                QList<YMD> shown;
                for (const MonthCell &cell : cells)
                    shown.append({cell.hijriYear, cell.hijriMonth, cell.hijriDay});
                // Only the first three mismatching pages per offset are detailed. Each report
                // names the first differing day, and QList::value supplies a default YMD past the
                // end of the shorter list.
                if (shown != expected && ++mismatches <= 3) {
                    qsizetype at = 0;
                    while (at < shown.size() && at < expected.size() && shown[at] == expected[at])
                        ++at;
                    ADD_FAILURE() << year << '-' << month << " with offset " << offsets[o]
                                  << ", day " << at + 1 << ": "
                                  << ::testing::PrintToString(shown.value(at)) << ", expected "
                                  << ::testing::PrintToString(expected.value(at));
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << "offset " << offsets[o];
    }
}

TEST_F(LocalHijriGregorianCells, GivenOffsetStandsInForTheStoredOne)
{
    // A view passes the offset its opener holds; the stored one plays no part.
    const QDateTime today = utc(2026, 3, 1);
    for (const qint64 given : {-1, 1, 2}) {
        setOffset(given);
        const auto gregorian = gregorianMonthCells(2026, 3, makkahLocation, today);
        const auto hijri = monthCells(1447, 9, makkahLocation, today);
        const auto start = monthStart(1447, 10, makkahLocation, today);
        const YMD shown = displayYMD(utc(2026, 3, 19, 12), makkahLocation, today);
        // With 5 stored, passing the earlier offset explicitly must reproduce every result built
        // under the stored offset.
        setOffset(5);
        EXPECT_EQ(gregorianMonthCells(2026, 3, makkahLocation, today, given), gregorian) << given;
        EXPECT_EQ(monthCells(1447, 9, makkahLocation, today, given), hijri) << given;
        EXPECT_EQ(monthStart(1447, 10, makkahLocation, today, given), start) << given;
        EXPECT_EQ(displayYMD(utc(2026, 3, 19, 12), makkahLocation, today, given), shown) << given;
    }
}

using LocalHijriToday = HijriTest;

// Only the cell whose local date is today is flagged. At UTC, 18 February is index 17 and Ramadan
// day 1. At +14.5 hours, 10:00 UTC on 28 February is 00:30 on 1 March, which lies outside February
// and is index 11 of a Ramadan that starts on 18 February.
TEST_F(LocalHijriToday, ExactlyOneCellIsTodayWhenTodayIsInTheShownMonth)
{
    const struct {
        const char *what;
        std::optional<Location> location;
        QDateTime today;
        qsizetype febToday;     // index in February 2026, or -1
        qsizetype ramadanToday; // index in Ramadan 1447, or -1
    } cases[] = {
        {"UTC", std::nullopt, utc(2026, 2, 18, 12), 17, 0},
        {"east, after local midnight", makkahLocation, utc(2026, 2, 17, 22), 17, 0},
        {"west, before local midnight", newYork, utc(2026, 2, 18, 3), 16, 0},
        {"+14.5 h: already 1 March there", kiritimatiAndAHalf, utc(2026, 2, 28, 10), -1, 11},
        {"a month away", std::nullopt, utc(2026, 4, 10), -1, -1},
    };
    for (const auto &c : cases) {
        const QList<MonthCell> february = gregorianMonthCells(2026, 2, c.location, c.today);
        const QList<MonthCell> ramadan = monthCells(1447, 9, c.location, c.today);
        EXPECT_EQ(todayCount(february), c.febToday < 0 ? 0 : 1) << c.what;
        EXPECT_EQ(todayCount(ramadan), c.ramadanToday < 0 ? 0 : 1) << c.what;
        if (c.febToday >= 0) {
            EXPECT_TRUE(february[c.febToday].isToday) << c.what;
        }
        if (c.ramadanToday >= 0) {
            EXPECT_TRUE(ramadan[c.ramadanToday].isToday) << c.what;
        }
    }
}
