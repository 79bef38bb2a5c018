/*
 * Tests the forecast client against a fake server and against raw answer bodies: directWeather
 * builds and sends the forecast request, and readOpenMeteoWeather turns a body into a Weather or
 * into nothing. The OpenMeteo fixture gives the server its own name and reads back the query of
 * the last request received. dailyAnswer builds a minimal body with a chosen number of days and
 * chosen daily lists, and dailyConditions flattens a result into its condition keys. The tests pin
 * down several things: the query's item order, how days are clamped, the code-to-key table, how
 * messy or out-of-range values fall back or go missing, which body shapes are refused, and that
 * the body, not the HTTP status, decides.
 */
#include "network/APIClient.h"

#include "ServerFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;

namespace {

// Every forecast request in these tests is served on this path and checked against it.
const QString forecastPath = u"/v1/forecast"_s;

class OpenMeteo : public ServerFixture
{
protected:
    // This runs after ServerFixture's constructor, so this name replaces the one set there.
    OpenMeteo() { server.serveAs("OPENMETEO"); }

    // Gives the query items in the order they were sent; with no request received it returns an
    // empty list, so comparisons fail instead of indexing into nothing.
    QList<QPair<QString, QString>> lastQuery() const
    {
        const auto requests = server.received();
        return requests.isEmpty() ? QList<QPair<QString, QString>>{}
                                  : requests.last().query.queryItems();
    }
};

// Builds an expected day; precipitation and humidity are optional because the reader leaves them
// empty when a value is out of range or past its list's end.
DailyWeather day(const char *date, const char *condition, qint64 tmax, qint64 tmin,
                 std::optional<qint64> precip, qint64 wind, std::optional<qint64> humidity)
{
    return DailyWeather{.date = QString::fromLatin1(date),
                        .condition = QString::fromLatin1(condition),
                        .tmax = tmax,
                        .tmin = tmin,
                        .precipPct = precip,
                        .windMax = wind,
                        .humidity = humidity};
}

// An answer whose days carry the given daily lists.
QByteArray dailyAnswer(qsizetype days, const QJsonObject &lists)
{
    // Day i gets the zero-padded number i + 1, so i = 8 gives 09; each time entry only has to be
    // text for the body to be accepted.
    QJsonArray times;
    for (qsizetype i = 0; i < days; ++i)
        times.append(u"2026-04-%1"_s.arg(i + 1, 2, 10, QChar(u'0')));
    // Time goes in after the caller's lists are copied, so it overrides any caller-supplied time,
    // and its length sets how many days are read, as the shorter-list case shows.
    QJsonObject daily = lists;
    daily.insert("time", times);
    // An empty current object is enough for acceptance; all its fields then take their defaults.
    return QJsonDocument(QJsonObject{{"current", QJsonObject{}}, {"daily", daily}})
        .toJson(QJsonDocument::Compact);
}

// A refused body gives an empty list, which compares unequal to any expected non-empty list.
QStringList dailyConditions(const std::optional<Weather> &weather)
{
    QStringList conditions;
    if (weather) {
        for (const DailyWeather &d : weather->daily)
            conditions.append(d.condition);
    }
    return conditions;
}

} // namespace

// Items are compared in order, so reordering how the query is built breaks this test even if the
// server would not mind.
TEST_F(OpenMeteo, TheForecastRequestCarriesItsItemsInOrder)
{
    server.onGet(forecastPath, Answer::json(Fixtures::read(u"network/openmeteo_forecast.json"_s)));
    EXPECT_TRUE(run(APIClient::directWeather(21.4225, 39.8262, 16, u"ecmwf_ifs025"_s)).has_value());
    const QList<QPair<QString, QString>> expected{
        {u"latitude"_s, u"21.4225"_s},
        {u"longitude"_s, u"39.8262"_s},
        {u"current"_s, u"temperature_2m,relative_humidity_2m,apparent_temperature,weather_code,"
                       "wind_speed_10m,wind_direction_10m,is_day"_s},
        {u"daily"_s,
         u"weather_code,temperature_2m_max,temperature_2m_min,"
         "precipitation_probability_max,wind_speed_10m_max,relative_humidity_2m_mean"_s},
        {u"timezone"_s, u"auto"_s},
        {u"forecast_days"_s, u"16"_s},
        {u"models"_s, u"ecmwf_ifs025"_s}};
    EXPECT_EQ(lastQuery(), expected);
    EXPECT_EQ(server.received().last().path, forecastPath);
}

