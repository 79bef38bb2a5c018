/*
 * Tests LocalMoon::info, which turns an instant into a Moon record. The record holds the age in
 * the cycle rounded to a tenth of a day, the phase key and label, the illumination percentage, the
 * waxing flag, the distance from a fourteen-term series, the month's named moon, and the next
 * lunar and solar eclipses. Texts come from the label map passed in and fall back to English. An
 * optional time zone picks the month used for the named moon, while eclipse lookup goes by the UTC
 * day.
 */
#include "local/LocalMoon.h"

#include "model/LocalLabels.h"
#include "support/Times.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Uses the English labels and the default zone, which these tests expect to be UTC.
Moon moonAt(const QDateTime &at)
{
    return LocalMoon::info(at, LocalLabels::en());
}

} // namespace

// Each case fixes an instant and every value info must report. Ages 14.0 and 14.8 both read as
// full_moon, but the first is still waxing at 99 percent, while the second is waning at 100.
TEST(Moon, MatchesTheKnownMoments)
{
    struct Case {
        QDateTime at;
        double ageDays;
        const char *phase;
        const char *phaseName;
        qint64 illuminationPct;
        bool waxing;
    };
    for (const Case &c : {
             // One minute after the reference new moon.
             Case{utc(2000, 1, 6, 14, 25), 0.0, "new_moon", "New Moon", 0, true},
             // Just past the middle of the cycle.
             Case{utc(2000, 1, 21, 10, 0), 14.8, "full_moon", "Full Moon", 100, false},
             // Julian Day 2451545.0, a date before the reference.
             Case{utc(2000, 1, 1, 12, 0), 24.4, "waning_crescent", "Waning Crescent", 27, false},
             Case{utc(2026, 3, 3, 0, 0), 14.0, "full_moon", "Full Moon", 99, true},
         }) {
        const Moon moon = moonAt(c.at);
        const std::string when = c.at.toString(Qt::ISODate).toStdString();
        EXPECT_DOUBLE_EQ(moon.ageDays, c.ageDays) << when;
        EXPECT_EQ(moon.phase, c.phase) << when;
        EXPECT_EQ(moon.phaseName, c.phaseName) << when;
        EXPECT_EQ(moon.illuminationPct, c.illuminationPct) << when;
        EXPECT_EQ(moon.waxing, c.waxing) << when;
        // The cycle length is reported as whole days, 29, for each case here.
        EXPECT_EQ(moon.cycleDays, 29) << when;
    }
}

// An age of 29.3 days lies past fifteen sixteenths of the cycle, so the phase key is back to
// new_moon while waxing stays false.
TEST(Moon, LastSixteenthOfTheCycleIsANewMoonThatIsWaning)
{
    // 29.3 days after the reference new moon of 2000-01-06 14:24 UTC.
    const QDateTime late = utc(2000, 1, 6, 14, 24).addSecs(qint64(29.3 * 86400));
    const Moon moon = moonAt(late);
    EXPECT_EQ(moon.phase, "new_moon");
    EXPECT_FALSE(moon.waxing);
    EXPECT_DOUBLE_EQ(moon.ageDays, 29.3);
}

// The loop steps by 86400 + 3671 = 90071 s, about 1.0425 days, over ten years on both sides of the
// reference. Each age must stay within 0–29.5 and carry exactly one decimal.
TEST(Moon, AgeStaysWithinTheCycleWithOneDecimalBeforeAndAfterTheReference)
{
    double previousAge = -1;
    for (QDateTime at = utc(1995, 1, 1, 6); at < utc(2005, 1, 1); at = at.addSecs(86400 + 3671)) {
        const Moon moon = moonAt(at);
        ASSERT_GE(moon.ageDays, 0.0);
        ASSERT_LE(moon.ageDays, 29.5);
        EXPECT_DOUBLE_EQ(moon.ageDays * 10, std::round(moon.ageDays * 10));
        // A falling age means a new cycle started, so only rising steps are checked against the
        // expected 1.04 ± 0.11 days per step.
        if (previousAge >= 0 && moon.ageDays > previousAge) {
            EXPECT_NEAR(moon.ageDays - previousAge, 1.04, 0.11) << at.toString().toStdString();
        }
        previousAge = moon.ageDays;
        EXPECT_EQ(moon.cycleDays, 29);
        EXPECT_GE(moon.illuminationPct, 0);
        EXPECT_LE(moon.illuminationPct, 100);
    }
}

