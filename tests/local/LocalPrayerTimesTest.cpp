/*
 * Checks LocalPrayerTimes through its two entry points: the text times for a moment at a place,
 * and the fractional clock hours from a Calculator for a year, month and day. The helpers timesAt
 * and hoursAt wrap those calls at elevation 0. Texts are "HH:MM" or the placeholder "--:--", and
 * hours are in [0, 24) or NaN. The exact hours, computed apart from this code, pin down the method
 * table, the asr factor, the maghrib angles, the Makkah isha interval and the high-latitude night
 * shares. Other tests cover rounding, how the civil day is chosen from the offset, elevation, and
 * offsets or dates that are no sensible number.
 */
#include "local/LocalPrayerTimes.h"
#include "support/Times.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

namespace {

// Order of the expected arrays and texts below. The returned maps themselves iterate
// alphabetically, as the keys() checks further down show.
const QStringList prayerKeys{"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"};
// The last entry is a name no rule has, so every loop over these rules also covers an unknown
// rule.
const QStringList highLatRules{"none", "seventh", "middle", "angle", "anything else"};

// tzOffsetHours is hours ahead of UTC. It may be fractional (Tehran 3.5, 5.75 below), and some
// tests set it to NaN or infinity.
struct Place {
    const char *name;
    double lat;
    double lon;
    double tzOffsetHours;
};

// These are fixed offsets for the test days, not zone rules. Svalbard at 80° N gets polar day and
// polar night.
const Place makkah{"Makkah", 21.4225, 39.8262, 3};
const Place newYork{"New York", 40.71284, -74.00597, -4};
const Place london{"London", 51.5, -0.12, 1};
const Place jakarta{"Jakarta", -6.2, 106.8, 7};
const Place farNorth{"Svalbard", 80.0, 15.0, 1};

// Elevation is always 0. asr 1 and rule "angle" are the defaults that the London midsummer test
// calls "byDefault".
QMap<QString, QString> timesAt(const Place &place, const QDateTime &date, const QString &method,
                               int asr = 1, const QString &highLat = "angle")
{
    return LocalPrayerTimes::times(date, place.lat, place.lon, place.tzOffsetHours, method, asr,
                                   highLat, 0);
}

// The argument order differs from timesAt: the rule comes before asr here. A fresh Calculator is
// built for each call.
QMap<QString, double> hoursAt(const Place &place, QDate date, const QString &method,
                              const QString &highLat = "angle", int asr = 1)
{
    return LocalPrayerTimes::Calculator(method, asr, highLat)
        .times(date.year(), date.month(), date.day(), place.lat, place.lon, place.tzOffsetHours, 0);
}

// Hours reduced to one turn of the clock.
double onClock(double hours)
{
    // For example, -1.5 gives -1.5 + 24 = 22.5, and 25 gives 1. A fajr taken back by a night share
    // can fall before midnight.
    return hours - 24 * std::floor(hours / 24);
}

// Accepts the placeholder, or exactly two hour digits below 24, a colon and two minute digits
// below 60. The digit checks reject texts such as " 9:30" that toInt alone would read.
bool isClockText(const QString &text)
{
    if (text == "--:--")
        return true;
    if (text.size() != 5 || text[2] != u':')
        return false;
    const int hour = text.left(2).toInt();
    const int minute = text.mid(3).toInt();
    return text[0].isDigit() && text[1].isDigit() && text[3].isDigit() && text[4].isDigit()
           && hour < 24 && minute < 60;
}

} // namespace

// expected holds whole-minute texts in prayerKeys order.
struct WholeDay {
    Place place;
    QDate date;
    const char *method;
    QStringList expected; // fajr, sunrise, dhuhr, asr, maghrib, isha
};

class PrayerTimesWholeDay : public ::testing::TestWithParam<WholeDay>
{
};