// Days below 1 are sent as 1 and days above 16 as 16; a missing or empty model drops the models
// item and leaves six items.
TEST_F(OpenMeteo, DaysAreClampedAndAnEmptyModelIsLeftOut)
{
    server.onGet(forecastPath, Answer::json(Fixtures::read(u"network/openmeteo_forecast.json"_s)));
    const struct {
        qint64 days;
        std::optional<QString> models;
        const char *forecastDays;
        bool modelsItem;
    } cases[] = {
        {0, std::nullopt, "1", false},       {-5, u""_s, "1", false},
        {40, u"gfs_seamless"_s, "16", true}, {7, std::nullopt, "7", false},
        {1, u"icon_seamless"_s, "1", true},
    };
    for (const auto &c : cases) {
        run(APIClient::directWeather(3.0, -0.5, c.days, c.models));
        const QList<QPair<QString, QString>> query = lastQuery();
        // Asserting the size stops this case before query[5] could be read out of range.
        ASSERT_GE(query.size(), 6) << c.days;
        // A whole-number latitude is still sent with one decimal, as "3.0".
        EXPECT_EQ(query[0], (QPair<QString, QString>{u"latitude"_s, u"3.0"_s}));
        EXPECT_EQ(query[1], (QPair<QString, QString>{u"longitude"_s, u"-0.5"_s}));
        // The sixth item is forecast_days; for example, 40 is sent as "16" and -5 as "1".
        EXPECT_EQ(query[5].second, QString::fromLatin1(c.forecastDays)) << c.days;
        EXPECT_EQ(query.size(), c.modelsItem ? 7 : 6) << c.days;
    }
}

// Whole current and daily records are compared, so any field added to them must also be set in
// these expected values.
TEST_F(OpenMeteo, ARealAnswerBecomesTheWeatherWithConditionKeys)
{
    const std::optional<Weather> weather
        = APIClient::readOpenMeteoWeather(Fixtures::read(u"network/openmeteo_forecast.json"_s));
    ASSERT_TRUE(weather.has_value());
    const CurrentWeather expectedNow{.temp = 8,
                                     .feelsLike = 3,
                                     .humidity = 61,
                                     .condition = u"overcast"_s,
                                     .wind = 19,
                                     .windDir = 247,
                                     .isDay = true};
    EXPECT_EQ(weather->current, expectedNow);
    const QList<DailyWeather> expectedDays{
        day("2026-03-14", "overcast", 9, 2, 13, 22, 63),
        day("2026-03-15", "light_rain", 13, 5, 85, 31, 81),
        day("2026-03-16", "thunderstorm", -3, -8, 100, 41, 78),
    };
    EXPECT_EQ(weather->daily, expectedDays);
}

TEST_F(OpenMeteo, MessyValuesTakeTheirDefaults)
{
    const std::optional<Weather> weather
        = APIClient::readOpenMeteoWeather(Fixtures::read(u"network/openmeteo_messy.json"_s));
    ASSERT_TRUE(weather.has_value());
    const CurrentWeather expectedNow{.temp = -1,                      // -0.5 away from zero
                                     .feelsLike = 3,                  // 2.5 away from zero
                                     .humidity = 0,                   // "70" is text
                                     .condition = u"partly_cloudy"_s, // 2.7 cut to 2
                                     .wind = 0,                       // null
                                     .windDir = 0,                    // missing
                                     .isDay = false};                 // "1" is text
    EXPECT_EQ(weather->current, expectedNow);
    // Each day shows a different fallback: a missing humidity becomes no value, but a missing wind
    // becomes 0.
    const QList<DailyWeather> expectedDays{
        day("2026-03-14", "freezing_drizzle", 22, 10, 10, 0, std::nullopt),
        day("2026-03-15", "overcast", 21, 10, 0, 0, 56),
        day("2026-03-16", "rain_showers", 0, -1, 20, 0, 60),
        day("2026-03-17", "clear", 0, 0, std::nullopt, 0, std::nullopt),
    };
    EXPECT_EQ(weather->daily, expectedDays);
}

