/*
 * Exercises IslamicCalendar, a month grid that shows either a Gregorian month with Hijri captions
 * or a Hijri month with Gregorian captions, and CalendarDayListModel, which exposes its positions
 * as list rows. Each test opens a calendar through openedAt. It sets the language, the place with
 * its UTC offset, the day offset and the current moment, then calls open(). Cells and selections
 * hold instants, so positionOf and selectedDay turn them into dates through the place's FixedZone
 * before comparing. VirtualClock supplies the moment when none is given. Steps, mode switches,
 * labels, language and moment changes are checked against titles, subtitles, captions, colours and
 * selection.
 */
#include "tools/IslamicCalendar.h"
#include "CalendarTestSupport.h"
#include "local/LocalHijri.h"
#include "model/Theme.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"
#include "tools/CalendarDayListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// UTC+3, so instants late in a UTC evening already fall on the next day at the place.
constexpr double makkahHours = 3;

class IslamicCalendarTest : public ::testing::Test
{
protected:
    // A calendar opened on `now` for a place at `hours` from UTC.
    static std::unique_ptr<IslamicCalendar> openedAt(const QDateTime &now, double hours = 0,
                                                     qint64 dayOffset = 0,
                                                     const QString &language = u"en"_s)
    {
        auto calendar = std::make_unique<IslamicCalendar>();
        calendar->setLanguage(language);
        // The coordinates never change between tests; only the offset in hours varies.
        calendar->setPlace({21.4225, 39.8262, hours});
        calendar->setDayOffset(dayOffset);
        // An invalid QDateTime here leaves the calendar on the clock's time, as the test of no
        // moment shows.
        calendar->setNow(now);
        calendar->open();
        return calendar;
    }

    // The place of the grid that holds the day of `date` at the place.
    static qsizetype positionOf(const IslamicCalendar &calendar, const QDate &date)
    {
        // Positions carry instants. Comparing their local dates at the place's zone keeps a day
        // from being matched one off when the offset crosses midnight.
        const FixedZone zone = calendar.place().timeZone();
        const QList<IslamicCalendar::Position> positions = calendar.positions();
        const auto found = std::find_if(positions.cbegin(), positions.cend(), [&](const auto &p) {
            // Blanks are skipped because they stand for no day.
            return !p.blank && zone.date(p.date) == date;
        });
        // −1 when no position holds the date. selectPosition ignores out-of-range positions.
        return found == positions.cend() ? -1 : found - positions.cbegin();
    }

    static QDate selectedDay(const IslamicCalendar &calendar)
    {
        const auto selected = calendar.selectedDate();
        // An empty QDate when nothing is selected.
        return selected ? calendar.place().timeZone().date(*selected) : QDate();
    }

    TempHome home;
    VirtualClock clock;
};

} // namespace

TEST_F(IslamicCalendarTest, OpensOnTodaysGregorianMonthWithTodaySelected)
{
    // 22:00 UTC on 28 February is already 1 March in Makkah.
    const auto calendar = openedAt(utc(2026, 2, 28, 22), makkahHours);
    // The Gregorian grid is the default. 22:00 UTC on 28 February is 01:00 on 1 March in Makkah,
    // so gy/gm give March 2026, and hy/hm give Ramadan 1447, the Hijri month of that day.
    EXPECT_FALSE(calendar->useHijriGrid());
    EXPECT_EQ(calendar->gy(), 2026);
    EXPECT_EQ(calendar->gm(), 3);
    EXPECT_EQ(calendar->hy(), 1447);
    EXPECT_EQ(calendar->hm(), 9);
    EXPECT_EQ(selectedDay(*calendar), QDate(2026, 3, 1));
    ASSERT_TRUE(calendar->selectedCell());
    EXPECT_TRUE(calendar->selectedCell()->isToday);
    EXPECT_EQ(calendar->titleText(), u"March 2026"_s);
}