TEST(Moon, DistanceFollowsTheLunarSeries)
{
    // Worked example of the lunar theory: 368409.7 km on 1992-04-12 0h; the
    // fourteen leading terms come within a few kilometres.
    EXPECT_NEAR(double(*moonAt(utc(1992, 4, 12)).distanceKm), 368409.7, 20);
    // Each midnight of a whole year must fall between 355000 and 407500 km, so a sum that drifts
    // out of the moon's range fails.
    for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(1)) {
        const qint64 km = *moonAt(QDateTime(day, QTime(0, 0), Qt::UTC)).distanceKm;
        EXPECT_GT(km, 355000) << day.toString().toStdString();
        EXPECT_LT(km, 407500) << day.toString().toStdString();
    }
}

TEST(Moon, DistanceIsTheFourteenTermSeriesToTheKilometre)
{
    // Worked out apart from this code from the fourteen terms, so that one mistyped multiplier
    // or coefficient shows even where the sum stays within the moon's range.
    struct Case {
        QDateTime at;
        qint64 km;
    };
    // The first row is the instant of the worked example above. The series gives 368413 km there,
    // 3.3 km from 368409.7.
    for (const Case &c : {Case{utc(1992, 4, 12), 368413}, Case{utc(2000, 1, 1, 12), 402484},
                          Case{utc(2026, 1, 1), 360985}, Case{utc(2026, 3, 3), 380666},
                          Case{utc(2026, 7, 1), 403823}, Case{utc(2030, 12, 9, 18), 406197}})
        EXPECT_EQ(*moonAt(c.at).distanceKm, c.km) << c.at.toString(Qt::ISODate).toStdString();
}

// The phase name is looked up under the phase key and the moon name under nameKey. Each falls back
// to English when the map lacks that key, so a map holding only unrelated keys acts like an empty
// one.
TEST(Moon, TextsComeFromTheLabelsElseInEnglish)
{
    const QDateTime october = utc(2026, 10, 1, 12); // waning gibbous
    Moon moon = LocalMoon::info(october, {});
    EXPECT_EQ(moon.phase, "waning_gibbous");
    EXPECT_EQ(moon.phaseName, "Waning Gibbous");
    EXPECT_EQ(moon.name, "Hunter's Moon");
    EXPECT_EQ(moon.nameKey, "moon_hunter");

    moon = LocalMoon::info(october, {{"waning_gibbous", "Gibbeuse décroissante"},
                                     {"moon_hunter", "Lune du chasseur"}});
    EXPECT_EQ(moon.phaseName, "Gibbeuse décroissante");
    EXPECT_EQ(moon.name, "Lune du chasseur");

    moon = LocalMoon::info(october, {{"fajr", "الفجر"}});
    EXPECT_EQ(moon.phaseName, "Waning Gibbous") << "a table without the key";
    EXPECT_EQ(moon.name, "Hunter's Moon");
}

// Each instant is mid-month at noon UTC, far from a month boundary, so each month's key and
// English name are tested without any zone effect.
TEST(Moon, EveryMonthHasItsNamedMoon)
{
    const char *keys[] = {"moon_wolf",    "moon_snow",       "moon_worm",   "moon_pink",
                          "moon_flower",  "moon_strawberry", "moon_buck",   "moon_sturgeon",
                          "moon_harvest", "moon_hunter",     "moon_beaver", "moon_cold"};
    const char *names[] = {"Wolf Moon",    "Snow Moon",       "Worm Moon",   "Pink Moon",
                           "Flower Moon",  "Strawberry Moon", "Buck Moon",   "Sturgeon Moon",
                           "Harvest Moon", "Hunter's Moon",   "Beaver Moon", "Cold Moon"};
    for (int month = 1; month <= 12; ++month) {
        const Moon moon = LocalMoon::info(utc(2026, month, 15, 12), {});
        EXPECT_EQ(moon.nameKey, keys[month - 1]);
        EXPECT_EQ(moon.name, names[month - 1]);
    }
}

// The named moon follows the month in the given zone. 02:00 UTC is 21:00 of the previous evening
// at −5 h, still August, which gives the sturgeon key; under UTC, or the default zone, it is
// September, which gives the harvest key.
TEST(Moon, MonthFollowsTheDeviceZoneWhileEclipsesFollowTheUtcDay)
{
    const QTimeZone fiveWest(-5 * 3600);
    // 21:00 on 31 August west of UTC is already 1 September at UTC.
    const QDateTime lastEveningOfAugust = utc(2026, 9, 1, 2);
    EXPECT_EQ(LocalMoon::info(lastEveningOfAugust, {}, fiveWest).nameKey, "moon_sturgeon");
    EXPECT_EQ(LocalMoon::info(lastEveningOfAugust, {}, QTimeZone::utc()).nameKey, "moon_harvest");
    EXPECT_EQ(LocalMoon::info(lastEveningOfAugust, {}).nameKey, "moon_harvest")
        << "tests run with the device zone at UTC";

    // 21:00 on the eclipse day west of UTC: the search has moved on to the next one.
    const Moon moon = LocalMoon::info(utc(2026, 8, 29, 2), {}, fiveWest);
    EXPECT_EQ(moon.nextEclipse->date, "2027-02-20");
    EXPECT_EQ(LocalMoon::info(utc(2026, 8, 28, 23, 59), {}, fiveWest).nextEclipse->date,
              "2026-08-28");
}

