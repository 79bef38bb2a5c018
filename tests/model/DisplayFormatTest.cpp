/*
 * Checks the unit and time text that DisplayFormat builds: the metric choice from a units mode and
 * a locale, rounded temperature and wind conversions, distance written with the default locale's
 * separators, and prayer times turned into 24- or 12-hour text. The distance test changes the
 * process-wide default locale and relies on the fixture to restore it.
 */
#include "model/DisplayFormat.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

class DisplayFormatTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Distance formatting reads the process-wide default locale, so without this reset to US
        // English a test that switches to German would leak its decimal comma into every later
        // test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

} // namespace

TEST_F(DisplayFormatTest, UnitsModeOverridesTheLocale)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    const QLocale de(QLocale::German, QLocale::Germany);
    // Only the exact lower-case words "metric" and "imperial" force a system; any other mode,
    // "Metric" included, lets the locale decide, and of the three locales here only the US one
    // comes out non-metric.
    EXPECT_TRUE(DisplayFormat::effectiveMetric("metric", us));
    EXPECT_FALSE(DisplayFormat::effectiveMetric("imperial", de));
    EXPECT_FALSE(DisplayFormat::effectiveMetric("auto", us));
    EXPECT_FALSE(DisplayFormat::effectiveMetric("Metric", us)) << "other case follows the locale";
    EXPECT_TRUE(DisplayFormat::effectiveMetric("auto", uk)) << "the UK system counts as metric";
    EXPECT_TRUE(DisplayFormat::effectiveMetric("auto", de));
}

TEST_F(DisplayFormatTest, Temperature)
{
    // Fahrenheit is rounded to the nearest whole degree: 37 °C is 98.6 °F, shown as 99, and -18 °C
    // is -0.4 °F, shown as 0 with no minus sign; -40 reads the same on both scales.
    EXPECT_EQ(DisplayFormat::temperature(20, true), "20°C");
    EXPECT_EQ(DisplayFormat::temperature(-5, true), "-5°C");
    EXPECT_EQ(DisplayFormat::temperature(20, false), "68°F");
    EXPECT_EQ(DisplayFormat::temperature(37, false), "99°F");
    EXPECT_EQ(DisplayFormat::temperature(-40, false), "-40°F");
    EXPECT_EQ(DisplayFormat::temperature(-18, false), "0°F");
}

TEST_F(DisplayFormatTest, Wind)
{
    // Kilometres per hour become whole miles per hour: 10 is 6.2, shown as 6, and 100 is 62.1,
    // shown as 62; metric values pass through unchanged.
    EXPECT_EQ(DisplayFormat::wind(10, false), "6 mph");
    EXPECT_EQ(DisplayFormat::wind(0, false), "0 mph");
    EXPECT_EQ(DisplayFormat::wind(12, true), "12 km/h");
    EXPECT_EQ(DisplayFormat::wind(100, false), "62 mph");
}

TEST_F(DisplayFormatTest, DistanceInTheCurrentLocale)
{
    // There is at most one decimal, and it is dropped when zero, so 5 gives "5 km"; the locale's
    // group separator is used, and 100 km is 62.14 mi, shown as 62.1.
    EXPECT_EQ(DisplayFormat::distance(12.34, true), "12.3 km");
    EXPECT_EQ(DisplayFormat::distance(5, true), "5 km");
    EXPECT_EQ(DisplayFormat::distance(100, false), "62.1 mi");
    EXPECT_EQ(DisplayFormat::distance(1234.5, true), "1,234.5 km");

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(DisplayFormat::distance(12.34, true), "12,3 km");
}

TEST_F(DisplayFormatTest, PrayerTime)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Well-formed h:m text is zero-padded in 24-hour mode and read through the locale in 12-hour
    // mode; anything else, such as placeholders, four bare digits, seconds or letters, comes back
    // untouched.
    EXPECT_EQ(DisplayFormat::prayerTime("--:--", false, us), "--:--");
    EXPECT_EQ(DisplayFormat::prayerTime("--:--", true, us), "--:--");
    EXPECT_EQ(DisplayFormat::prayerTime("05:07", true, us), "05:07");
    EXPECT_EQ(DisplayFormat::prayerTime("5:7", true, us), "05:07");
    EXPECT_EQ(DisplayFormat::prayerTime("17:30", false, us), "5:30 PM");
    EXPECT_EQ(DisplayFormat::prayerTime("00:05", false, us), "12:05 AM");
    EXPECT_EQ(DisplayFormat::prayerTime("1730", false, us), "1730");
    EXPECT_EQ(DisplayFormat::prayerTime("12:30:00", false, us), "12:30:00");
    EXPECT_EQ(DisplayFormat::prayerTime("ab:cd", true, us), "ab:cd");
    EXPECT_EQ(DisplayFormat::prayerTime("", true, us), "");
}

TEST_F(DisplayFormatTest, PrayerTimeIgnoresTheDeviceZone)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // While this New York DeviceZone is alive, the formatted text must still match the clock time
    // given.
    const DeviceZone zone("America/New_York");
    // 02:30 does not exist on the day New York springs forward; the text must still read 2:30.
    EXPECT_EQ(DisplayFormat::prayerTime("02:30", false, us), "2:30 AM");
    EXPECT_EQ(DisplayFormat::prayerTime("13:06", false, us), "1:06 PM");
}