TEST_F(IslamicCalendarTest, GregorianStepsStopInsideTheYears1900To2200)
{
    const struct {
        QDate today;
        bool yearBack, monthBack, monthForward, yearForward;
    } cases[] = {
        {QDate(1900, 1, 15), false, false, true, true},
        {QDate(1900, 7, 4), false, true, true, true},
        {QDate(1900, 12, 31), false, true, true, true},
        {QDate(1901, 1, 1), true, true, true, true},
        {QDate(2199, 12, 31), true, true, true, true},
        {QDate(2200, 2, 10), true, true, true, false},
        {QDate(2200, 12, 31), true, true, false, false},
    };
    // Steps are allowed only while the target stays within January 1900 to December 2200. From
    // July 1900 a month back reaches June 1900, but a year back would reach July 1899. From 1
    // January 1901 a year back gives January 1900.
    for (const auto &c : cases) {
        const auto calendar = openedAt(QDateTime(c.today, QTime(12, 0), Qt::UTC));
        const QString what = c.today.toString(Qt::ISODate);
        EXPECT_EQ(calendar->canShiftYear(-1), c.yearBack) << what.toStdString();
        EXPECT_EQ(calendar->canShiftMonth(-1), c.monthBack) << what.toStdString();
        EXPECT_EQ(calendar->canShiftMonth(1), c.monthForward) << what.toStdString();
        EXPECT_EQ(calendar->canShiftYear(1), c.yearForward) << what.toStdString();

        // A refused step changes nothing, the selection included.
        const auto before = calendar->selectedDate();
        // Only refused steps are tried here. Each must leave the year, the month and the selection
        // as they were.
        for (const auto &step : {std::pair{-1, c.yearBack}, std::pair{1, c.yearForward}}) {
            if (step.second)
                continue;
            calendar->shiftYear(step.first);
            EXPECT_EQ(calendar->gy(), c.today.year()) << what.toStdString();
        }
        for (const auto &step : {std::pair{-1, c.monthBack}, std::pair{1, c.monthForward}}) {
            if (step.second)
                continue;
            calendar->shiftMonth(step.first);
            EXPECT_EQ(calendar->gm(), c.today.month()) << what.toStdString();
        }
        EXPECT_EQ(calendar->selectedDate(), before) << what.toStdString();
    }
    // A long step is held to the same years.
    const auto calendar = openedAt(utc(1901, 1, 10, 12));
    // From January 1901, −13 months would be December 1899, outside the range, while −12 gives
    // January 1900. The largest int is refused as a month step and as a year step.
    EXPECT_FALSE(calendar->shiftedGregorian(-13));
    EXPECT_EQ(calendar->shiftedGregorian(-12), (std::pair{1900, 1}));
    EXPECT_EQ(calendar->shiftedGregorian(std::numeric_limits<int>::max()), std::nullopt);
    EXPECT_FALSE(calendar->canShiftYear(std::numeric_limits<int>::max()));
}

TEST_F(IslamicCalendarTest, HijriStepsCrossTheYearAndStopWhereTheCalendarEnds)
{
    // 1 July 2025 falls in Muharram 1447, so a month back crosses into Dhu al-Hijjah 1446.
    const auto calendar = openedAt(utc(2025, 7, 1, 12));
    calendar->setUseHijriGrid(true);
    ASSERT_EQ((std::pair{calendar->hy(), calendar->hm()}), (std::pair{1447, 1}));
    calendar->shiftMonth(-1);
    EXPECT_EQ((std::pair{calendar->hy(), calendar->hm()}), (std::pair{1446, 12}));
    calendar->shiftMonth(1);
    EXPECT_EQ((std::pair{calendar->hy(), calendar->hm()}), (std::pair{1447, 1}));
    calendar->shiftMonth(-7); // one month whatever the step's size
    EXPECT_EQ((std::pair{calendar->hy(), calendar->hm()}), (std::pair{1446, 12}));
    // A year step keeps the month number: 1446/12 becomes 1447/12.
    calendar->shiftYear(1);
    EXPECT_EQ((std::pair{calendar->hy(), calendar->hm()}), (std::pair{1447, 12}));

    // The earliest month is the one whose next month begins in 1900.
    const auto early = openedAt(utc(1900, 2, 1, 12));
    early->setUseHijriGrid(true);
    // The loop steps back until the calendar refuses, reaching Shaban 1317.
    while (early->canShiftMonth(-1))
        early->shiftMonth(-1);
    EXPECT_EQ((std::pair{early->hy(), early->hm()}), (std::pair{1317, 8}));
    // A year back from there is refused as well.
    EXPECT_FALSE(early->canShiftYear(-1));
    // A refused step leaves the month where it was.
    early->shiftMonth(-1);
    EXPECT_EQ((std::pair{early->hy(), early->hm()}), (std::pair{1317, 8}));

    // The last is Dhu al-Hijjah 9999.
    const auto late = openedAt(utc(2026, 3, 1, 12));
    late->setUseHijriGrid(true);
    // showMonth jumps straight to the start of a Hijri month. monthStart returns an optional,
    // which is expected to hold a value for 9999/12.
    late->showMonth(*LocalHijri::monthStart(9999, 12, std::nullopt, utc(2026, 3, 1, 12), 0), true);
    EXPECT_EQ((std::pair{late->hy(), late->hm()}), (std::pair{9999, 12}));
    EXPECT_FALSE(late->canShiftMonth(1));
    EXPECT_FALSE(late->canShiftYear(1));
    EXPECT_TRUE(late->canShiftMonth(-1));
    // The last month still fills its days, with at least 29 cells.
    EXPECT_GE(late->cells().size(), 29);
}

