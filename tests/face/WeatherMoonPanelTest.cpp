/*
 * Tests the weather half of the combined weather and moon panel. WeatherMoonPanelModel is fed
 * bundles directly, and its texts, symbol and humidity switch are checked as the bundle changes.
 * The QML WeatherMoonPanel is then rendered at two widths, with and without the moon, eclipses or
 * weather, to check which parts show and in what order. Each render builds a fresh PanelStage and
 * sets bundle, settings and showMoon on it before the shot.
 */
#include "PanelTestSupport.h"
#include "face/WeatherMoonPanelModel.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace PanelTest;

TEST(WeatherMoonPanelModel, TheWeatherNow)
{
    TempHome home;
    // Imperial settings turn 20 °C into 68 °F (20 × 9 / 5 + 32) and 16 km/h into 10 mph (16 /
    // 1.609 ≈ 9.94, rounded).
    auto settings = PanelTest::settings(u"imperial"_s);
    WeatherMoonPanelModel weather;
    weather.setSettings(settings.get());

    ClockBundle bundle = newYork();
    bundle.weather->current.temp = 20;
    bundle.weather->current.wind = 16;
    weather.setBundle(BundleRef(bundle));
    EXPECT_EQ(weather.title(), u"Weather"_s);
    EXPECT_EQ(weather.symbol(), u"cloud.sun.fill"_s);
    EXPECT_EQ(weather.temperatureText(), u"68°F"_s);
    EXPECT_EQ(weather.windText(), u"10 mph"_s);
    EXPECT_EQ(weather.conditionText(), u"Partly Cloudy"_s);
    EXPECT_TRUE(weather.showHumidity());
    // The 61 comes from the newYork() bundle, which these lines leave as it was.
    EXPECT_EQ(weather.humidity(), 61);

    weather.setShowMoon(true);
    EXPECT_EQ(weather.title(), u"Weather & Moon"_s);

    // A clear night; no words for the condition but its key; humidity 0 shows.
    bundle.weather->current = CurrentWeather{
        .temp = 31, .humidity = 0, .condition = u"clear"_s, .wind = 14, .isDay = false};
    weather.setBundle(BundleRef(bundle));
    // isDay set to false with a clear sky picks the night symbol; the condition key has no
    // wording, so it is shown as given.
    EXPECT_EQ(weather.symbol(), u"moon.stars.fill"_s);
    EXPECT_EQ(weather.conditionText(), u"clear"_s);
    EXPECT_TRUE(weather.showHumidity());
    EXPECT_EQ(weather.humidity(), 0);
    // Humidity is optional: zero counts as present and is shown, and only an empty value hides it.
    bundle.weather->current.humidity.reset();
    weather.setBundle(BundleRef(bundle));
    EXPECT_FALSE(weather.showHumidity());

    bundle.weather.reset();
    weather.setBundle(BundleRef(bundle));
    EXPECT_FALSE(weather.hasWeather());
    EXPECT_EQ(weather.noWeatherText(), u"The weather is not available yet."_s)
        << "said plainly, not a lone dash";
    // A label under weather_unavailable in the bundle takes the place of the built-in wording.
    bundle.labels[u"weather_unavailable"_s] = u"الطقس غير متاح بعد."_s;
    weather.setBundle(BundleRef(bundle));
    EXPECT_EQ(weather.noWeatherText(), u"الطقس غير متاح بعد."_s) << "in the bundle's language";
}

TEST(WeatherMoonPanel, WithAndWithoutTheMoon)
{
    Rig r;
    ClockBundle noEclipses = newYork();
    noEclipses.moon.nextEclipse.reset();
    noEclipses.moon.nextSolarEclipse.reset();
    ClockBundle noWeather = newYork();
    noWeather.weather.reset();
    const struct {
        const char *name;
        ClockBundle bundle;
        bool moon;
        qreal width;
    } cases[] = {
        {"weather-panel-wide", newYork(), false, 325.52},
        {"weather-moon-panel-wide", newYork(), true, 325.52},
        {"weather-moon-panel-narrow", newYork(), true, 378},
        {"weather-moon-panel-no-eclipses", noEclipses, true, 325.52},
        {"weather-panel-no-weather", noWeather, false, 325.52},
        {"weather-moon-panel-wide-ar", makkah(), true, 325.52},
        {"weather-panel-narrow-ar", makkah(), false, 378},
    };
    for (const auto &c : cases) {
        // A new stage for each case keeps one case's properties from carrying into the next.
        PanelStage stage("WeatherMoonPanel {}", c.width, 500);
        ASSERT_TRUE(stage.ok()) << c.name;
        stage.set("bundle", handed(c.bundle));
        stage.set("settings", QVariant::fromValue(r.settings.get()));
        stage.set("showMoon", c.moon);
        stage.shoot(QString::fromLatin1(c.name) + u"@2x.png"_s);

        QQuickItem *panel = stage.item();
        EXPECT_EQ(stage.find("moonPart")->isVisible(), c.moon) << c.name;
        EXPECT_EQ(stage.find("weatherNow")->isVisible(), c.bundle.weather.has_value()) << c.name;
        EXPECT_EQ(stage.find("noWeather")->isVisible(), !c.bundle.weather.has_value()) << c.name;
        // The order is only checked when both parts show.
        if (c.moon && c.bundle.weather) {
            EXPECT_LT(rectIn(stage.find("moonPart"), panel).bottom(),
                      rectIn(stage.find("weatherNow"), panel).top())
                << c.name << ": the moon above the weather";
        }
    }

    // The panel without the moon is about as tall as the face keeps for it.
    PanelStage plain("WeatherMoonPanel {}", 325.52, 500);
    plain.set("bundle", handed(newYork()));
    plain.shoot(u"weather-panel-wide@2x.png"_s);
    // This stage sets only the bundle, so settings and showMoon keep the panel's defaults; its
    // height must be within 12 of 124.
    EXPECT_NEAR(plain.item()->height(), 124, 12);
}
