/*
 * Drives WeatherFetcher::fetch against the fixture's fake HTTP server and adjustable clock, then
 * checks three things: the weather returned, the provider label, and what NetworkDiscipline cached
 * under a key built from the source and the coordinates. Each test sets AppSettings (source mode,
 * provider id, custom URL, refresh hours), registers canned answers with server.onGet and inspects
 * the logged requests. Where one test loops over cases, server.clearLog resets the request log and
 * fetch(true) skips the freshness check, so every case reaches the server.
 */
#include "local/WeatherFetcher.h"

#include "ServiceFixture.h"
#include "network/APIClient.h"
#include "network/NetworkDiscipline.h"
#include "platform/Preferences.h"
#include "settings/AppSettings.h"
#include "settings/SettingsTestHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = FakeHttpServer::Answer;

namespace {

// Lower Manhattan.
constexpr double lat = 40.71284;
constexpr double lon = -74.00597;
// Cache key for auto mode: "weather." plus the source "openmeteo" plus the coordinates rounded to
// three places, so 40.71284 becomes 40.713 and -74.00597 becomes -74.006.
const QString autoKey = u"weather.openmeteo.40.713,-74.006"_s;

// One daily row of the synthetic forecast; a row with all three values zero is what the
// hollow-forecast tests build.
struct Day {
    double tmax;
    double tmin;
    double wind;
};

// An Open-Meteo answer with the given current temperature and daily rows.
QByteArray forecast(double currentTemp, const QList<Day> &days)
{
    // Open-Meteo's daily section is columnar: index i of every array describes the same day, so
    // all five arrays are filled together and stay the same length.
    QJsonArray times, codes, highs, lows, winds;
    for (qsizetype i = 0; i < days.size(); ++i) {
        times.append(u"2026-03-%1"_s.arg(14 + i));
        codes.append(1);
        highs.append(days[i].tmax);
        lows.append(days[i].tmin);
        winds.append(days[i].wind);
    }
    const QJsonObject root{
        {"current", QJsonObject{{"temperature_2m", currentTemp}, {"weather_code", 0}}},
        {"daily", QJsonObject{{"time", times},
                              {"weather_code", codes},
                              {"temperature_2m_max", highs},
                              {"temperature_2m_min", lows},
                              {"wind_speed_10m_max", winds}}}};
    // Compact JSON bytes, served as the body through Answer::json.
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Current temperature 5 with two all-zero days, the shape the fetcher treats as hollow (see
// OnlyAllZeroDaysUnderANonZeroTemperatureAreHollow).
QByteArray hollowForecast()
{
    return forecast(5.0, {{0, 0, 0}, {0, 0, 0}});
}

class WeatherFetch : public ServiceFixture
{
protected:
    // Four hours is the window the cache tests measure against: an entry younger than this is
    // served without a request.
    WeatherFetch()
    {
        // Settings start from their defaults: mode "auto", provider "openmeteo", 4 hours.
        settings.setWeatherRefreshHours(4);
    }

    // Waits through the fixture's run for the fetch at the fixed coordinates; force=true makes the
    // fetcher ask the server even when a fresh entry is stored, as
    // AFreshEntryIsServedWithoutARequestUnlessForced shows.
    WeatherFetcher::Result fetch(bool force = false)
    {
        return run(WeatherFetcher::fetch(lat, lon, settings, force));
    }

    // Writes raw bytes under a key directly, skipping the fetcher's own checks, so tests can plant
    // entries the fetcher would refuse to store.
    void storeWeather(const QByteArray &body, const QString &key)
    {
        NetworkDiscipline::storeData(body, key);
    }

    // Reads back a cached entry decoded as Weather, for comparison with the fetch result.
    std::optional<Weather> stored(const QString &key) const
    {
        return NetworkDiscipline::loadCodable<Weather>(key);
    }

    // Prefixes the fake server's base URL, so a custom address reaches the test server.
    QString customAddress(const QString &pathAndQuery) const
    {
        return server.baseUrl().toString() + pathAndQuery;
    }

    // Each test changes these settings before its first fetch; the fetcher reads them on every
    // call.
    AppSettings settings{testHost(), AppSettings::KeychainIdentity{}};
};

} // namespace

// In auto mode the request carries the exact coordinates, asks for 16 days and names no model, and
// the result is cached under autoKey.
TEST_F(WeatherFetch, AutoModeAsksOpenMeteoAndStoresUnderItsPlaceKey)
{
    server.onGet(forecastPath, fixture("network/openmeteo_forecast.json"));
    const WeatherFetcher::Result result = fetch();
    ASSERT_TRUE(result.weather.has_value());
    EXPECT_EQ(result.weather->daily.size(), 3);
    EXPECT_EQ(result.providerLabel, u"Open-Meteo (auto best)"_s);
    EXPECT_EQ(stored(autoKey), result.weather);

    const QList<FakeHttpServer::Received> asked = requestsTo(forecastPath);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].query.queryItemValue(u"latitude"_s), u"40.71284"_s);
    EXPECT_EQ(asked[0].query.queryItemValue(u"longitude"_s), u"-74.00597"_s);
    EXPECT_EQ(asked[0].query.queryItemValue(u"forecast_days"_s), u"16"_s);
    // Auto mode leaves the model choice off the request entirely.
    EXPECT_FALSE(asked[0].query.hasQueryItem(u"models"_s));
}