TEST_F(IslamicCalendarTest, EveryStepSelectsTheFirstDayOfTheMonthItShows)
{
    // With an offset at a place east of UTC, so the Hijri first is the
    // moved, local one.
    for (const bool hijri : {false, true}) {
        // Day offset 1 at UTC+3, so the Hijri first that gets selected is the moved, local one.
        const auto calendar = openedAt(utc(2026, 3, 10, 12), makkahHours, 1);
        calendar->setUseHijriGrid(hijri);
        const struct {
            const char *what;
            void (IslamicCalendar::*step)(int);
            int by;
        } steps[] = {
            {"month forward", &IslamicCalendar::shiftMonth, 1},
            {"month back", &IslamicCalendar::shiftMonth, -1},
            {"year forward", &IslamicCalendar::shiftYear, 1},
            {"year back", &IslamicCalendar::shiftYear, -1},
            {"month back again", &IslamicCalendar::shiftMonth, -1},
        };
        for (const auto &s : steps) {
            (calendar.get()->*s.step)(s.by);
            ASSERT_FALSE(calendar->cells().isEmpty()) << s.what;
            const auto selected = calendar->selectedCell();
            ASSERT_TRUE(selected) << s.what;
            // Whatever the step, the selection is the first cell. That cell is day 1 of the shown
            // month in either grid.
            EXPECT_EQ(*selected, calendar->cells().first()) << s.what;
            EXPECT_EQ(calendar->selectedDate(), calendar->cells().first().gregorian) << s.what;
            if (hijri) {
                EXPECT_EQ(selected->hijriDay, 1) << s.what;
            } else {
                EXPECT_EQ(selectedDay(*calendar).day(), 1) << s.what;
            }
        }
    }
}

TEST_F(IslamicCalendarTest, ModeSwitchKeepsTheSelectedDay)
{
    // A UTC place with day offset 1.
    const auto calendar = openedAt(utc(2026, 3, 1, 12), 0, 1);
    calendar->selectPosition(positionOf(*calendar, QDate(2026, 3, 25)));
    const QString hijri = calendar->detailHijriText();
    const QString gregorian = calendar->detailGregorianText();
    ASSERT_EQ(gregorian, u"Wednesday, 25 March 2026"_s);

    // Switching the grid keeps the selected day and both detail texts. The title becomes the Hijri
    // month that holds that day.
    calendar->setUseHijriGrid(true);
    EXPECT_EQ(calendar->titleText(), u"Shawwal 1447 AH"_s);
    EXPECT_EQ(selectedDay(*calendar), QDate(2026, 3, 25));
    EXPECT_EQ(calendar->detailHijriText(), hijri);
    EXPECT_EQ(calendar->detailGregorianText(), gregorian);

    // Steps in the Hijri grid, then back: the Gregorian month of the day now selected.
    calendar->shiftMonth(1);
    const QDate firstOfDhulQadah = selectedDay(*calendar);
    calendar->setUseHijriGrid(false);
    EXPECT_EQ((std::pair{calendar->gy(), calendar->gm()}),
              (std::pair{firstOfDhulQadah.year(), firstOfDhulQadah.month()}));
    EXPECT_EQ(selectedDay(*calendar), firstOfDhulQadah);
    EXPECT_EQ(calendar->detailHijriText(), u"1 Dhu al-Qadah 1447 AH"_s);
}

