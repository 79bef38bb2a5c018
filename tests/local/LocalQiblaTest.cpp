/*
 * Checks LocalQibla. compassPoint maps a bearing in degrees to one of 16 words, each covering
 * 22.5° centred on its point, lower edge included, for any number of turns. Non-numbers still give
 * some word. bearing gives the great-circle direction from a latitude and longitude to the Kaaba,
 * kept in [0, 360).
 */
#include "local/LocalQibla.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Listed clockwise from north, so word i is centred on i * 22.5°.
const QStringList words{"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                        "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};

} // namespace

TEST(CompassPoint, GivesTheWordsOfTheSpecialBearings)
{
    struct Case {
        double bearing;
        const char *word;
    };
    // 11.25 is the upper edge of N and so already NNE. 348.75 is the lower edge of N, and -22.5 is
    // the same direction as 337.5 (NNW).
    for (const Case &c :
         {Case{0, "N"}, Case{11.2499, "N"}, Case{11.24, "N"}, Case{11.25, "NNE"},
          Case{348.7499, "NNW"}, Case{348.75, "N"}, Case{354, "N"}, Case{359.99, "N"},
          Case{360, "N"}, Case{-22.5, "NNW"}, Case{-0.0001, "N"}, Case{-360, "N"}, Case{90, "E"},
          Case{180, "S"}, Case{270, "W"}, Case{720 + 45, "NE"}, Case{-90, "W"}})
        EXPECT_EQ(LocalQibla::compassPoint(c.bearing), c.word) << c.bearing;
}

TEST(CompassPoint, EachWordCoversItsCentreUpToTheNextBoundary)
{
    // For i = 1 (NNE) the centre is 22.5: 11.25 and 33.7499 give NNE, and 33.75 gives NE. The
    // index (i + 1) % 16 wraps NNW's upper edge to N.
    for (int i = 0; i < 16; ++i) {
        const double centre = i * 22.5;
        const double lowerBoundary = centre - 11.25; // belongs to this word
        const double upperBoundary = centre + 11.25; // belongs to the next word
        for (const double turn : {0.0, 360.0, -360.0}) {
            EXPECT_EQ(LocalQibla::compassPoint(centre + turn), words[i]) << centre + turn;
            EXPECT_EQ(LocalQibla::compassPoint(lowerBoundary + turn), words[i])
                << lowerBoundary + turn;
            EXPECT_EQ(LocalQibla::compassPoint(upperBoundary - 0.0001 + turn), words[i])
                << upperBoundary + turn;
            EXPECT_EQ(LocalQibla::compassPoint(upperBoundary + turn), words[(i + 1) % 16])
                << upperBoundary + turn;
        }
    }
}

TEST(CompassPoint, BearingThatIsNoNumberStillGivesAWord)
{
    // Which word a non-number gives is not fixed, only that it is one of the 16.
    for (const double bearing : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_TRUE(words.contains(LocalQibla::compassPoint(bearing)));
}

TEST(QiblaBearing, IsTheGreatCircleBearingToTheKaaba)
{
    struct Case {
        double lat;
        double lon;
        double bearing;
        const char *word;
    };
    // Due west of the Kaaba the great circle leaves north of east, not at 90°.
    for (const Case &c : {Case{21.4225, 0, 82.46, "E"}, Case{51.5, 0, 119.12, "ESE"},
                          Case{40.7, -74, 58.49, "ENE"}, Case{-6.2, 106.8, 295.16, "WNW"}}) {
        const double bearing = LocalQibla::bearing(c.lat, c.lon);
        EXPECT_NEAR(bearing, c.bearing, 0.01) << c.lat << "," << c.lon;
        EXPECT_EQ(LocalQibla::compassPoint(bearing), c.word) << c.lat << "," << c.lon;
    }
}

TEST(QiblaBearing, LiesWithinOneTurnEverywhere)
{
    // The grid stops short of the poles, where a direction to anywhere is undefined.
    for (double lat = -89; lat <= 89; lat += 7.5) {
        for (double lon = -180; lon <= 180; lon += 11.25) {
            const double bearing = LocalQibla::bearing(lat, lon);
            EXPECT_GE(bearing, 0) << lat << "," << lon;
            EXPECT_LT(bearing, 360) << lat << "," << lon;
        }
    }
    // Due south of Makkah the way is due north, due north of it due south.
    EXPECT_NEAR(std::fmod(LocalQibla::bearing(0, 39.8262) + 180, 360), 180, 1e-9);
    EXPECT_NEAR(LocalQibla::bearing(60, 39.8262), 180, 1e-9);
}