// The mode is matched without regard to case, and only "list" honours the provider id; any other
// mode acts like auto. In list mode a known id picks a models value, a label and a key source.
// Plain "openmeteo" gets auto's label and no model. An unknown or differently cased id such as
// OpenMeteo_GFS gets the bare label "Open-Meteo" and no model, and it goes into the key verbatim.
TEST_F(WeatherFetch, TheModeAndProviderChooseModelLabelAndKey)
{
    server.onGet(forecastPath, fixture("network/openmeteo_forecast.json"));
    const struct {
        const char *mode;
        const char *provider;
        const char *model; // nullptr: no "models" item
        const char *label;
        const char *keySource;
    } cases[] = {
        {"auto", "openmeteo_gfs", nullptr, "Open-Meteo (auto best)", "openmeteo"},
        {"AUTO", "openmeteo_icon", nullptr, "Open-Meteo (auto best)", "openmeteo"},
        {"whatever", "openmeteo_icon", nullptr, "Open-Meteo (auto best)", "openmeteo"},
        {"list", "openmeteo_gfs", "gfs_seamless", "Open-Meteo GFS", "openmeteo_gfs"},
        {"LIST", "openmeteo_ecmwf", "ecmwf_ifs025", "Open-Meteo ECMWF", "openmeteo_ecmwf"},
        {"List", "openmeteo_best", "best_match", "Open-Meteo best match", "openmeteo_best"},
        {"list", "openmeteo_icon", "icon_seamless", "Open-Meteo DWD ICON", "openmeteo_icon"},
        {"list", "openmeteo", nullptr, "Open-Meteo (auto best)", "openmeteo"},
        {"list", "OpenMeteo_GFS", nullptr, "Open-Meteo", "OpenMeteo_GFS"},
        {"list", "", nullptr, "Open-Meteo", ""},
    };
    for (const auto &c : cases) {
        settings.setWeatherSourceMode(QString::fromLatin1(c.mode));
        settings.setWeatherProviderId(QString::fromLatin1(c.provider));
        // Clearing the log lets requestsTo see only this case's request; forcing skips the entry
        // an earlier case stored under the same key.
        server.clearLog();
        const WeatherFetcher::Result result = fetch(true);
        const std::string name = std::string(c.mode) + "/" + c.provider;
        EXPECT_EQ(result.providerLabel, QString::fromLatin1(c.label)) << name;
        const QList<FakeHttpServer::Received> asked = requestsTo(forecastPath);
        ASSERT_EQ(asked.size(), 1) << name;
        if (c.model)
            EXPECT_EQ(asked[0].query.queryItemValue(u"models"_s), QString::fromLatin1(c.model))
                << name;
        else
            EXPECT_FALSE(asked[0].query.hasQueryItem(u"models"_s)) << name;
        // Worked example: the empty provider id gives "weather..40.713,-74.006", with two dots in
        // a row, and an entry must still be stored there.
        const QString key = u"weather."_s + QString::fromLatin1(c.keySource) + u".40.713,-74.006"_s;
        EXPECT_TRUE(stored(key).has_value()) << name << " stores under " << key.toStdString();
    }
}