TEST_F(IslamicCalendarTest, TodayShowsTodaysMonthInEitherGridAndSelectsToday)
{
    const auto calendar = openedAt(utc(2026, 3, 1, 12), makkahHours);
    for (const bool hijri : {false, true}) {
        calendar->setUseHijriGrid(hijri);
        // Both shifts move the page away first, so jumpToday has to bring it back in both grids.
        calendar->shiftYear(1);
        calendar->shiftMonth(1);
        calendar->jumpToday();
        EXPECT_EQ(selectedDay(*calendar), QDate(2026, 3, 1)) << hijri;
        ASSERT_TRUE(calendar->selectedCell()) << hijri;
        EXPECT_TRUE(calendar->selectedCell()->isToday) << hijri;
        EXPECT_EQ(calendar->titleText(), hijri ? u"Ramadan 1447 AH"_s : u"March 2026"_s);
    }
}

TEST_F(IslamicCalendarTest, TitlesNameTheMonthInTheBundlesLanguage)
{
    const auto calendar = openedAt(utc(2026, 3, 1, 12));
    calendar->setUseHijriGrid(true);
    EXPECT_EQ((std::pair{calendar->hy(), calendar->hm()}), (std::pair{1447, 9}));
    EXPECT_EQ(calendar->titleText(), u"Ramadan 1447 AH"_s);
    // setLabels replaces the month name by key, here hmonth_9 for Ramadan. The year and AH stay as
    // they were.
    calendar->setLabels({{u"hmonth_9"_s, u"رمضان"_s}});
    EXPECT_EQ(calendar->titleText(), u"رمضان 1447 AH"_s);
    // A label is text, never a template.
    calendar->setLabels({{u"hmonth_9"_s, u"Ram%1adan %2"_s}});
    EXPECT_EQ(calendar->titleText(), u"Ram%1adan %2 1447 AH"_s);

    calendar->setUseHijriGrid(false);
    EXPECT_EQ(calendar->titleText(), u"March 2026"_s);
    // A new language reformats the Gregorian title and the detail text, turns on right-to-left
    // layout and writes grid numbers in that language's digits.
    calendar->setLanguage(u"ar"_s);
    EXPECT_EQ(calendar->titleText(), u"مارس ٢٠٢٦"_s);
    EXPECT_TRUE(calendar->rightToLeft());
    EXPECT_EQ(calendar->detailGregorianText(), u"الأحد, ١ مارس ٢٠٢٦"_s);
    EXPECT_EQ(calendar->positions().first().number, u"١"_s);
    calendar->setLanguage(u"en"_s);
    EXPECT_FALSE(calendar->rightToLeft());
}

TEST_F(IslamicCalendarTest, SubtitlesGiveTheSpanInTheOtherCalendar)
{
    const struct {
        const char *what;
        bool hijri;
        int year, month;
        QString subtitle;
    } cases[] = {
        {"within one Hijri month", false, 2025, 2, u"2–29 Shaban 1446 AH"_s},
        {"two Hijri months", false, 2026, 3, u"12 Ramadan – 12 Shawwal 1447 AH"_s},
        {"two Hijri years", false, 2026, 6, u"15 Dhul-Hijjah 1447 – 15 Muharram 1448 AH"_s},
        {"within one Gregorian month", true, 1446, 9, u"Mar 2025"_s},
        {"two Gregorian months", true, 1447, 9, u"Feb 2026 – Mar 2026"_s},
        {"two Gregorian years", true, 1447, 7, u"Dec 2025 – Jan 2026"_s},
    };
    // The subtitle gives the span of the shown month in the other calendar. Within one Hijri month
    // it gives a day range; across months or years each end is written. The Hijri year appears
    // once when both ends share it, while the Gregorian ends always carry their year.
    for (const auto &c : cases) {
        const auto calendar = openedAt(utc(2026, 3, 1, 12));
        calendar->setUseHijriGrid(c.hijri);
        // Hijri cases open at the first instant of the month given by monthStart. Gregorian cases
        // use noon on the 10th.
        const QDateTime inMonth
            = c.hijri ? *LocalHijri::monthStart(c.year, c.month, std::nullopt, utc(2026, 3, 1, 12), 0)
                      : utc(c.year, c.month, 10, 12);
        calendar->showMonth(inMonth, c.hijri);
        EXPECT_EQ(calendar->subtitleText(), c.subtitle) << c.what;
    }
}