TEST_P(PrayerTimesWholeDay, GivesTheSixTimesOfThatPlaceAndDay)
{
    const WholeDay &c = GetParam();
    // Any moment of the civil day at the place gives that day.
    for (const QTime localTime : {QTime(0, 0), QTime(12, 0), QTime(23, 59, 59)}) {
        const QDateTime moment
            = QDateTime(c.date, localTime, Qt::UTC).addSecs(-qint64(c.place.tzOffsetHours * 3600));
        const auto times = timesAt(c.place, moment, c.method);
        // There are exactly six keys, so the value lookups below can't pass by returning an empty
        // string for a missing key.
        ASSERT_EQ(times.size(), 6);
        for (int i = 0; i < prayerKeys.size(); ++i)
            EXPECT_EQ(times.value(prayerKeys[i]), c.expected[i])
                << c.place.name << " " << prayerKeys[i].toStdString() << " at "
                << localTime.toString().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, PrayerTimesWholeDay,
    ::testing::Values(WholeDay{makkah,
                               QDate(2026, 3, 1),
                               "Makkah",
                               {"05:25", "06:41", "12:34", "15:54", "18:25", "19:55"}},
                      WholeDay{newYork,
                               QDate(2026, 3, 14),
                               "ISNA",
                               {"05:54", "07:09", "13:06", "16:26", "19:02", "20:17"}}));

TEST(PrayerTimes, CalculatorTakesEachEventFromItsOwnFirstGuessInOnePass)
{
    // Hours worked out apart from this code, step by step: each event from the
    // sun at its own first guess (fajr 5 h, sunrise 6 h, noon 12 h, asr 13 h,
    // evening 18 h), never refined. A shifted guess or a second pass moves
    // these by seconds, which the whole-minute texts often hide.
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    // A half-hour offset checks that fractional offsets go into the hours.
    const Place tehran{"Tehran", 35.7, 51.4, 3.5};
    struct Case {
        Place place;
        QDate date;
        const char *method;
        const char *highLat;
        int asr;
        std::array<double, 6> hours; // fajr, sunrise, dhuhr, asr, maghrib, isha
    };
    // London at midsummer shows the night shares at work. Sunrise 4.718973688 and sunset
    // 21.357855570 give a night of 7.361118118 h. MWL "angle" sets fajr 18/60 of it before sunrise
    // (2.510638253) and isha 17/60 after sunset (23.443505703). Jafari "seventh" gives fajr
    // 3.667385385 and isha 22.409443873, both a seventh from sunset and sunrise, not from the
    // Jafari maghrib.
    const Case cases[] = {
        {makkah,
         QDate(2026, 3, 1),
         "Makkah",
         "angle",
         1,
         {5.422147871, 6.691406009, 12.567161650, 15.905715750, 18.414612714, 19.914612714}},
        {newYork,
         QDate(2026, 3, 14),
         "ISNA",
         "angle",
         1,
         {5.903542148, 7.153391489, 13.102559989, 16.425992511, 19.029724132, 20.281131469}},
        {london,
         QDate(2026, 6, 21),
         "MWL",
         "angle",
         2,
         {2.510638253, 4.718973688, 13.055112900, 18.663932488, 21.357855570, 23.443505703}},
        {london,
         QDate(2026, 6, 21),
         "Jafari",
         "seventh",
         1,
         {3.667385385, 4.718973688, 13.055112900, 17.418484233, 21.828766867, 22.409443873}},
        {tehran,
         QDate(2026, 12, 21),
         "Tehran",
         "middle",
         1,
         {5.667907759, 7.169388799, 12.056528816, 14.612391615, 17.248703415, 18.092383370}},
        {jakarta,
         QDate(2026, 9, 23),
         "Egypt",
         "none",
         1,
         {4.448364022, 5.700085986, 11.770979503, 14.928481694, 17.809951520, 18.927912018}},
        {farNorth,
         QDate(2026, 12, 21),
         "Karachi",
         "none",
         1,
         {8.047488859, none, 11.984032659, none, none, 15.886049812}},
    };
    for (const Case &c : cases) {
        const auto hours = hoursAt(c.place, c.date, c.method, c.highLat, c.asr);
        for (int i = 0; i < prayerKeys.size(); ++i) {
            const double expected = c.hours[size_t(i)];
            const double actual = hours.value(prayerKeys[i]);
            // NaN equals nothing, so an event without a time needs isnan; EXPECT_NEAR would fail
            // on it.
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(actual))
                    << c.place.name << " " << prayerKeys[i].toStdString();
            else
                EXPECT_NEAR(actual, expected, 1e-6)
                    << c.place.name << " " << c.method << " " << prayerKeys[i].toStdString();
        }
    }
}