// The custom URL is trimmed of surrounding whitespace. Its own query items keep their order and
// values, including latitude=1, which is not replaced by the real latitude. Only the missing
// longitude, forecast_days and timezone=auto are appended.
TEST_F(WeatherFetch, ACustomAddressKeepsTheUsersItemsAndGainsTheMissingOnes)
{
    server.onGet(u"/my/forecast"_s, fixture("network/openmeteo_forecast.json"));
    settings.setWeatherSourceMode(u"Custom"_s);
    settings.setWeatherCustomURL(
        u"  "_s + customAddress(u"/my/forecast?latitude=1&units=metric%20plus&apikey=a+b"_s)
        + u"\n"_s);

    const WeatherFetcher::Result result = fetch();
    EXPECT_TRUE(result.weather.has_value());
    EXPECT_EQ(result.providerLabel, u"Custom weather URL"_s);
    EXPECT_TRUE(stored(u"weather.custom.40.713,-74.006"_s).has_value());
    // While the custom address answers, nothing goes to the Open-Meteo path.
    EXPECT_EQ(requestsTo(forecastPath).size(), 0);

    const QList<FakeHttpServer::Received> asked = requestsTo(u"/my/forecast"_s);
    ASSERT_EQ(asked.size(), 1);
    const QList<QPair<QString, QString>> expected{
        {u"latitude"_s, u"1"_s},       {u"units"_s, u"metric plus"_s},
        {u"apikey"_s, u"a+b"_s},       {u"longitude"_s, u"-74.00597"_s},
        {u"forecast_days"_s, u"16"_s}, {u"timezone"_s, u"auto"_s}};
    // PrettyDecoded shows %20 as a space while "a+b" keeps its plus, so the plus was passed
    // through and not turned into a space.
    EXPECT_EQ(asked[0].query.queryItems(QUrl::PrettyDecoded), expected);
}

// Empty, blank, non-web schemes, a scheme-less host:port, an address with a raw space, and a web
// address that gives no forecast all end up at the Open-Meteo path. The label stays "Custom
// weather URL" and the result is stored under the custom key.
TEST_F(WeatherFetch, OnlyWebAddressesAreAskedForACustomForecast)
{
    server.onGet(forecastPath, fixture("network/openmeteo_forecast.json"));
    server.onGet(u"/custom"_s, fixture("network/openmeteo_forecast.json"));
    settings.setWeatherSourceMode(u"custom"_s);
    const QString port = QString::number(server.port());
    const QString cases[] = {
        u""_s,
        u" \t\n"_s,
        u"ftp://127.0.0.1:"_s + port + u"/custom"_s,
        u"file:///etc/passwd"_s,
        u"javascript:fetch('http://127.0.0.1:"_s + port + u"/custom')"_s,
        u"127.0.0.1:"_s + port + u"/custom"_s,
        u"http://127.0.0.1:"_s + port + u"/cus tom"_s,
        // A web address that does not answer with a forecast also falls back.
        u"http://127.0.0.1:"_s + port + u"/missing"_s,
    };
    for (const QString &address : cases) {
        settings.setWeatherCustomURL(address);
        server.clearLog();
        const WeatherFetcher::Result result = fetch(true);
        EXPECT_TRUE(result.weather.has_value()) << address.toStdString();
        EXPECT_EQ(result.providerLabel, u"Custom weather URL"_s) << address.toStdString();
        // The ftp and javascript cases embed the /custom address, so this shows those addresses
        // are never followed.
        EXPECT_EQ(requestsTo(u"/custom"_s).size(), 0) << address.toStdString();
        EXPECT_EQ(requestsTo(forecastPath).size(), 1) << address.toStdString();
        // Fallback data is filed under the custom key, not under autoKey.
        EXPECT_TRUE(stored(u"weather.custom.40.713,-74.006"_s).has_value());
    }
}

