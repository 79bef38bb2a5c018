/*
 * Checks the forecast's pure helpers and the model and QML panel built on them. Forecast maps
 * condition keys to symbols, picks the grid's row count and row height, and formats one day's
 * card. ForecastStripModel takes a settings object and a clock bundle and turns the bundle's daily
 * weather into cells, a title and card sizes, either for a grid or for a scrolling row. The panel
 * tests render ForecastStrip through the shared panel rig and measure the items it lays out.
 */
#include "PanelTestSupport.h"
#include "face/FaceFormat.h"
#include "face/Forecast.h"
#include "face/ForecastStripModel.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
using namespace PanelTest;

namespace {

// The New York bundle with its forecast cut to `days` days (or stretched,
// by repeating its last day).
ClockBundle withDays(int days)
{
    ClockBundle bundle = newYork();
    QList<DailyWeather> &daily = bundle.weather->daily;
    while (daily.size() > days)
        daily.removeLast();
    while (daily.size() < days) {
        // Each added day copies the last one with its ISO date moved a day later, so the dates
        // stay consecutive.
        DailyWeather next = daily.last();
        next.date = FaceFormat::isoDate(next.date)->addDays(1).toString(Qt::ISODate);
        daily.append(next);
    }
    return bundle;
}

} // namespace

TEST(Forecast, TheConditionSymbols)
{
    const struct {
        const char *condition;
        const char *forecast;
        const char *night;
    } cases[] = {
        {"clear", "sun.max.fill", "moon.stars.fill"},
        {"mainly_clear", "sun.max.fill", "moon.stars.fill"},
        {"partly_cloudy", "cloud.sun.fill", "cloud.moon.fill"},
        {"overcast", "cloud.fill", "cloud.fill"},
        {"rime_fog", "cloud.fog.fill", "cloud.fog.fill"},
        {"freezing_drizzle", "cloud.drizzle.fill", "cloud.drizzle.fill"},
        {"violent_rain_showers", "cloud.rain.fill", "cloud.rain.fill"},
        {"freezing_rain", "cloud.sleet.fill", "cloud.sleet.fill"},
        {"snow_grains", "cloud.snow.fill", "cloud.snow.fill"},
        {"thunderstorm_hail", "cloud.bolt.rain.fill", "cloud.bolt.rain.fill"},
        {"unknown", "cloud.fill", "cloud.fill"},
        {"Clear", "cloud.fill", "cloud.fill"}, // exact keys only
        {"", "cloud.fill", "cloud.fill"},
    };
    // Only exact lower-case keys match; unknown or empty keys fall back to cloud.fill. In these
    // cases the night symbol differs only for the clear and partly cloudy kinds.
    for (const auto &c : cases) {
        const QString condition = QString::fromLatin1(c.condition);
        EXPECT_EQ(Forecast::symbol(condition), QString::fromLatin1(c.forecast)) << c.condition;
        EXPECT_EQ(Forecast::currentSymbol(condition, true), QString::fromLatin1(c.forecast))
            << c.condition;
        EXPECT_EQ(Forecast::currentSymbol(condition, false), QString::fromLatin1(c.night))
            << c.condition;
    }
}

TEST(Forecast, TheGridFillsItsHeightFourCardsARow)
{
    // Rows hold four cards each, with at least one row: 16 days take 4 rows, 7 take 2, and 0 take
    // 1. Row height is the height less 8 for each gap between rows, split among the rows and never
    // under 1: (400 − 3 × 8) / 4 = 94. Cards are roomy from 88 up in these cases, so 376 is roomy
    // and 375 is not.
    const struct {
        int days;
        qreal height;
        int rows;
        qreal rowHeight;
        bool roomy;
    } cases[] = {
        {16, 400, 4, 94, true},     {16, 376, 4, 88, true},
        {16, 375, 4, 87.75, false}, {7, 400, 2, 196, true},
        {1, 330, 1, 330, true},     {0, 120, 1, 120, true},
        {5, 8, 2, 1, false}, // (8 - 8) / 2 would be 0
        {16, 0, 4, 1, false},       {16, std::numeric_limits<qreal>::quiet_NaN(), 4, 1, false},
    };
    for (const auto &c : cases) {
        const int rows = Forecast::rows(c.days);
        EXPECT_EQ(rows, c.rows) << c.days;
        EXPECT_EQ(Forecast::rowHeight(c.height, rows), c.rowHeight) << c.days << " " << c.height;
        EXPECT_EQ(Forecast::cardLook(Forecast::rowHeight(c.height, rows)).roomy, c.roomy)
            << c.days << " " << c.height;
    }
    const Forecast::CardLook roomy = Forecast::cardLook(94);
    EXPECT_EQ(roomy.spacing, 3);
    EXPECT_EQ(roomy.sideInset, 4);
    EXPECT_EQ(roomy.weekdayFont.pixelSize(), 11);
    // The fixed row card height is not roomy, so it gets the tighter spacing and the 9-pixel
    // weekday font.
    const Forecast::CardLook small = Forecast::cardLook(Forecast::rowCardHeight);
    EXPECT_EQ(small.spacing, 2);
    EXPECT_EQ(small.sideInset, 2);
    EXPECT_EQ(small.weekdayFont.pixelSize(), 9);
}