// The Makkah method sets isha 90 minutes after maghrib (ishaMinutes in the table) instead of using
// an angle. Every high-latitude rule, none and the unknown name must leave that gap alone.
TEST(PrayerTimes, MakkahIshaIsNinetyMinutesAfterMaghribUnderEveryRule)
{
    for (const Place &place : {makkah, london, newYork, jakarta}) {
        for (const QDate date : {QDate(2026, 3, 1), QDate(2026, 6, 21), QDate(2026, 12, 21)}) {
            for (const QString &rule : highLatRules) {
                const auto hours = hoursAt(place, date, "Makkah", rule);
                // Adding 24 before fmod keeps an isha past midnight correct: maghrib 23.2 and isha
                // 0.7 give 0.7 - 23.2 + 24 = 1.5.
                const double gap = std::fmod(hours["isha"] - hours["maghrib"] + 24.0, 24.0);
                EXPECT_NEAR(gap, 1.5, 1e-9) << place.name << " " << rule.toStdString();
            }
        }
    }
    // 18:25 plus 90 minutes is 19:55.
    const auto times = timesAt(makkah, utc(2026, 3, 1, 12), "Makkah", 1, "seventh");
    EXPECT_EQ(times["maghrib"], "18:25");
    EXPECT_EQ(times["isha"], "19:55");
}

TEST(PrayerTimes, TehranAndJafariMaghribComesAfterSunsetOthersAtSunset)
{
    for (const Place &place : {makkah, newYork, jakarta}) {
        const QDate date(2026, 3, 1);
        // MWL has no maghrib angle, so its maghrib serves as sunset for the comparison.
        const double sunset = hoursAt(place, date, "MWL")["maghrib"];
        for (const char *method : {"ISNA", "Egypt", "Makkah", "Karachi"})
            EXPECT_DOUBLE_EQ(hoursAt(place, date, method)["maghrib"], sunset)
                << place.name << " " << method;

        const double tehran = hoursAt(place, date, "Tehran")["maghrib"];
        const double jafari = hoursAt(place, date, "Jafari")["maghrib"];
        // 4.5° and 4° of further descent take some fifteen to twenty-five minutes here.
        EXPECT_GT(jafari - sunset, 10.0 / 60) << place.name;
        EXPECT_LT(tehran - sunset, 40.0 / 60) << place.name;
        // Tehran waits for 4.5° of descent against Jafari's 4°, so its maghrib is the later one.
        EXPECT_GT(tehran, jafari) << place.name;
    }
}

TEST(PrayerTimes, UnknownMethodComputesWithMuslimWorldLeague)
{
    const auto mwl = timesAt(london, utc(2026, 3, 1, 12), "MWL");
    // The match is exact: a lower-case name, a trailing space or an unlisted name all fall back to
    // MWL.
    for (const char *method : {"", "mwl", "Umm al-Qura", "ISNA "}) {
        EXPECT_EQ(timesAt(london, utc(2026, 3, 1, 12), method), mwl) << '"' << method << '"';
        EXPECT_EQ(LocalPrayerTimes::Calculator(method, 1, "angle").methodKey, "MWL");
    }
    // This guards the loop above from passing because every method gave the same times.
    EXPECT_NE(timesAt(london, utc(2026, 3, 1, 12), "ISNA"), mwl) << "a known key is used";
}