// An eclipse on the instant's own UTC day still counts as next, up to 23:59. From the following
// day the search moves on, and once the lists run out the optional is empty: lunar after the
// December 2030 entry, solar after the November 2030 one.
TEST(Moon, NextEclipseCountsTheSameUtcDay)
{
    struct Case {
        QDateTime at;
        std::optional<Eclipse> lunar;
        std::optional<Eclipse> solar;
    };
    const Eclipse march2026{"2026-03-03", "Total", "Asia, Australia, Americas"};
    for (const Case &c : {
             Case{utc(2026, 1, 1), march2026, Eclipse{"2026-02-17", "Annular", "Antarctica"}},
             Case{utc(2026, 3, 3), march2026,
                  Eclipse{"2026-08-12", "Total", "Greenland, Iceland, Spain"}},
             Case{utc(2026, 3, 3, 23, 59), march2026,
                  Eclipse{"2026-08-12", "Total", "Greenland, Iceland, Spain"}},
             Case{utc(2029, 12, 20, 12), Eclipse{"2029-12-20", "Total", "Americas, Europe, Africa"},
                  Eclipse{"2030-06-01", "Annular",
                          "Europe, North Africa, Middle East, Asia, Arctic, Alaska"}},
             Case{utc(2029, 12, 21),
                  Eclipse{"2030-06-15", "Partial", "Europe, Africa, Asia, Australia"},
                  Eclipse{"2030-06-01", "Annular",
                          "Europe, North Africa, Middle East, Asia, Arctic, Alaska"}},
             Case{utc(2030, 11, 25, 23),
                  Eclipse{"2030-12-09", "Penumbral", "Americas, Europe, Africa, Asia"},
                  Eclipse{"2030-11-25", "Total", "Southern Africa, Australia"}},
             Case{utc(2030, 11, 26),
                  Eclipse{"2030-12-09", "Penumbral", "Americas, Europe, Africa, Asia"},
                  std::nullopt},
             Case{utc(2030, 12, 10), std::nullopt, std::nullopt},
             Case{utc(2045, 1, 1), std::nullopt, std::nullopt},
         }) {
        const Moon moon = moonAt(c.at);
        const std::string when = c.at.toString(Qt::ISODate).toStdString();
        // Presence is asserted before the fields are read, so a missing eclipse stops the test
        // instead of being dereferenced.
        ASSERT_EQ(moon.nextEclipse.has_value(), c.lunar.has_value()) << when;
        ASSERT_EQ(moon.nextSolarEclipse.has_value(), c.solar.has_value()) << when;
        if (c.lunar) {
            EXPECT_EQ(moon.nextEclipse->date, c.lunar->date) << when;
            EXPECT_EQ(moon.nextEclipse->type, c.lunar->type) << when;
            EXPECT_EQ(moon.nextEclipse->region, c.lunar->region) << when;
        }
        if (c.solar) {
            EXPECT_EQ(moon.nextSolarEclipse->date, c.solar->date) << when;
            EXPECT_EQ(moon.nextSolarEclipse->type, c.solar->type) << when;
            EXPECT_EQ(moon.nextSolarEclipse->region, c.solar->region) << when;
        }
    }
}

TEST(Moon, NoEclipseSeasonIsLeftOutOfTheLists)
{
    // Eclipses come in seasons about six months apart, so while the lists
    // last the next one is never further away than that.
    for (QDate day(2026, 1, 1); day <= QDate(2030, 11, 25); day = day.addDays(1)) {
        const Moon moon = moonAt(QDateTime(day, QTime(12, 0), Qt::UTC));
        const QDate solar = QDate::fromString(moon.nextSolarEclipse->date, Qt::ISODate);
        ASSERT_GE(solar, day);
        // Two hundred days covers the roughly six-month gap between eclipse seasons with some
        // margin.
        EXPECT_LE(day.daysTo(solar), 200) << day.toString(Qt::ISODate).toStdString();
        if (day <= QDate(2030, 12, 9)) {
            const QDate lunar = QDate::fromString(moon.nextEclipse->date, Qt::ISODate);
            ASSERT_GE(lunar, day);
            EXPECT_LE(day.daysTo(lunar), 200) << day.toString(Qt::ISODate).toStdString();
        }
    }
}