TEST(Forecast, ADaysCard)
{
    const DayTextFormat english(u"en"_s);
    DailyWeather day{.date = u"2026-03-16"_s,
                     .condition = u"freezing_rain"_s,
                     .tmax = 30,
                     .tmin = 20,
                     .precipPct = 0,
                     .windMax = 16,
                     .humidity = 0};
    // With false, the card reads imperial: 30 °C and 20 °C become 86 °F and 68 °F, and 16 km/h of
    // wind becomes 10 mph. The weekday comes from the ISO date, in the formatter's language.
    Forecast::Card card = Forecast::card(day, false, english);
    EXPECT_EQ(card.weekday, u"Mon"_s);
    EXPECT_EQ(card.symbol, u"cloud.sleet.fill"_s);
    EXPECT_EQ(card.temperatures, u"86°F/68°F"_s);
    EXPECT_EQ(card.wind, u"10 mph"_s);
    EXPECT_FALSE(card.showHumidity) << "0 shows no badge";
    EXPECT_FALSE(card.showPrecipitation) << "0 shows no line";

    // The humidity badge and the precipitation line appear only for values above 0.
    day.humidity = 1;
    day.precipPct = 35;
    day.date = u"16.03.2026"_s;
    card = Forecast::card(day, true, english);
    EXPECT_EQ(card.weekday, u"16.03.2026"_s) << "a date that does not read stays as it is";
    EXPECT_EQ(card.temperatures, u"30°C/20°C"_s);
    EXPECT_EQ(card.wind, u"16 km/h"_s);
    EXPECT_TRUE(card.showHumidity);
    EXPECT_EQ(card.precipitation, u"35%"_s);

    day.date = u"2026-03-16"_s;
    EXPECT_EQ(Forecast::card(day, true, DayTextFormat(u"ar"_s)).weekday, u"الاثنين"_s);
}