// Freshness boundary with the 4-hour window: at 4h minus 1s the stored entry comes back unchanged
// with no request. A forced fetch sends a request and replaces the entry. Exactly 4h after that
// forced write, the entry counts as stale.
TEST_F(WeatherFetch, AFreshEntryIsServedWithoutARequestUnlessForced)
{
    server.onGet(forecastPath, fixture("network/openmeteo_forecast.json"));
    const std::optional<Weather> first = fetch().weather;
    ASSERT_TRUE(first.has_value());

    // A different answer (current 11), so a served entry can be told apart from a new fetch.
    server.onGet(forecastPath, Answer::json(forecast(11.0, {{20, 10, 5}})));
    clock.advance(std::chrono::hours(4) - 1s);
    const WeatherFetcher::Result cached = fetch();
    EXPECT_EQ(cached.weather, first);
    EXPECT_EQ(cached.providerLabel, u"Open-Meteo (auto best)"_s) << "a fresh entry has no suffix";
    EXPECT_EQ(server.received().size(), 1);

    const WeatherFetcher::Result forced = fetch(true);
    EXPECT_EQ(server.received().size(), 2);
    ASSERT_TRUE(forced.weather.has_value());
    EXPECT_EQ(forced.weather->current.temp, 11);
    EXPECT_EQ(stored(autoKey), forced.weather) << "the forced answer replaces the entry";

    clock.advance(std::chrono::hours(4));
    fetch();
    EXPECT_EQ(server.received().size(), 3) << "an entry as old as the maximum is stale";
}

// A refresh setting of 0 is raised to one hour: 3599 seconds after the first fetch the entry is
// still served, and at 3600 seconds it is stale.
TEST_F(WeatherFetch, RefreshHoursBelowOneKeepAForecastForAnHour)
{
    server.onGet(forecastPath, fixture("network/openmeteo_forecast.json"));
    settings.setWeatherRefreshHours(0);
    fetch();
    clock.advance(3599s);
    fetch();
    EXPECT_EQ(server.received().size(), 1);
    clock.advance(1s);
    fetch();
    EXPECT_EQ(server.received().size(), 2);
}

// A hollow answer is returned when nothing better exists but is never cached. A planted hollow
// entry is neither served as fresh nor used as a fallback. When a good entry exists, a hollow
// answer gives way to it, " (cached)" is appended to the label, and the good entry stays stored.
TEST_F(WeatherFetch, AHollowForecastIsNeverStoredOrServed)
{
    server.onGet(forecastPath, Answer::json(hollowForecast()));
    const WeatherFetcher::Result fetched = fetch();
    ASSERT_TRUE(fetched.weather.has_value()) << "with nothing stored the hollow answer is given";
    EXPECT_EQ(fetched.providerLabel, u"Open-Meteo (auto best)"_s);
    EXPECT_FALSE(NetworkDiscipline::loadData(autoKey).has_value()) << "but never stored";

    // A hollow entry written by anyone is neither served fresh nor as a fall-back.
    storeWeather(Json::encode(*APIClient::readOpenMeteoWeather(hollowForecast())).value(), autoKey);
    server.clearLog();
    const WeatherFetcher::Result again = fetch();
    EXPECT_EQ(server.received().size(), 1) << "a fresh hollow entry is not served";
    // No " (cached)" suffix, so the planted hollow entry was not used as a fallback.
    EXPECT_EQ(again.providerLabel, u"Open-Meteo (auto best)"_s);

    // With a good older entry, a hollow answer gives way to it.
    server.onGet(forecastPath, fixture("network/openmeteo_forecast.json"));
    const std::optional<Weather> good = fetch(true).weather;
    server.onGet(forecastPath, Answer::json(hollowForecast()));
    // Forced, so the good entry just written is skipped and the hollow answer is really fetched.
    const WeatherFetcher::Result fallback = fetch(true);
    EXPECT_EQ(fallback.weather, good);
    EXPECT_EQ(fallback.providerLabel, u"Open-Meteo (auto best) (cached)"_s);
    EXPECT_EQ(stored(autoKey), good);
}