// Only Makkah has ishaMinutes (its isha angle is 0), and only Tehran and Jafari have a maghrib
// angle.
TEST(PrayerTimes, MethodTableHasTheSevenMethods)
{
    struct Row {
        const char *key;
        const char *name;
        double fajr;
        double isha;
        std::optional<double> ishaMinutes;
        std::optional<double> maghribAngle;
    };
    const Row rows[] = {
        {"MWL", "Muslim World League", 18, 17, std::nullopt, std::nullopt},
        {"ISNA", "Islamic Society of N. America", 15, 15, std::nullopt, std::nullopt},
        {"Egypt", "Egyptian General Authority", 19.5, 17.5, std::nullopt, std::nullopt},
        {"Makkah", "Umm al-Qura, Makkah", 18.5, 0, 90, std::nullopt},
        {"Karachi", "Univ. of Islamic Sciences, Karachi", 18, 18, std::nullopt, std::nullopt},
        {"Tehran", "Inst. of Geophysics, Tehran", 17.7, 14, std::nullopt, 4.5},
        {"Jafari", "Shia Ithna-Ashari", 16, 14, std::nullopt, 4.0},
    };
    const auto &methods = LocalPrayerTimes::methods();
    // There are exactly seven methods, so an extra entry fails even if every listed row matches.
    EXPECT_EQ(methods.size(), std::size(rows));
    for (const Row &row : rows) {
        ASSERT_TRUE(methods.contains(row.key)) << row.key;
        const LocalPrayerTimes::MethodAngles &m = methods[row.key];
        EXPECT_EQ(m.name, row.name) << row.key;
        EXPECT_EQ(m.fajr, row.fajr) << row.key;
        EXPECT_EQ(m.isha, row.isha) << row.key;
        EXPECT_EQ(m.ishaMinutes, row.ishaMinutes) << row.key;
        EXPECT_EQ(m.maghribAngle, row.maghribAngle) << row.key;
    }
}

TEST(PrayerTimes, AsrFactorTwoGivesALaterAsr)
{
    for (const Place &place : {makkah, newYork, london, jakarta}) {
        for (const QDate date : {QDate(2026, 3, 1), QDate(2026, 6, 21), QDate(2026, 12, 21)}) {
            const double standard = hoursAt(place, date, "MWL", "angle", 1)["asr"];
            const double hanafi = hoursAt(place, date, "MWL", "angle", 2)["asr"];
            // A factor of 2 waits for a longer shadow, so asr comes more than 15 minutes later at
            // every place and season tried.
            EXPECT_GT(hanafi - standard, 0.25) << place.name;
        }
    }
}

TEST(PrayerTimes, DhuhrIsOneMinuteAfterSolarNoonAndAlwaysHasATime)
{
    // Sunrise and sunset lie almost symmetric about solar noon.
    for (const Place &place : {makkah, newYork, london, jakarta}) {
        for (const QDate date : {QDate(2026, 3, 1), QDate(2026, 6, 21), QDate(2026, 12, 21)}) {
            const auto hours = hoursAt(place, date, "MWL");
            const double noon = (hours["sunrise"] + hours["maghrib"]) / 2;
            // Dhuhr must sit one minute after the sunrise-sunset midpoint, within half a minute.
            EXPECT_NEAR((hours["dhuhr"] - noon) * 60, 1.0, 0.5) << place.name;
        }
    }
    // At 80° N, dhuhr keeps a time both under the midnight sun and in the polar night.
    for (const QDate date : {QDate(2026, 6, 21), QDate(2026, 12, 21)})
        EXPECT_NE(timesAt(farNorth, QDateTime(date, QTime(12, 0), Qt::UTC), "MWL")["dhuhr"],
                  "--:--");
}