// The table is checked twice, once through the daily list and once through current, because the
// two are read separately; codes outside it, including 4, 100 and -1, give "unknown".
TEST_F(OpenMeteo, WeatherCodesBecomeConditionKeys)
{
    const struct {
        int code;
        const char *condition;
    } cases[] = {
        {0, "clear"},
        {1, "mainly_clear"},
        {2, "partly_cloudy"},
        {3, "overcast"},
        {45, "fog"},
        {48, "rime_fog"},
        {51, "light_drizzle"},
        {53, "drizzle"},
        {55, "dense_drizzle"},
        {56, "freezing_drizzle"},
        {57, "freezing_drizzle"},
        {61, "light_rain"},
        {63, "rain"},
        {65, "heavy_rain"},
        {66, "freezing_rain"},
        {67, "freezing_rain"},
        {71, "light_snow"},
        {73, "snow"},
        {75, "heavy_snow"},
        {77, "snow_grains"},
        {80, "rain_showers"},
        {81, "rain_showers"},
        {82, "violent_rain_showers"},
        {85, "snow_showers"},
        {86, "snow_showers"},
        {95, "thunderstorm"},
        {96, "thunderstorm_hail"},
        {99, "thunderstorm_hail"},
        {4, "unknown"},
        {100, "unknown"},
        {-1, "unknown"},
    };
    // All the codes go into one daily list, so a single parse covers the table; dailyAnswer makes
    // one day per code.
    QJsonArray codes;
    QStringList expected;
    for (const auto &c : cases) {
        codes.append(c.code);
        expected.append(QString::fromLatin1(c.condition));
    }
    const auto weather = APIClient::readOpenMeteoWeather(
        dailyAnswer(codes.size(), QJsonObject{{"weather_code", codes}}));
    EXPECT_EQ(dailyConditions(weather), expected);

    // An empty time list is still a valid forecast, so each code can be tested as the current
    // condition on its own.
    for (const auto &c : cases) {
        const QByteArray body
            = QJsonDocument(QJsonObject{{"current", QJsonObject{{"weather_code", c.code}}},
                                        {"daily", QJsonObject{{"time", QJsonArray{}}}}})
                  .toJson();
        const auto now = APIClient::readOpenMeteoWeather(body);
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(now->current.condition, QString::fromLatin1(c.condition)) << c.code;
    }
}

// In a list of numbers only, fractions are cut (2.6 gives 2, 80.9 gives 80). Once text or null is
// present, 2.6 rounds to 3, text integers such as "81" and "+3" are read, and -0.5 rounds to -1,
// which is "unknown". Unreadable text, null, values beyond 64 bits and days past the list's end
// give 0, "clear".
TEST_F(OpenMeteo, FractionalCodesAreCutInANumberListAndRoundedInAMixedOne)
{
    const struct {
        const char *name;
        QJsonArray codes;
        QStringList conditions;
    } cases[] = {
        {"numbers only", {2.6, 80.9, 3}, {u"partly_cloudy"_s, u"rain_showers"_s, u"overcast"_s}},
        {"mixed with text", {2.6, "81", "x"}, {u"overcast"_s, u"rain_showers"_s, u"clear"_s}},
        {"mixed with null",
         {-0.5, QJsonValue::Null, "+3"},
         {u"unknown"_s, u"clear"_s, u"overcast"_s}},
        {"shorter than the days", {95}, {u"thunderstorm"_s, u"clear"_s, u"clear"_s}},
        {"text beyond 64 bits",
         {"99999999999999999999", 1, 2},
         {u"clear"_s, u"mainly_clear"_s, u"partly_cloudy"_s}},
        {"a number beyond 64 bits",
         {1e300, 1, 2},
         {u"clear"_s, u"mainly_clear"_s, u"partly_cloudy"_s}},
    };
    // Each case has three days, so a one-entry list leaves two days to the default.
    for (const auto &c : cases) {
        const auto weather = APIClient::readOpenMeteoWeather(
            dailyAnswer(3, QJsonObject{{"weather_code", c.codes}}));
        EXPECT_EQ(dailyConditions(weather), c.conditions) << c.name;
    }
}