// An answer is hollow only if its current temperature does not round to 0, it has at least one
// day, and every day is all zero. Traced: 0.4 rounds to 0, so that answer is kept; an empty day
// list is kept; one windy day or one nonzero low is enough to keep it.
TEST_F(WeatherFetch, OnlyAllZeroDaysUnderANonZeroTemperatureAreHollow)
{
    const struct {
        const char *name;
        QByteArray body;
        bool hollow;
    } cases[] = {
        {"every day zero, current 5", forecast(5, {{0, 0, 0}, {0, 0, 0}}), true},
        {"a current temperature of 0", forecast(0, {{0, 0, 0}}), false},
        {"a current temperature rounding to 0", forecast(0.4, {{0, 0, 0}}), false},
        {"no days", forecast(5, {}), false},
        {"one day with wind", forecast(5, {{0, 0, 0}, {0, 0, 3}}), false},
        {"one day with a low", forecast(-5, {{0, -1, 0}, {0, 0, 0}}), false},
    };
    for (const auto &c : cases) {
        server.onGet(forecastPath, Answer::json(c.body));
        // Removing the entry first means loadData shows only what this case's fetch stored.
        NetworkDiscipline::remove(autoKey);
        fetch(true);
        EXPECT_EQ(NetworkDiscipline::loadData(autoKey).has_value(), !c.hollow) << c.name;
    }
}

// Thirty hours leaves the stored entry stale, so every call tries the server. An HTML 502, a JSON
// 400 and an answer that never arrives all give back the old entry with " (cached)" appended.
// Switching to list/openmeteo_gfs changes the key, so there is no fallback: no weather, and a
// label without the suffix.
TEST_F(WeatherFetch, OfflineWithAnOldEntryTheLabelGainsCached)
{
    server.onGet(forecastPath, fixture("network/openmeteo_forecast.json"));
    const std::optional<Weather> good = fetch().weather;
    ASSERT_TRUE(good.has_value());
    clock.advance(std::chrono::hours(30));

    const struct {
        const char *name;
        Answer answer;
    } failures[] = {
        {"an HTML error page", Answer::html(Fixtures::read(u"network/error_page.html"_s), 502)},
        {"an error without a forecast",
         Answer::json(Fixtures::read(u"network/openmeteo_error.json"_s), 400)},
        {"no answer in time", fixture("network/openmeteo_forecast.json").never()},
    };
    // Each failure is tried unforced and forced; because the entry is stale, both reach the
    // server.
    for (const auto &f : failures) {
        server.onGet(forecastPath, f.answer);
        for (const bool force : {false, true}) {
            const WeatherFetcher::Result result = fetch(force);
            EXPECT_EQ(result.weather, good) << f.name;
            EXPECT_EQ(result.providerLabel, u"Open-Meteo (auto best) (cached)"_s) << f.name;
        }
    }

    settings.setWeatherSourceMode(u"list"_s);
    settings.setWeatherProviderId(u"openmeteo_gfs"_s);
    const WeatherFetcher::Result nothing = fetch();
    EXPECT_FALSE(nothing.weather.has_value()) << "the GFS source has no entry of its own";
    EXPECT_EQ(nothing.providerLabel, u"Open-Meteo GFS"_s);
}

// An entry that does not decode as Weather counts as missing. With the request also failing, the
// fetch gives no weather and the plain label, and the bad bytes are left in place.
TEST_F(WeatherFetch, AnUnreadableEntryCountsAsAbsent)
{
    storeWeather("{\"current\":{}}", autoKey);
    // Points the Open-Meteo endpoint, through the environment, at an address that refuses
    // connections, so the request fails rather than reaching the fake server.
    qputenv("SORVANE_ENDPOINT_OPENMETEO", FakeHttpServer::refusingUrl().toEncoded());
    const WeatherFetcher::Result result = fetch();
    EXPECT_FALSE(result.weather.has_value());
    EXPECT_EQ(result.providerLabel, u"Open-Meteo (auto best)"_s);
    EXPECT_EQ(NetworkDiscipline::loadData(autoKey), QByteArray("{\"current\":{}}"))
        << "the entry is left as it was";
}