// The night shares need both sunrise and sunset. Without them no rule, the unknown one included,
// changes anything from "none".
TEST(PrayerTimes, WithoutSunriseOrSunsetNoRuleMovesFajrOrIsha)
{
    struct Case {
        QDate date;
        const char *fajr;
        const char *isha;
    };
    // Midsummer: the sun never sets nor sinks 18° down. Midwinter: it never
    // rises, yet sinks deep enough for fajr and isha of their own.
    for (const Case &c : {Case{QDate(2026, 6, 21), "--:--", "--:--"},
                          Case{QDate(2026, 12, 21), nullptr, nullptr}}) {
        // A nullptr expectation means "some real time", because the midwinter fajr and isha are
        // not pinned to a minute.
        const QDateTime date(c.date, QTime(12, 0), Qt::UTC);
        const auto unadjusted = timesAt(farNorth, date, "MWL", 1, "none");
        EXPECT_EQ(unadjusted["sunrise"], "--:--");
        EXPECT_EQ(unadjusted["maghrib"], "--:--");
        if (c.fajr) {
            EXPECT_EQ(unadjusted["fajr"], c.fajr);
            EXPECT_EQ(unadjusted["isha"], c.isha);
        } else {
            EXPECT_NE(unadjusted["fajr"], "--:--");
            EXPECT_NE(unadjusted["isha"], "--:--");
        }
        for (const QString &rule : highLatRules)
            EXPECT_EQ(timesAt(farNorth, date, "MWL", 1, rule), unadjusted) << rule.toStdString();
    }
}

// At London midsummer the sun never reaches 18° or 17° below, so fajr and isha lack a time under
// "none".
TEST(PrayerTimes, LondonMidsummerNeedsAHighLatitudeRuleForFajrAndIsha)
{
    const QDateTime date = utc(2026, 6, 21, 12);
    const auto none = timesAt(london, date, "MWL", 1, "none");
    EXPECT_EQ(none["fajr"], "--:--");
    EXPECT_EQ(none["isha"], "--:--");
    EXPECT_NE(none["sunrise"], "--:--");
    EXPECT_NE(none["maghrib"], "--:--");

    const auto byDefault = timesAt(london, date, "MWL");
    EXPECT_NE(byDefault["fajr"], "--:--");
    EXPECT_NE(byDefault["isha"], "--:--");
    // The rule fills in only fajr and isha.
    for (const char *key : {"sunrise", "dhuhr", "asr", "maghrib"})
        EXPECT_EQ(byDefault[key], none[key]) << key << " is never adjusted";
}

TEST(PrayerTimes, HighLatitudeRulesShareOutTheNight)
{
    struct Rule {
        const char *name;
        double fajrShare; // of the night before sunrise
        double ishaShare; // of the night after sunset
    };
    const QDate date(2026, 6, 21);
    const auto plain = hoursAt(london, date, "MWL", "none");
    const double sunrise = plain["sunrise"];
    const double sunset = plain["maghrib"];
    // The night runs from this evening's sunset to the next sunrise, using the same day's times.
    // Adding 24 accounts for sunrise coming earlier on the clock.
    const double night = sunrise - sunset + 24;
    for (const Rule &rule : {Rule{"seventh", 1.0 / 7, 1.0 / 7}, Rule{"middle", 0.5, 0.5},
                             Rule{"angle", 18.0 / 60, 17.0 / 60}, Rule{"", 18.0 / 60, 17.0 / 60}}) {
        const auto hours = hoursAt(london, date, "MWL", rule.name);
        // onClock wraps a share-adjusted fajr or isha that crosses midnight.
        EXPECT_NEAR(hours["fajr"], onClock(sunrise - rule.fajrShare * night), 1e-9) << rule.name;
        EXPECT_NEAR(hours["isha"], onClock(sunset + rule.ishaShare * night), 1e-9) << rule.name;
        EXPECT_EQ(hours["sunrise"], sunrise);
        EXPECT_EQ(hours["maghrib"], sunset);
    }
}

TEST(PrayerTimes, HighLatitudeRuleLeavesTimesThatComeWithinTheirShare)
{
    // In Makkah every dawn and dusk is shorter than any share, so each rule gives the same times
    // as "none".
    for (const QString &rule : highLatRules)
        EXPECT_EQ(timesAt(makkah, utc(2026, 3, 1, 12), "MWL", 1, rule),
                  timesAt(makkah, utc(2026, 3, 1, 12), "MWL", 1, "none"))
            << rule.toStdString();

    // A New York summer dawn is longer than a seventh of the night but
    // shorter than the angle share.
    const QDate date(2026, 6, 21);
    const auto plain = hoursAt(newYork, date, "MWL", "none");
    const double night = plain["sunrise"] - plain["maghrib"] + 24;
    // This assertion makes sure the premise holds before the seventh is expected to move fajr.
    ASSERT_GT(plain["sunrise"] - plain["fajr"], night / 7);
    EXPECT_NEAR(hoursAt(newYork, date, "MWL", "seventh")["fajr"], plain["sunrise"] - night / 7,
                1e-9);
    // The angle share (18/60 of the night) exceeds the real dawn, so fajr stays where the sun puts
    // it.
    EXPECT_EQ(hoursAt(newYork, date, "MWL", "angle")["fajr"], plain["fajr"]);
}