// Temperature and wind read text with decimals and exponents ("21.5" gives 22, "-4e1" gives -40,
// ".5" gives 1), but out-of-range values, NaN, infinity and booleans give 0. Precipitation cuts
// 12.7 to 12 and has no value past its list's end, and a humidity entry that is not a list leaves
// every day without humidity.
TEST_F(OpenMeteo, DailyNumbersAndPercentagesFollowTheirOwnReadings)
{
    const auto weather = APIClient::readOpenMeteoWeather(dailyAnswer(
        4, QJsonObject{{"temperature_2m_max", QJsonArray{"21.5", "-4e1", "1e400", true}},
                       {"wind_speed_10m_max", QJsonArray{1e300, "NaN", "inf", ".5"}},
                       {"precipitation_probability_max", QJsonArray{12.7, 40}},
                       {"relative_humidity_2m_mean", "not a list"}}));
    ASSERT_TRUE(weather.has_value());
    ASSERT_EQ(weather->daily.size(), 4);
    const qint64 highs[] = {22, -40, 0, 0};
    const qint64 winds[] = {0, 0, 0, 1};
    const std::optional<qint64> precipitation[] = {12, 40, std::nullopt, std::nullopt};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(weather->daily[i].tmax, highs[i]) << i;
        EXPECT_EQ(weather->daily[i].windMax, winds[i]) << i;
        EXPECT_EQ(weather->daily[i].precipPct, precipitation[i]) << i;
        EXPECT_FALSE(weather->daily[i].humidity.has_value()) << i;
    }
}

// Surrounding whitespace or line ends make a text unreadable. That gives 0 for temperature and
// precipitation, no value for humidity and "clear" for the code, while the fifth, clean column
// reads normally.
TEST_F(OpenMeteo, ANumberTextWithAnythingAroundItIsMissing)
{
    const QJsonArray numbers{"21\n", "21\r\n", "\n21", "21 ", "21.5"};
    const QJsonArray integers{"81\n", "+3\n", " 3", "3\t", "81"};
    const auto weather = APIClient::readOpenMeteoWeather(
        dailyAnswer(5, QJsonObject{{"temperature_2m_max", numbers},
                                   {"relative_humidity_2m_mean", numbers},
                                   {"weather_code", integers},
                                   {"precipitation_probability_max", integers}}));
    ASSERT_TRUE(weather.has_value());
    ASSERT_EQ(weather->daily.size(), 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(weather->daily[i].tmax, 0) << i;
        EXPECT_EQ(weather->daily[i].humidity, std::nullopt) << i;
        EXPECT_EQ(weather->daily[i].condition, u"clear"_s) << i;
        EXPECT_EQ(weather->daily[i].precipPct, 0) << i;
    }
    EXPECT_EQ(weather->daily[4].tmax, 22);
    EXPECT_EQ(weather->daily[4].humidity, 22);
    EXPECT_EQ(weather->daily[4].condition, u"rain_showers"_s);
    EXPECT_EQ(weather->daily[4].precipPct, 81);
}

// Daily percentages outside 0 to 100 fall back differently by list: precipitation becomes 0 and
// humidity has no value. 100 and 0 are inside, while 100.4 and -0.5 are outside.
TEST_F(OpenMeteo, PercentagesBeyondZeroToAHundredAreMissing)
{
    const auto weather = APIClient::readOpenMeteoWeather(dailyAnswer(
        5, QJsonObject{{"precipitation_probability_max", QJsonArray{1424, -1, 100, 0, 55}},
                       {"relative_humidity_2m_mean", QJsonArray{100.4, -0.5, 100, 0, 1e308}}}));
    ASSERT_TRUE(weather.has_value());
    ASSERT_EQ(weather->daily.size(), 5);
    const std::optional<qint64> precipitation[] = {0, 0, 100, 0, 55};
    const std::optional<qint64> humidity[] = {std::nullopt, std::nullopt, 100, 0, std::nullopt};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(weather->daily[i].precipPct, precipitation[i]) << i;
        EXPECT_EQ(weather->daily[i].humidity, humidity[i]) << i;
    }

    // In current, an out-of-range humidity becomes 0 rather than missing, and 64.9 is cut to 64.
    const struct {
        QJsonValue humidity;
        qint64 expected;
    } current[] = {{1424, 0}, {-3, 0}, {100, 100}, {0, 0}, {64.9, 64}};
    for (const auto &c : current) {
        const QByteArray body
            = QJsonDocument(
                  QJsonObject{{"current", QJsonObject{{"relative_humidity_2m", c.humidity}}},
                              {"daily", QJsonObject{{"time", QJsonArray{}}}}})
                  .toJson();
        const auto now = APIClient::readOpenMeteoWeather(body);
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(now->current.humidity, c.expected) << c.humidity.toDouble();
    }
}