TEST_F(IslamicCalendarTest, GridLeavesWeekdayBlanksAndKeepsFiveOrSixRows)
{
    const struct {
        int year, month, blanks, rows;
    } cases[] = {
        {2026, 2, 0, 5}, // 28 days from Sunday: four full weeks and a blank fifth
        {2026, 8, 6, 6}, // 31 days from Saturday
        {2026, 5, 5, 6}, // 31 days from Friday
        {2026, 4, 3, 5}, // 30 days from Wednesday
    };
    // Blanks count the weekdays before the 1st in a Sunday-first week. The rows hold blanks plus
    // days, at least five: 6 + 31 = 37 needs 6 rows, 3 + 30 = 33 needs 5, and 0 + 28 = 28 fills 4
    // but is kept at 5.
    for (const auto &c : cases) {
        const auto calendar = openedAt(utc(c.year, c.month, 1, 12));
        EXPECT_EQ(calendar->leadingBlanks(), c.blanks) << c.month;
        EXPECT_EQ(calendar->rowCount(), c.rows) << c.month;
        const QList<IslamicCalendar::Position> positions = calendar->positions();
        ASSERT_EQ(positions.size(), c.rows * 7) << c.month;
        const qsizetype days = QDate(c.year, c.month, 1).daysInMonth();
        // Positions after the blanks are numbered from 1 up to the month's length. All others are
        // blank, trailing ones included.
        for (qsizetype i = 0; i < positions.size(); ++i) {
            const bool day = i >= c.blanks && i < c.blanks + days;
            EXPECT_EQ(positions[i].blank, !day) << c.month << " #" << i;
            if (day) {
                EXPECT_EQ(positions[i].number, QString::number(i - c.blanks + 1));
            }
        }
    }
}

TEST_F(IslamicCalendarTest, HijriMonthsOf29And30DaysFillTheirDaysWithoutGaps)
{
    for (const int month : {8, 9}) { // Shaban 1447 has 29 days, Ramadan 30
        const auto calendar = openedAt(utc(2026, 3, 1, 12));
        calendar->setUseHijriGrid(true);
        calendar->showMonth(*LocalHijri::monthStart(1447, month, std::nullopt, utc(2026, 3, 1, 12), 0),
                            true);
        const QList<IslamicCalendar::Position> positions = calendar->positions();
        const qsizetype first = calendar->leadingBlanks();
        const qsizetype length = calendar->cells().size();
        // cells() holds only the month's own days, so its size is the month's length.
        EXPECT_EQ(length, month == 8 ? 29 : 30);
        for (qsizetype i = 0; i < positions.size(); ++i) {
            const bool day = i >= first && i < first + length;
            EXPECT_EQ(positions[i].blank, !day) << i;
            if (day) {
                EXPECT_EQ(positions[i].number, QString::number(i - first + 1)) << i;
            }
        }
    }
}

TEST_F(IslamicCalendarTest, TodayIsGoldWithoutStrokeAndASelectedDayIsPaleGoldWithIt)
{
    const auto calendar = openedAt(utc(2026, 3, 10, 12));
    // 10 March 2026 is today and is selected on opening. The 12th and 20th are other days of the
    // same page.
    const qsizetype today = positionOf(*calendar, QDate(2026, 3, 10));
    const qsizetype other = positionOf(*calendar, QDate(2026, 3, 12));
    const qsizetype plain = positionOf(*calendar, QDate(2026, 3, 20));
    // Today fills gold with no stroke. A selected other day fills gold at 0.55 alpha with a gold
    // stroke. Both write the number in the background colour and the caption in that colour at
    // 0.72 alpha.
    QColor paleGold = Theme::gold();
    paleGold.setAlphaF(0.55);
    QColor dimBg = Theme::bg();
    dimBg.setAlphaF(0.72);

    QList<IslamicCalendar::Position> positions = calendar->positions();
    EXPECT_TRUE(positions[today].isToday && positions[today].isSelected);
    EXPECT_EQ(positions[today].fill, Theme::gold());
    EXPECT_EQ(positions[today].stroke.alpha(), 0);
    EXPECT_EQ(positions[today].numberColor, Theme::bg());
    EXPECT_EQ(positions[today].captionColor, dimBg);

    // Selecting another day takes the selection from today, but today keeps its gold fill and gets
    // no stroke.
    calendar->selectPosition(other);
    positions = calendar->positions();
    EXPECT_TRUE(positions[other].isSelected && !positions[other].isToday);
    EXPECT_EQ(positions[other].fill, paleGold);
    EXPECT_EQ(positions[other].stroke, Theme::gold());
    EXPECT_EQ(positions[other].numberColor, Theme::bg());
    EXPECT_EQ(positions[other].captionColor, dimBg);
    EXPECT_FALSE(positions[today].isSelected);
    EXPECT_EQ(positions[today].fill, Theme::gold()) << "today stays gold";
    EXPECT_EQ(positions[today].stroke.alpha(), 0);

    // A plain day fills with panelHi, writes its number in white and its caption muted, with no
    // stroke.
    EXPECT_EQ(positions[plain].fill, Theme::panelHi());
    EXPECT_EQ(positions[plain].stroke.alpha(), 0);
    EXPECT_EQ(positions[plain].numberColor, QColor(Qt::white));
    EXPECT_EQ(positions[plain].captionColor, Theme::textMuted());

    // A blank takes no selection (March 2026 ends on a Tuesday).
    ASSERT_TRUE(calendar->positions()[34].blank);
    // A blank, a negative and an out-of-range position are all ignored, so the 12th stays
    // selected.
    calendar->selectPosition(34);
    calendar->selectPosition(-3);
    calendar->selectPosition(1000);
    EXPECT_TRUE(calendar->positions()[other].isSelected);
}