// Times round to the nearest minute, with a half minute going up, and 24 h wraps to 00:00. Each
// case places isha at a chosen clock hour by setting the offset.
TEST(PrayerTimes, RoundsToTheNearestMinuteAndWrapsPastMidnight)
{
    struct Case {
        double clockHours; // where isha should land on the place's clock
        const char *expected;
    };
    const QDate date(2026, 3, 1);
    const Place base{"Makkah at UTC", makkah.lat, makkah.lon, 0};
    const double ishaAtUtc = hoursAt(base, date, "MWL")["isha"];
    // For example, 23:59.5 rounds up to 24:00, which shows as 00:00. An hour of 24.1 is 0.1 h past
    // midnight and shows as 00:06.
    for (const Case &c :
         {Case{23.0 + 59.5 / 60 + 1e-6, "00:00"}, Case{23.99999, "00:00"},
          Case{23.0 + 59.49 / 60, "23:59"}, Case{24.1, "00:06"},
          Case{12.0 + 30.5 / 60 + 1e-6, "12:31"}, Case{12.0 + 30.49 / 60, "12:30"}}) {
        // An offset that moves isha to the wanted time while noon UTC stays on the same day.
        const Place shifted{"shifted", makkah.lat, makkah.lon, c.clockHours - ishaAtUtc};
        // An offset below 12 h keeps the civil day of a noon-UTC moment on the same date, so isha
        // is computed for the day the expected hour came from.
        ASSERT_LT(std::fabs(shifted.tzOffsetHours), 12);
        EXPECT_EQ(timesAt(shifted, QDateTime(date, QTime(12, 0), Qt::UTC), "MWL")["isha"],
                  c.expected)
            << c.clockHours;
    }
}

// The day is the date of moment + offset. For example, +3 at 22:00 UTC is 01:00 the next day,
// +5.75 at 18:15 UTC is exactly midnight and already the next day, and -9.5 at 09:29 UTC is 23:59
// the day before.
TEST(PrayerTimes, DayIsTheCivilDateAtThePlacesOffset)
{
    struct Case {
        double tzOffsetHours;
        QDateTime moment;
        QDate placeDate;
    };
    // Offsets past ±14 h are beyond what a time zone object takes, yet still count.
    for (const Case &c : {Case{3, utc(2026, 3, 1, 22), QDate(2026, 3, 2)},
                          Case{3, utc(2026, 3, 1, 20, 59), QDate(2026, 3, 1)},
                          Case{-4, utc(2026, 3, 2, 3), QDate(2026, 3, 1)},
                          Case{14, utc(2026, 3, 1, 10), QDate(2026, 3, 2)},
                          Case{15, utc(2026, 3, 1, 9, 30), QDate(2026, 3, 2)},
                          Case{-15, utc(2026, 3, 2, 14, 59), QDate(2026, 3, 1)},
                          Case{5.75, utc(2026, 3, 1, 18, 15), QDate(2026, 3, 2)},
                          Case{-9.5, utc(2026, 3, 2, 9, 29), QDate(2026, 3, 1)}}) {
        // London near the equinox: every day's times differ from the next.
        const Place place{"place", london.lat, london.lon, c.tzOffsetHours};
        const QDateTime placeNoon = QDateTime(c.placeDate, QTime(12, 0), Qt::UTC)
                                        .addSecs(-qint64(c.tzOffsetHours * 3600));
        // otherNoon is the neighbouring day on the side where the UTC date differs, so the NE
        // check shows that the wrong day would have been noticed.
        const QDateTime otherNoon = placeNoon.addDays(c.placeDate == c.moment.date() ? 1 : -1);
        const auto times = timesAt(place, c.moment, "MWL");
        EXPECT_EQ(times, timesAt(place, placeNoon, "MWL")) << c.tzOffsetHours;
        EXPECT_NE(times, timesAt(place, otherNoon, "MWL")) << c.tzOffsetHours;
    }
}