TEST(ForecastStripModel, DaysTitleAndShape)
{
    TempHome home;
    auto settings = PanelTest::settings(u"metric"_s);
    ForecastStripModel forecast;
    // The tester is attached before any data arrives, so every later reset and change is checked.
    QAbstractItemModelTester tester(forecast.cells());
    forecast.setSettings(settings.get());
    // Twenty days are cut to the first 16, so the title says 16 and the cells end on the sixteenth
    // day.
    forecast.setBundle(BundleRef(withDays(20)));
    EXPECT_EQ(forecast.title(), u"16 day forecast"_s);
    EXPECT_EQ(forecast.rows(), 4);
    EXPECT_EQ(forecast.cells()->rowCount(), 16);
    EXPECT_EQ(texts(forecast.cells(), "date").last(), u"2026-03-29"_s) << "the first 16, in order";

    // A given fit height means the grid does not fill: (400 − 24) / 4 = 94, which is roomy.
    forecast.setFitHeight(400);
    EXPECT_FALSE(forecast.fill());
    EXPECT_EQ(forecast.cardHeight(), 94);
    EXPECT_TRUE(forecast.look()["roomy"].toBool());

    // Seven days take two rows of four, so an eighth blank cell pads the last row.
    forecast.setBundle(BundleRef(withDays(7)));
    EXPECT_EQ(forecast.rows(), 2);
    EXPECT_EQ(column(forecast.cells(), "blank"),
              (QVariantList{false, false, false, false, false, false, false, true}))
        << "the short last row keeps its columns with a blank";

    // Without a height to fit, the grid fills what the panel is offered.
    forecast.setFitHeight(0);
    forecast.setAvailableHeight(300);
    EXPECT_TRUE(forecast.fill());
    EXPECT_EQ(forecast.cardHeight(), 146);

    // The scrolling row: fixed small cards, no blanks.
    forecast.setVertical(false);
    EXPECT_FALSE(forecast.fill());
    EXPECT_EQ(forecast.cells()->rowCount(), 7);
    EXPECT_EQ(forecast.cardHeight(), 72);
    EXPECT_EQ(forecast.cardWidth(), 76);
    EXPECT_FALSE(forecast.look()["roomy"].toBool());

    // No forecast yet: a plain title and a plain sentence, no empty cards.
    ClockBundle none = newYork();
    none.weather.reset();
    ClockBundle noDays = newYork();
    noDays.weather->daily.clear();
    // A missing weather object and an empty daily list both count as no forecast, in either
    // orientation.
    for (const ClockBundle &bundle : {none, noDays}) {
        forecast.setVertical(false);
        forecast.setBundle(BundleRef(bundle));
        EXPECT_EQ(forecast.title(), u"Forecast"_s);
        EXPECT_FALSE(forecast.hasDays());
        EXPECT_EQ(forecast.unavailableText(), u"The forecast is not available yet."_s);
        EXPECT_EQ(forecast.cells()->rowCount(), 0);
        forecast.setVertical(true);
        EXPECT_EQ(forecast.cells()->rowCount(), 0) << "no blank cards either";
    }
    // In the bundle's own language.
    ClockBundle arabic = makkah();
    arabic.weather.reset();
    arabic.labels[u"forecast_word"_s] = u"التوقعات"_s;
    arabic.labels[u"forecast_unavailable"_s] = u"التوقعات غير متاحة بعد."_s;
    forecast.setBundle(BundleRef(arabic));
    EXPECT_EQ(forecast.title(), u"التوقعات"_s);
    EXPECT_EQ(forecast.unavailableText(), u"التوقعات غير متاحة بعد."_s);

    // The same settings object is switched to imperial, and the cells built from the next bundle
    // show it.
    settings->setUnitsMode(u"imperial"_s);
    forecast.setBundle(BundleRef(newYork()));
    EXPECT_EQ(texts(forecast.cells(), "temperatures").first(), u"48°F/34°F"_s);
}

TEST(ForecastStrip, WideGridAndNarrowRow)
{
    Rig r;
    // Each shot renders its QML snippet at the given width with the given bundle. 325.52 is the
    // side column width, and 330 is what forecastFitHeight gives for a 520 column with the moon in
    // the clock.
    for (const Shot &shot : {
             // The wide layout's right column: 520 high, less the weather panel.
             Shot{"forecast-grid-wide-16", "ForecastStrip { fitHeight: 330 }", 325.52,
                  withDays(16)},
             Shot{"forecast-grid-wide-7-ar", "ForecastStrip { fitHeight: 330 }", 325.52, makkah()},
             Shot{"forecast-row-narrow", "ForecastStrip { vertical: false }", 378, withDays(16)},
             Shot{"forecast-row-narrow-ar", "ForecastStrip { vertical: false }", 378, makkah()},
         })
        shoot(shot, r.settings.get());

    // Offline at the first start: the panel says so, and keeps its height
    // in the wide layout's column.
    ClockBundle none = newYork();
    none.weather.reset();
    for (const auto &[name, qml] :
         {std::pair{"forecast-grid-wide-none", "ForecastStrip { fitHeight: 330 }"},
          std::pair{"forecast-row-narrow-none", "ForecastStrip { vertical: false }"}}) {
        // With no weather, the noForecast text shows, the row is hidden, and the text ends within
        // the panel's height.
        const auto empty = shoot({name, qml, 325.52, none}, r.settings.get());
        QQuickItem *text = empty->find("noForecast");
        ASSERT_NE(text, nullptr) << name;
        EXPECT_TRUE(text->isVisible()) << name;
        EXPECT_EQ(text->property("text").toString(), u"The forecast is not available yet."_s);
        EXPECT_FALSE(empty->find("forecastRow")->isVisible()) << name;
        EXPECT_LE(rectIn(text, empty->item()).bottom(), empty->item()->height()) << name;
    }

    const auto grid = shoot(
        {"forecast-grid-wide-roomy", "ForecastStrip { fitHeight: 400 }", 325.52, withDays(16)},
        r.settings.get());
    // At a fit height of 400, the grid takes that height to within half a point and ends inside
    // the item.
    const QRectF area = rectIn(grid->find("forecastGrid"), grid->item());
    EXPECT_NEAR(area.height(), 400, 0.5);
    EXPECT_LE(area.bottom(), grid->item()->height());
}
