/*
 * Checks the upcoming-events list and the birthday and Safar smoke checks of the LocalHijri code,
 * using the HijriTest fixture and its setOffset. Each test calls upcomingEvents with a UTC moment,
 * a count, a label map and an optional place. It then compares the returned Event fields against
 * fixed Gregorian dates, day distances, Hijri days and month names. Several tests change the
 * offset between calls, and each result must reflect the offset in force at that call. The smoke
 * tests capture standard output to check that only failed checks print a line.
 */
#include "local/LocalHijriPrivate.h"
#include "model/LocalLabels.h"

#include "HijriTestSupport.h"
#include "support/ScopedEnvironment.h"

#include <QByteArray>

#include <algorithm>

#include <ctime>

using namespace LocalHijri;
using namespace Qt::StringLiterals;

namespace {

// One row of an expected list: the event key, its ISO Gregorian date as text, the whole local days
// from today, and the Hijri day and month name the event falls on.
struct Expected {
    const char *key;
    const char *gregorian;
    qint64 inDays;
    qint64 hijriDay;
    const char *monthName;
};

// Stops at once if the sizes differ, so the loop below never indexes past the list. It then
// compares the events in order, field by field, and tags failures with the case label and a
// one-based position, since i is incremented before the messages are built.
void expectEvents(const QList<Event> &events, std::initializer_list<Expected> expected,
                  const char *what)
{
    ASSERT_EQ(events.size(), qsizetype(expected.size())) << what;
    qsizetype i = 0;
    for (const Expected &e : expected) {
        const Event &event = events[i++];
        EXPECT_EQ(event.key, QLatin1String(e.key)) << what << " #" << i;
        EXPECT_EQ(event.gregorian, QLatin1String(e.gregorian)) << what << " #" << i;
        EXPECT_EQ(event.inDays, e.inDays) << what << " #" << i;
        EXPECT_EQ(event.hijriDay, e.hijriDay) << what << " #" << i;
        EXPECT_EQ(event.hijriMonthName, QLatin1String(e.monthName)) << what << " #" << i;
    }
}

// Compares ISO date strings as text, which matches date order for the fixed-width YYYY-MM-DD form
// used here. Equal neighbours still count as ascending.
bool ascending(const QList<Event> &events)
{
    for (qsizetype i = 1; i < events.size(); ++i) {
        if (events[i - 1].gregorian > events[i].gregorian)
            return false;
    }
    return true;
}

} // namespace

using LocalHijriEvents = HijriTest;

// From 1 March 2026 in Makkah, inDays counts local days, so 1 March to 20 March gives 19 and 1
// March to 26 May gives 86. The list runs past the end of 1447 into Muharram and Rabi al-Awwal of
// 1448.
TEST_F(LocalHijriEvents, SixNearestEventsInDateOrderReachIntoTheNextYear)
{
    const QList<Event> events = upcomingEvents(utc(2026, 3, 1, 9), 6, LocalLabels::en(), makkahLocation);
    expectEvents(events,
                 {
                     {"eid_al_fitr", "2026-03-20", 19, 1, "Shawwal"},
                     {"day_of_arafah", "2026-05-26", 86, 9, "Dhu al-Hijjah"},
                     {"eid_al_adha", "2026-05-27", 87, 10, "Dhu al-Hijjah"},
                     {"islamic_new_year", "2026-06-16", 107, 1, "Muharram"},
                     {"ashura", "2026-06-25", 116, 10, "Muharram"},
                     {"mawlid", "2026-08-25", 177, 12, "Rabi al-Awwal"},
                 },
                 "Makkah, 1 March 2026");
    // Only the first and fourth names are checked; both come from the English labels rather than
    // the keys.
    EXPECT_EQ(events.first().name, u"Eid al-Fitr"_s);
    EXPECT_EQ(events[3].name, u"Islamic New Year"_s);
}

TEST_F(LocalHijriEvents, EventOfTodayStaysWithZeroDaysAndYesterdaysIsGone)
{
    // On the day itself Eid al-Fitr is kept with inDays 0. Arafah is 67 days off: 11 days left in
    // March, 30 in April and 26 in May.
    const QList<Event> onEid = upcomingEvents(utc(2026, 3, 20, 10), 2, LocalLabels::en(), makkahLocation);
    expectEvents(onEid,
                 {{"eid_al_fitr", "2026-03-20", 0, 1, "Shawwal"},
                  {"day_of_arafah", "2026-05-26", 67, 9, "Dhu al-Hijjah"}},
                 "on the day");
    // 22:30 UTC on the 19th is already the 20th in Makkah.
    EXPECT_EQ(upcomingEvents(utc(2026, 3, 19, 22, 30), 1, {}, makkahLocation).first().inDays, 0);

    // One day later Eid al-Fitr has dropped out, and Arafah is one day nearer at 66.
    const QList<Event> after = upcomingEvents(utc(2026, 3, 21, 10), 1, LocalLabels::en(), makkahLocation);
    expectEvents(after, {{"day_of_arafah", "2026-05-26", 66, 9, "Dhu al-Hijjah"}}, "the day after");
}