// Only a JSON object whose current is an object and whose daily has a time list of texts is
// accepted; every other shape, including a truncated fixture, gives nothing.
TEST_F(OpenMeteo, AnAnswerWithoutTheForecastShapeGivesNothing)
{
    const struct {
        const char *name;
        QByteArray body;
    } cases[] = {
        {"an HTML error page", Fixtures::read(u"network/error_page.html"_s)},
        {"the service's error", Fixtures::read(u"network/openmeteo_error.json"_s)},
        {"an empty body", QByteArray()},
        {"a list", "[]"},
        {"no current", R"({"daily":{"time":[]}})"},
        {"current not an object", R"({"current":[],"daily":{"time":[]}})"},
        {"no daily", R"({"current":{}})"},
        {"no time", R"({"current":{},"daily":{"weather_code":[1]}})"},
        {"time not a list", R"({"current":{},"daily":{"time":"2026-03-14"}})"},
        {"a time that is no text", R"({"current":{},"daily":{"time":["2026-03-14",20260315]}})"},
        {"cut short", Fixtures::read(u"network/openmeteo_forecast.json"_s).left(300)},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(APIClient::readOpenMeteoWeather(c.body).has_value()) << c.name;

    // An empty time list is accepted, giving no days and a current record made only of defaults.
    const auto empty = APIClient::readOpenMeteoWeather(R"({"current":{},"daily":{"time":[]}})");
    ASSERT_TRUE(empty.has_value()) << "an empty time list is a forecast without days";
    EXPECT_TRUE(empty->daily.isEmpty());
    EXPECT_EQ(empty->current.condition, u"clear"_s);
    EXPECT_EQ(empty->current.humidity, 0);
    EXPECT_EQ(empty->current.windDir, 0);
}

// A valid body with status 500 still yields a forecast, and every other broken answer, including
// one never sent before the deadline, yields nothing.
TEST_F(OpenMeteo, TheStatusDoesNotDecideButTheBodyDoes)
{
    const QByteArray valid = Fixtures::read(u"network/openmeteo_forecast.json"_s);
    server.onGet(forecastPath, Answer::json(valid, 500));
    EXPECT_TRUE(run(APIClient::directWeather(40.7, -74.0, 16, {})).has_value());

    for (const BrokenAnswer &broken : brokenAnswers(valid)) {
        if (broken.answer.status == 500)
            continue; // a valid forecast counts whatever the status
        server.onGet(forecastPath, broken.answer);
        EXPECT_FALSE(run(APIClient::directWeather(40.7, -74.0, 16, {})).has_value()) << broken.name;
    }
    // The service's error body is refused because of its shape, whatever status 400 says.
    server.onGet(forecastPath,
                 Answer::json(Fixtures::read(u"network/openmeteo_error.json"_s), 400));
    EXPECT_FALSE(run(APIClient::directWeather(40.7, -74.0, 16, {})).has_value());
}

// A refused connection, a file: address and an empty address give nothing, while any path on the
// fake web server, query included, is fetched and read.
TEST_F(OpenMeteo, OnlyWebAddressesAreFetched)
{
    EXPECT_FALSE(run(APIClient::parseOpenMeteoWeather(FakeHttpServer::refusingUrl())).has_value());
    EXPECT_FALSE(
        run(APIClient::parseOpenMeteoWeather(QUrl(u"file:///etc/hostname"_s))).has_value());
    EXPECT_FALSE(run(APIClient::parseOpenMeteoWeather(QUrl())).has_value());

    server.onGet(u"/elsewhere"_s,
                 Answer::json(Fixtures::read(u"network/openmeteo_forecast.json"_s)));
    EXPECT_TRUE(run(APIClient::parseOpenMeteoWeather(
                        QUrl(server.baseUrl().toString() + u"/elsewhere?x=1"_s)))
                    .has_value());
}