// Elevation lowers the visible horizon, so sunrise comes earlier and sunset later. Negative
// elevation counts as sea level, and fajr and dhuhr don't depend on it.
TEST(PrayerTimes, ElevationBringsSunriseEarlierAndSunsetLater)
{
    const auto atSea = LocalPrayerTimes::Calculator("MWL", 1, "angle")
                           .times(2026, 3, 1, makkah.lat, makkah.lon, 3, 0);
    const auto below = LocalPrayerTimes::Calculator("MWL", 1, "angle")
                           .times(2026, 3, 1, makkah.lat, makkah.lon, 3, -50);
    const auto high = LocalPrayerTimes::Calculator("MWL", 1, "angle")
                          .times(2026, 3, 1, makkah.lat, makkah.lon, 3, 1000);
    EXPECT_EQ(below, atSea) << "no elevation below sea level";
    EXPECT_LT(high["sunrise"], atSea["sunrise"]);
    EXPECT_GT(high["maghrib"], atSea["maghrib"]);
    EXPECT_EQ(high["fajr"], atSea["fajr"]);
    EXPECT_EQ(high["dhuhr"], atSea["dhuhr"]);
}

TEST(PrayerTimes, OffsetThatIsNoNumberGivesTextsNotAFailure)
{
    // NaN, infinities and huge offsets must still give the six keys with clock texts or the
    // placeholder.
    for (const double offset : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e20}) {
        const Place place{"odd", makkah.lat, makkah.lon, offset};
        const auto times = timesAt(place, utc(2026, 3, 1, 12), "MWL");
        ASSERT_EQ(times.keys(),
                  QStringList({"asr", "dhuhr", "fajr", "isha", "maghrib", "sunrise"}));
        for (const QString &text : times)
            EXPECT_TRUE(isClockText(text)) << text.toStdString();
    }
    // With a NaN offset, every time is the placeholder.
    const Place place{"no offset", makkah.lat, makkah.lon, std::nan("")};
    for (const QString &text : timesAt(place, utc(2026, 3, 1, 12), "MWL"))
        EXPECT_EQ(text, "--:--");
}

TEST(PrayerTimes, CalculatorTakesAnyYearMonthAndDayWithoutFailing)
{
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    const LocalPrayerTimes::Calculator calculator("MWL", 1, "angle");
    // The extremes of int and out-of-range months and days must not fail. Each hour is NaN or a
    // clock hour in [0, 24).
    for (const int year : {most, least, 0, 2026})
        for (const int month : {most, least, 0, 2, 13})
            for (const int day : {most, least, 0, 1}) {
                const auto hours = calculator.times(year, month, day, london.lat, london.lon, 1, 0);
                ASSERT_EQ(hours.keys(),
                          QStringList({"asr", "dhuhr", "fajr", "isha", "maghrib", "sunrise"}));
                for (const double h : hours)
                    EXPECT_TRUE(std::isnan(h) || (h >= 0 && h < 24))
                        << year << "-" << month << "-" << day << ": " << h;
            }
}

// Every day of a year at each place, Svalbard's polar day and night included, gives valid texts.
TEST(PrayerTimes, EveryTextOfAYearIsAClockTime)
{
    for (const Place &place : {makkah, newYork, london, jakarta, farNorth}) {
        for (QDate date(2026, 1, 1); date.year() == 2026; date = date.addDays(1)) {
            const auto times = timesAt(place, QDateTime(date, QTime(12, 0), Qt::UTC), "MWL");
            for (const QString &text : times)
                ASSERT_TRUE(isClockText(text)) << place.name << " " << text.toStdString();
        }
    }
}