// A count of 100 exceeds every result, so the size shows how much the three-year search yields. 27
// is nine events in each of 1448, 1449 and 1450. 18 is the same nine in 1448 and 1449 once every
// 1447 event is past. 26 leaves eight events of 1447 still ahead.
TEST_F(LocalHijriEvents, ListDrawsOnThreeHijriYearsBeforeItIsCut)
{
    const struct {
        const char *what;
        QDateTime today;
        qsizetype size;
    } cases[] = {
        {"1 Muharram 1448: 1448 to 1450 whole", utc(2026, 6, 16, 12), 27},
        {"after Eid al-Adha 1447: only 1448 and 1449 remain", utc(2026, 6, 1), 18},
        {"early in 1447: most of it still ahead", utc(2025, 7, 1), 26},
    };
    // Every list must also be in date order and hold no event before today.
    for (const auto &c : cases) {
        const QList<Event> events = upcomingEvents(c.today, 100, LocalLabels::en(), makkahLocation);
        EXPECT_EQ(events.size(), c.size) << c.what;
        EXPECT_TRUE(ascending(events)) << c.what;
        for (const Event &event : events)
            EXPECT_GE(event.inDays, 0) << c.what;
    }
    // From 1 June 2026 the list wraps to 1448, so it opens with the new year and ends with Eid
    // al-Adha 1449 on 5 May 2028.
    const QList<Event> wrap = upcomingEvents(utc(2026, 6, 1), 100, {}, makkahLocation);
    ASSERT_FALSE(wrap.isEmpty());
    EXPECT_EQ(wrap.first().key, u"islamic_new_year"_s);
    EXPECT_EQ(wrap.last().gregorian, u"2028-05-05"_s) << "Eid al-Adha 1449 ends the list";
}

// With offset +1, each event in a month not yet past lands one day earlier than in the first test.
// For example, Eid al-Fitr moves to 19 March, 18 days ahead instead of 19.
TEST_F(LocalHijriEvents, OffsetMovesEventsOfMonthsNotYetPast)
{
    setOffset(1);
    const QList<Event> events = upcomingEvents(utc(2026, 3, 1, 9), 3, LocalLabels::en(), makkahLocation);
    expectEvents(events,
                 {
                     {"eid_al_fitr", "2026-03-19", 18, 1, "Shawwal"},
                     {"day_of_arafah", "2026-05-25", 85, 9, "Dhu al-Hijjah"},
                     {"eid_al_adha", "2026-05-26", 86, 10, "Dhu al-Hijjah"},
                 },
                 "offset +1");
}

TEST_F(LocalHijriEvents, ShownYearNotTheCivilOneStartsTheSearch)
{
    // 15 June 2026 is 29 Dhu al-Hijjah 1447 by the civil reckoning.
    const QDateTime lastDay = utc(2026, 6, 15, 12);
    // Unshifted, 15 June is still 1447, all of whose events are past, so the search over 1447 to
    // 1449 finds only the 18 events of 1448 and 1449.
    EXPECT_EQ(upcomingEvents(lastDay, 100, {}, makkahLocation).size(), 18);
    setOffset(1);
    // With +1 the same day already shows as 1 Muharram 1448, so the search starts one year later
    // and the new year itself is due today.
    const QList<Event> shifted = upcomingEvents(lastDay, 100, {}, makkahLocation);
    EXPECT_EQ(shifted.size(), 27) << "the search covers 1448 to 1450";
    ASSERT_FALSE(shifted.isEmpty());
    EXPECT_EQ(shifted.first().key, u"islamic_new_year"_s);
    EXPECT_EQ(shifted.first().gregorian, u"2026-06-15"_s);
    EXPECT_EQ(shifted.first().inDays, 0);
}