TEST_F(IslamicCalendarTest, CaptionsUseShortHijriNamesAndTheCardTheFullOnes)
{
    const auto calendar = openedAt(utc(2026, 4, 2, 12));
    const qsizetype first = positionOf(*calendar, QDate(2026, 4, 18));
    // Grid captions use the short Hijri names, such as Dhul-Qadah or Rabi I. The detail card uses
    // the full name with the year.
    EXPECT_EQ(calendar->positions()[first].caption, u"1 Dhul-Qadah"_s);
    calendar->selectPosition(first);
    EXPECT_EQ(calendar->detailHijriText(), u"1 Dhu al-Qadah 1447 AH"_s);
    EXPECT_EQ(calendar->detailGregorianText(), u"Saturday, 18 April 2026"_s);

    calendar->showMonth(utc(2025, 9, 10, 12), false);
    const qsizetype rabi = positionOf(*calendar, QDate(2025, 9, 10));
    EXPECT_TRUE(calendar->positions()[rabi].caption.endsWith(u" Rabi I"_s));
    calendar->selectPosition(rabi);
    EXPECT_TRUE(calendar->detailHijriText().endsWith(u" Rabi al-Awwal 1447 AH"_s));

    // The Hijri grid's captions are the Gregorian day and short month.
    calendar->setUseHijriGrid(true);
    const auto cell = calendar->selectedCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(calendar->positions()[positionOf(*calendar, QDate(2025, 9, 10))].caption,
              u"10 Sep"_s);
    // In the Hijri grid the number is the Hijri day and the caption is the Gregorian day with its
    // short month.
    EXPECT_EQ(calendar->positions()[positionOf(*calendar, QDate(2025, 9, 10))].number,
              QString::number(cell->hijriDay));
}

TEST_F(IslamicCalendarTest, DayOffsetFromTheOpenerMovesTheMonthsNotYetOver)
{
    const auto calendar = openedAt(utc(2026, 3, 1, 12));
    // Position 0 is 1 March 2026, which is 12 Ramadan without an offset.
    EXPECT_EQ(calendar->positions()[0].caption, u"12 Ramadan"_s);
    // With offset 1, 1 March is 13 Ramadan, so the Hijri grid starts Ramadan on 17 February
    // instead of 18 February.
    calendar->setDayOffset(1);
    EXPECT_EQ(calendar->positions()[0].caption, u"13 Ramadan"_s);
    calendar->setUseHijriGrid(true);
    ASSERT_FALSE(calendar->cells().isEmpty());
    EXPECT_EQ(calendar->cells().first().gregorian, utc(2026, 2, 17, 0));
    // A month that is over keeps its civil days.
    calendar->showMonth(utc(2026, 1, 25, 12), true);
    EXPECT_EQ(calendar->titleText(), u"Shaban 1447 AH"_s);
    // Shaban 1447 is over on 1 March. It keeps its start on 20 January, 29 days before 18
    // February, with no offset applied.
    EXPECT_EQ(calendar->cells().first().gregorian, utc(2026, 1, 20, 0));
}