// Event names are looked up by key in the given map, and a missing key leaves the key itself as
// the name. Month names use hmonth_ followed by the month number and fall back to English.
TEST_F(LocalHijriEvents, NamesComeFromTheLabelsOrAreTheKeyItself)
{
    const QMap<QString, QString> arabic{{u"eid_al_adha"_s, u"عيد الأضحى"_s},
                                        {u"hmonth_12"_s, u"ذو الحجة"_s}};
    // From 20 May the next two events are Arafah, which has no label here, and Eid al-Adha, which
    // has one.
    const QList<Event> events = upcomingEvents(utc(2026, 5, 20), 2, arabic, makkahLocation);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].name, u"day_of_arafah"_s) << "no English fallback for event names";
    EXPECT_EQ(events[1].name, u"عيد الأضحى"_s);
    EXPECT_EQ(events[1].hijriMonthName, u"ذو الحجة"_s);

    const QList<Event> bare = upcomingEvents(utc(2026, 6, 20), 1, {}, makkahLocation);
    ASSERT_EQ(bare.size(), 1);
    EXPECT_EQ(bare[0].name, u"ashura"_s);
    EXPECT_EQ(bare[0].hijriMonthName, u"Muharram"_s) << "month names still fall back to English";
}

// Without a place, the device zone decides local dates. At UTC-5 the month start falls on the
// evening of the 19th, so Eid is listed a day sooner and 18 days ahead.
TEST_F(LocalHijriEvents, NoPlaceWritesDatesInTheDeviceZoneFromMonthStartsAtUtc)
{
    // 1 Shawwal 1447 begins at 00:00 UTC on 20 March: 19:00 on the 19th at UTC-5.
    {
        // The zone holds only inside this block; the call after it expects the UTC date again.
        const DeviceZone zone("XST5");
        const QList<Event> west = upcomingEvents(utc(2026, 3, 1, 12), 1, {}, std::nullopt);
        ASSERT_EQ(west.size(), 1);
        EXPECT_EQ(west[0].gregorian, u"2026-03-19"_s);
        EXPECT_EQ(west[0].inDays, 18);
    }
    const QList<Event> atUtc = upcomingEvents(utc(2026, 3, 1, 12), 1, {}, std::nullopt);
    ASSERT_EQ(atUtc.size(), 1);
    EXPECT_EQ(atUtc[0].gregorian, u"2026-03-20"_s);
    EXPECT_EQ(atUtc[0].inDays, 19);
}

TEST_F(LocalHijriEvents, CountOfZeroOrLessGivesNothing)
{
    EXPECT_TRUE(upcomingEvents(utc(2026, 3, 1), 0, LocalLabels::en(), makkahLocation).isEmpty());
    EXPECT_TRUE(upcomingEvents(utc(2026, 3, 1), -4, LocalLabels::en(), makkahLocation).isEmpty());
    // A default-constructed QDateTime is invalid, and it also yields an empty list.
    EXPECT_TRUE(upcomingEvents(QDateTime(), 6, LocalLabels::en(), makkahLocation).isEmpty());
}

TEST_F(LocalHijriEvents, EachEventFallsOnItsDayOfTheHijriMonthPage)
{
    // Day after day, as the clock rebuilds, every listed event must sit on its
    // own day of the month page the calendar shows, whatever the offset.
    const Location newYork{40.71284, -74.00597, -5};
    for (const qint64 offset : {0, 1, -1}) {
        setOffset(offset);
        for (const Location &place : {makkahLocation, newYork}) {
            const FixedZone zone = place.timeZone();
            for (QDateTime today = utc(2025, 12, 1, 20); today < utc(2027, 3, 1);
                 today = today.addSecs(5 * 86'400 + 7 * 3600)) {
                const QDate todayDate = zone.date(today);
                // The event may sit on the page of the shown year or either of the two after it,
                // because the list draws on three Hijri years.
                const int firstYear = displayYMD(today, place, today).year;
                for (const Event &event : upcomingEvents(today, 100, LocalLabels::en(), place)) {
                    const auto row = std::find_if(annual.cbegin(), annual.cend(),
                                                  [&](auto &r) { return r.key == event.key; });
                    ASSERT_NE(row, annual.cend()) << event.key.toStdString();
                    const QDate date = QDate::fromString(event.gregorian, Qt::ISODate);
                    bool onPage = false;
                    for (int year = firstYear; year <= firstYear + 2 && !onPage; ++year) {
                        const QList<MonthCell> page = monthCells(year, row->month, place, today);
                        // Checking the page size first keeps day 30 from indexing into a 29-day
                        // page.
                        onPage = page.size() >= row->day
                                 && zone.date(page[row->day - 1].gregorian) == date;
                    }
                    EXPECT_TRUE(onPage)
                        << event.key.toStdString() << " on " << event.gregorian.toStdString()
                        << ", today " << today.toString(Qt::ISODate).toStdString();
                    // inDays must equal the local-date distance from today to the event's date.
                    EXPECT_EQ(event.inDays, todayDate.daysTo(date));
                }
            }
        }
    }
}

TEST_F(LocalHijriEvents, ListOfTheDayFollowsItsPlaceOffsetAndLabels)
{
    // The dates are kept for the builds of a day; anything that moves them
    // must still move them.
    const auto first = [](const QDateTime &today, const Location &place,
                          const QMap<QString, QString> &labels = {}) {
        // Returns a default Event on an empty list, so a missing event fails the comparison
        // instead of reading an empty list.
        const QList<Event> events = upcomingEvents(today, 1, labels, place);
        return events.isEmpty() ? Event() : events.first();
    };
    // 20:00 and 21:30 UTC on 19 March are on either side of Makkah's midnight.
    EXPECT_EQ(first(utc(2026, 3, 19, 20), makkahLocation).inDays, 1);
    EXPECT_EQ(first(utc(2026, 3, 19, 21, 30), makkahLocation).inDays, 0);
    EXPECT_EQ(first(utc(2026, 3, 19, 21, 30), makkahLocation).gregorian, u"2026-03-20"_s);
    // At UTC-5, 21:30 UTC is 16:30 on the 19th. The month start at 00:00 UTC on the 20th is also
    // the evening of the 19th there.
    EXPECT_EQ(first(utc(2026, 3, 19, 21, 30), Location{0, 0, -5}).gregorian, u"2026-03-19"_s)
        << "the same moment west of UTC, where the month begins a day earlier";

    const QDateTime today = utc(2026, 3, 1, 9);
    EXPECT_EQ(first(today, makkahLocation).gregorian, u"2026-03-20"_s);
    // A change of offset within the same day must change the result at once.
    setOffset(1);
    EXPECT_EQ(first(today, makkahLocation).gregorian, u"2026-03-19"_s) << "a new offset within the day";
    setOffset(0);
    EXPECT_EQ(first(today, makkahLocation).name, u"eid_al_fitr"_s);
    EXPECT_EQ(first(today, makkahLocation, LocalLabels::en()).name, u"Eid al-Fitr"_s);
    EXPECT_EQ(first(today, makkahLocation, {{u"eid_al_fitr"_s, u"عيد الفطر"_s}}).name, u"عيد الفطر"_s);
}

using LocalHijriSmoke = HijriTest;

TEST_F(LocalHijriSmoke, PassesSilentlyWithThePlatformsUmmAlQura)
{
    setOffset(2); // the checks use fully past or civil dates only
    EXPECT_TRUE(verifyBirthday1983());
    EXPECT_TRUE(verifyTodaySafar1448(std::nullopt));
    ::testing::internal::CaptureStdout();
    // With both checks holding, runBirthdaySmoke must print nothing.
    runBirthdaySmoke();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// The check holds for any moment of 13 August 2026 at UTC, up to 23:59:59, and for none outside
// that day. An invalid moment never holds.
TEST_F(LocalHijriSmoke, SafarCheckHoldsOnlyOnTheCivilThirtiethOfSafar)
{
    const struct {
        QDateTime reference;
        bool holds;
    } cases[] = {
        {utc(2026, 8, 13), true},  {utc(2026, 8, 13, 23, 59, 59), true},
        {utc(2026, 8, 14), false}, {utc(2026, 8, 12, 23, 59, 59), false},
        {QDateTime(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(verifyTodaySafar1448(c.reference), c.holds)
            << c.reference.toString(Qt::ISODate).toStdString();
}

TEST_F(LocalHijriSmoke, EachFailedCheckPrintsItsOwnLine)
{
    const std::string birthday
        = "[Sorvane] Hijri smoke FAILED: 27 Feb 1983 != 14 Jumada al-Awwal 1403 AH\n";
    const std::string safar = "[Sorvane] Hijri smoke FAILED: 13 Aug 2026 != 30 Safar 1448 AH\n";
    const struct {
        bool birthdayHolds, safarHolds;
        std::string output;
    } cases[] = {
        {true, true, ""},
        {false, true, birthday},
        {true, false, safar},
        {false, false, birthday + safar},
    };
    for (const auto &c : cases) {
        ::testing::internal::CaptureStdout();
        // reportSmoke prints one fixed line for each failed check, the birthday line first, and
        // prints nothing when both hold.
        reportSmoke(c.birthdayHolds, c.safarHolds);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output);
    }
}