TEST_F(IslamicCalendarTest, TodayMovesAtThePlacesMidnightAndTheMonthStays)
{
    // 20:00 UTC on the 10th is 23:00 in Makkah, still the 10th.
    const auto calendar = openedAt(utc(2026, 3, 10, 20), makkahHours);
    EXPECT_TRUE(calendar->positions()[positionOf(*calendar, QDate(2026, 3, 10))].isToday);
    calendar->shiftMonth(1);
    // 20:59 UTC is still the 10th at the place. Setting the moment leaves the shown month
    // unchanged.
    calendar->setNow(utc(2026, 3, 10, 20, 59));
    EXPECT_EQ(calendar->gm(), 4) << "a new moment keeps the shown month";
    calendar->shiftMonth(-1);
    calendar->setNow(utc(2026, 3, 10, 21, 0)); // midnight in Makkah
    const QList<IslamicCalendar::Position> positions = calendar->positions();
    EXPECT_FALSE(positions[positionOf(*calendar, QDate(2026, 3, 10))].isToday);
    EXPECT_TRUE(positions[positionOf(*calendar, QDate(2026, 3, 11))].isToday);
    // Only one position can be today.
    EXPECT_EQ(std::count_if(positions.cbegin(), positions.cend(),
                            [](const auto &p) { return p.isToday; }),
              1);
}

TEST_F(IslamicCalendarTest, NoMomentMeansTheClocksAndAMomentBeyondReachGivesAnEmptyPage)
{
    // The clock is set before opening with an invalid moment, and the calendar takes now from the
    // clock.
    clock.set(utc(2026, 3, 14, 16));
    const auto calendar = openedAt(QDateTime());
    EXPECT_EQ(calendar->now(), utc(2026, 3, 14, 16));
    EXPECT_EQ(calendar->titleText(), u"March 2026"_s);

    // A moment beyond what can be placed leaves no cells, no selection and empty texts. The grid
    // still holds 35 positions, all of them blank, and the title still names a month.
    const auto lost
        = openedAt(QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::max() / 2, Qt::UTC));
    EXPECT_TRUE(lost->cells().isEmpty());
    EXPECT_EQ(lost->subtitleText(), QString());
    EXPECT_FALSE(lost->selectedCell());
    EXPECT_EQ(lost->detailHijriText(), QString());
    const QList<IslamicCalendar::Position> positions = lost->positions();
    EXPECT_EQ(positions.size(), 35);
    EXPECT_TRUE(
        std::all_of(positions.cbegin(), positions.cend(), [](const auto &p) { return p.blank; }));
    EXPECT_FALSE(lost->titleText().isEmpty()) << "the title still names the month";
}

TEST_F(IslamicCalendarTest, DaysModelChangesInStepAndResetsOnlyWhenItsSizeChanges)
{
    const auto calendar = openedAt(utc(2026, 3, 10, 12));
    CalendarDayListModel days;
    // The tester checks every change below against the model contract and fails at once on any
    // violation.
    QAbstractItemModelTester tester(&days, QAbstractItemModelTester::FailureReportingMode::Fatal);
    days.setPositions(calendar->positions());
    ASSERT_EQ(days.rowCount(), 35);
    EXPECT_EQ(days.data(days.index(0), CalendarDayListModel::NumberRole).toString(), u"1"_s);
    EXPECT_EQ(days.data(days.index(0), CalendarDayListModel::BlankRole).toBool(), false);
    EXPECT_EQ(days.data(days.index(34), CalendarDayListModel::BlankRole).toBool(), true);
    EXPECT_EQ(days.roleNames().value(CalendarDayListModel::FillRole), "fill");

    QSignalSpy reset(&days, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&days, &QAbstractItemModel::dataChanged);
    // Selecting another day changes two rows of a grid of the same size. The model reports each of
    // them through dataChanged and does not reset.
    calendar->selectPosition(positionOf(*calendar, QDate(2026, 3, 12)));
    days.setPositions(calendar->positions());
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(changed.count(), 2) << "the old and the new selected day";

    // May 2026 needs 42 positions instead of 35. The size change resets the model.
    calendar->shiftMonth(2); // May 2026 from Friday: six rows
    days.setPositions(calendar->positions());
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(days.rowCount(), 42);
    // Index 42 lies past the last row, so its data is invalid.
    EXPECT_FALSE(days.data(days.index(42), CalendarDayListModel::NumberRole).isValid());
}
