/*
 * Runs LocalAlerts::fetch against a fake HTTP server that answers for the US weather service,
 * Environment Canada and the USGS earthquake feed, then checks which services were asked, which
 * alerts came back in what order, and what the cache kept. The LocalAlertsFetch fixture fetches
 * for Houston, turns C strings into optional country and region texts, and decodes stored entries
 * through NetworkDiscipline. Cache keys join the normalised scope with the place rounded to three
 * decimals, and the fixture's clock is moved to cross the freshness window. An entry is written
 * only when every asked service answered; a failed service leaves any earlier entry and its stamp
 * as they were.
 */
#include "local/LocalAlertsPrivate.h"

#include "ServiceFixture.h"
#include "network/NetworkDiscipline.h"
#include "platform/CacheStore.h"
#include "platform/Preferences.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = FakeHttpServer::Answer;

namespace {

// Houston, Texas.
constexpr double userLat = 29.7604;
constexpr double userLon = -95.3698;

// Builds a compact GeoJSON FeatureCollection shaped like the earthquake feed, one feature per
// place and magnitude. Each point sits 0.05 degrees north and east of the user (longitude first,
// then latitude, then 10 as the third coordinate), so only the place text and the magnitude differ
// between quakes.
QByteArray quakes(const QList<QPair<QString, double>> &placesAndMagnitudes)
{
    QJsonArray features;
    for (const auto &[place, mag] : placesAndMagnitudes) {
        features.append(QJsonObject{
            {"type", "Feature"},
            {"properties", QJsonObject{{"mag", mag}, {"place", place}}},
            {"geometry",
             QJsonObject{{"type", "Point"},
                         {"coordinates", QJsonArray{userLon + 0.05, userLat + 0.05, 10.0}}}}});
    }
    return QJsonDocument(QJsonObject{{"type", "FeatureCollection"}, {"features", features}})
        .toJson(QJsonDocument::Compact);
}

// Reduces alerts to their event names so whole lists compare as text; an alert with no event shows
// as "(none)".
QStringList events(const QList<Alert> &alerts)
{
    QStringList names;
    for (const Alert &alert : alerts)
        names.append(alert.event.value_or(u"(none)"_s));
    return names;
}

class LocalAlertsFetch : public ServiceFixture
{
protected:
    // A null country or region becomes an empty optional, while "" stays an empty string;
    // maxAgeHours is the freshness window, and force skips the cache but still writes the result.
    QList<Alert> fetch(const char *country, const char *admin1, const char *scope,
                       qint64 maxAgeHours = 4, bool force = false)
    {
        const auto text = [](const char *value) {
            return value ? std::optional(QString::fromUtf8(value)) : std::nullopt;
        };
        return run(LocalAlerts::fetch(userLat, userLon, text(country), text(admin1),
                                      QString::fromUtf8(scope), maxAgeHours, force));
    }

    // Gives each of the three services its empty fixture, so any fetch succeeds with no alerts and
    // its result can be cached.
    void answerQuietly()
    {
        server.onGet(usgsPath, fixture("local/usgs_empty.json"));
        server.onGet(nwsPath, fixture("local/nws_empty.json"));
        server.onGet(environmentCanadaPath, fixture("local/envcanada_empty.json"));
    }

    // Counts every request logged since the last clearLog, whatever its path.
    qsizetype requestCount() const { return server.received().size(); }

    std::optional<CachedAlerts> cached(const QString &key) const
    {
        return NetworkDiscipline::loadCodable<CachedAlerts>(key);
    }
};

} // namespace

TEST_F(LocalAlertsFetch, UsUsersGetWeatherServiceAlertsFollowedByQuakes)
{
    server.onGet(nwsPath, fixture("local/nws_alerts.json"));
    server.onGet(usgsPath, Answer::json(quakes({{u"10 km N of Houston, Texas"_s, 4.8},
                                                {u"20 km E of Tulsa, Oklahoma"_s, 5.1}})));

    // The padded upper-case scope is still read as state-wide, as the key checked at the end
    // shows.
    const QList<Alert> alerts = fetch("US", "Texas", " STATE ");
    // The Tulsa flood watch names another state and goes; so does the
    // Oklahoma quake. The rest keep the services' order.
    EXPECT_EQ(events(alerts),
              (QStringList{u"Severe Thunderstorm Warning"_s, u"Heat Advisory"_s,
                           u"Tornado Warning"_s, u"(none)"_s, u"M4.8 Earthquake"_s}));
    EXPECT_EQ(requestsTo(nwsPath).size(), 1);
    EXPECT_EQ(requestsTo(usgsPath).size(), 1);
    // A US user never asks Environment Canada.
    EXPECT_EQ(requestsTo(environmentCanadaPath).size(), 0);

    // " STATE " is stored as "province", and the place is rounded to three decimals: 29.7604
    // becomes 29.760 and -95.3698 becomes -95.370.
    const std::optional<CachedAlerts> stored = cached(u"alerts.province.29.760,-95.370"_s);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->items, alerts);
}

TEST_F(LocalAlertsFetch, EachCountryAsksItsOwnWeatherService)
{
    answerQuietly();
    const struct {
        const char *country;
        qsizetype nws;
        qsizetype environmentCanada;
    } cases[] = {
        {"us", 1, 0}, {"Us", 1, 0},    {"CA", 0, 1}, {"ca", 0, 1},
        {"MX", 0, 0}, {nullptr, 0, 0}, {"", 0, 0},
    };
    // Country codes compare without regard to case; Mexico, a null country and an empty one ask
    // neither weather service, but USGS is asked in every case. force keeps an entry from an
    // earlier case from answering.
    for (const auto &c : cases) {
        // Clearing the log makes requestsTo count only this case's requests.
        server.clearLog();
        fetch(c.country, nullptr, "city", 4, true);
        EXPECT_EQ(requestsTo(nwsPath).size(), c.nws) << (c.country ? c.country : "(none)");
        EXPECT_EQ(requestsTo(environmentCanadaPath).size(), c.environmentCanada)
            << (c.country ? c.country : "(none)");
        EXPECT_EQ(requestsTo(usgsPath).size(), 1) << "earthquakes are asked for every country";
    }
}

TEST_F(LocalAlertsFetch, CanadianAlertsUseTheScopesBox)
{
    server.onGet(environmentCanadaPath, fixture("local/envcanada_alerts.json"));
    server.onGet(usgsPath, fixture("local/usgs_empty.json"));
    const QList<Alert> alerts
        = run(LocalAlerts::fetch(45.4, -75.7, u"CA"_s, u"Ontario"_s, u"Province"_s, 4, false));
    EXPECT_EQ(events(alerts), (QStringList{u"snowfall warning"_s, u"Weather alert"_s, u"fog"_s}));
    ASSERT_EQ(requestsTo(environmentCanadaPath).size(), 1);
    // The box is the point widened by four degrees each way, in west,south,east,north order:
    // -75.7±4 gives -79.7 and -71.7, and 45.4±4 gives 41.4 and 49.4.
    EXPECT_EQ(requestsTo(environmentCanadaPath)[0].query.queryItemValue(u"bbox"_s),
              u"-79.7,41.4,-71.7,49.4"_s);
    EXPECT_TRUE(cached(u"alerts.province.45.400,-75.700"_s).has_value());
}

TEST_F(LocalAlertsFetch, AFreshCachedEmptyListMakesNoRequest)
{
    answerQuietly();
    EXPECT_TRUE(fetch("us", nullptr, "city").isEmpty());
    const std::optional<CachedAlerts> stored = cached(u"alerts.city.29.760,-95.370"_s);
    ASSERT_TRUE(stored.has_value()) << "a quiet day is cached too";
    EXPECT_TRUE(stored->items.isEmpty());
    const qsizetype asked = requestCount();
    // Two requests, the weather service and USGS; Environment Canada is not asked for the US.
    EXPECT_EQ(asked, 2);

    // One second short of four hours, the entry still answers.
    clock.advance(std::chrono::hours(4) - 1s);
    EXPECT_TRUE(fetch("us", nullptr, "city").isEmpty());
    EXPECT_EQ(requestCount(), asked) << "still fresh: nothing is asked";

    // At exactly four hours the entry is stale, so both services are asked again.
    clock.advance(1s);
    fetch("us", nullptr, "city");
    EXPECT_EQ(requestCount(), asked + 2) << "four hours old: both services are asked again";
}

TEST_F(LocalAlertsFetch, RefreshHoursBelowOneKeepAnEntryForAnHour)
{
    answerQuietly();
    // Windows of 0 and -3 hours behave like an explicit 1: the entry answers at 3599 s and is
    // stale at 3600 s. Each round begins with a forced fetch, so the previous round's entry cannot
    // answer.
    for (const qint64 hours : {0, -3, 1}) {
        fetch("us", nullptr, "city", hours, true);
        const qsizetype asked = requestCount();
        clock.advance(3599s);
        fetch("us", nullptr, "city", hours);
        EXPECT_EQ(requestCount(), asked) << hours;
        clock.advance(1s);
        fetch("us", nullptr, "city", hours);
        EXPECT_EQ(requestCount(), asked + 2) << hours;
    }
}

TEST_F(LocalAlertsFetch, AForcedFetchSkipsTheCacheAndRewritesTheEntry)
{
    server.onGet(usgsPath, Answer::json(quakes({{u"10 km N of Houston, Texas"_s, 4.8}})));
    server.onGet(nwsPath, fixture("local/nws_empty.json"));
    EXPECT_EQ(fetch("us", nullptr, "city").size(), 1);
    const QString key = u"alerts.city.29.760,-95.370"_s;
    const double firstStamp = NetworkDiscipline::stamp(key);

    server.onGet(usgsPath, fixture("local/usgs_empty.json"));
    clock.advance(60s);
    EXPECT_TRUE(fetch("us", nullptr, "city", 4, true).isEmpty());
    // Two requests from the first fetch and two from the forced one, although the entry was only a
    // minute old.
    EXPECT_EQ(requestCount(), 4);
    EXPECT_TRUE(cached(key)->items.isEmpty());
    // The stamp moves by exactly the 60 s the clock advanced, so stamps count seconds.
    EXPECT_EQ(NetworkDiscipline::stamp(key),
              firstStamp + 60);
}

TEST_F(LocalAlertsFetch, EachScopeAndPlaceHasItsOwnEntry)
{
    answerQuietly();
    fetch("us", nullptr, "city");
    fetch("us", nullptr, "region");
    EXPECT_EQ(requestCount(), 4) << "another scope, another entry";
    fetch("us", nullptr, " CITY");
    // " CITY" is trimmed and lower-cased to "city", so it reuses the first entry.
    EXPECT_EQ(requestCount(), 4) << "the scope is normalised before it is used in the key";
    // 29.7604 - 0.0003 = 29.7601, which still rounds to 29.760.
    run(LocalAlerts::fetch(userLat - 0.0003, userLon, u"us"_s, {}, u"city"_s, 4, false));
    EXPECT_EQ(requestCount(), 4) << "a place that rounds to the same key shares its entry";
    // 29.7604 + 0.001 = 29.7614, which rounds to 29.761: a new key, so both services are asked.
    run(LocalAlerts::fetch(userLat + 0.001, userLon, u"us"_s, {}, u"city"_s, 4, false));
    EXPECT_EQ(requestCount(), 6);
}

TEST_F(LocalAlertsFetch, AnUnreadableEntryCountsAsAbsent)
{
    answerQuietly();
    const QString key = u"alerts.city.29.760,-95.370"_s;
    // An object without items, a text that is not JSON, and an item whose magnitude has the wrong
    // type must each fail to decode. Every one of them must lead to a full fetch and a freshly
    // written entry.
    for (const QByteArray &stored : {QByteArray("{\"alerts\":[]}"), QByteArray("<html>"),
                                     QByteArray("{\"items\":[{\"magnitude\":\"big\"}]}")}) {
        NetworkDiscipline::storeData(stored, key);
        server.clearLog();
        EXPECT_TRUE(fetch("us", nullptr, "city").isEmpty());
        EXPECT_EQ(requestCount(), 2) << stored.constData();
        EXPECT_TRUE(cached(key).has_value()) << "the entry is written afresh";
    }
}

TEST_F(LocalAlertsFetch, AFailingServiceLeavesTheOtherOnesAlerts)
{
    server.onGet(nwsPath, Answer::html(Fixtures::read(u"network/error_page.html"_s), 502));
    server.onGet(usgsPath, Answer::json(quakes({{u"10 km N of Houston, Texas"_s, 4.8}})));
    EXPECT_EQ(events(fetch("us", nullptr, "city")), QStringList{u"M4.8 Earthquake"_s});

    server.onGet(nwsPath, fixture("local/nws_alerts.json"));
    // never() leaves the earthquake request unanswered until it times out; the five weather alerts
    // still come back.
    server.onGet(usgsPath, fixture("local/usgs_earthquakes.json").never());
    EXPECT_EQ(fetch("us", nullptr, "city", 4, true).size(), 5) << "quakes timed out";
}

// A service that could not be read says nothing about the alerts it has: the
// list without it must not stand for hours as if the day were quiet.
TEST_F(LocalAlertsFetch, AFailedServiceLeavesTheEntryAsItWasAndIsAskedAgain)
{
    const QString key = u"alerts.city.29.760,-95.370"_s;
    const struct {
        const char *name;
        const char *country;
        std::function<void(FakeHttpServer &)> script;
    } cases[] = {
        {"the weather service's error page", "us",
         [](FakeHttpServer &s) {
             s.onGet(nwsPath, Answer::html(Fixtures::read(u"network/error_page.html"_s), 502));
             s.onGet(usgsPath, fixture("local/usgs_empty.json"));
         }},
        {"Environment Canada's malformed answer", "ca",
         [](FakeHttpServer &s) {
             // A JSON text cut off mid-object.
             s.onGet(environmentCanadaPath, Answer::json(R"({"features":)"));
             s.onGet(usgsPath, fixture("local/usgs_empty.json"));
         }},
        {"earthquakes too slow", "us",
         [](FakeHttpServer &s) {
             s.onGet(nwsPath, fixture("local/nws_empty.json"));
             s.onGet(usgsPath, fixture("local/usgs_earthquakes.json").never());
         }},
        {"earthquakes answered with plain text", "mx",
         [](FakeHttpServer &s) {
             // Mexico asks only USGS, so its plain-text 400 leaves no service that answered.
             s.onGet(usgsPath, Answer::bytes(Fixtures::read(u"local/usgs_bad_request.txt"_s),
                                             "text/plain", 400));
         }},
    };
    // Each case starts with no entry, makes one service fail in its own way, and checks that
    // nothing was stored or counted as fresh. With quiet answers the next fetch must ask again at
    // once, with no force, and cache the result.
    for (const auto &c : cases) {
        NetworkDiscipline::remove(key);
        c.script(server);
        EXPECT_TRUE(fetch(c.country, nullptr, "city").isEmpty()) << c.name;
        EXPECT_FALSE(NetworkDiscipline::loadData(key).has_value()) << c.name;
        // Not fresh even within an hour, the floor any window is raised to.
        EXPECT_FALSE(NetworkDiscipline::isFresh(key, 3600)) << c.name;

        answerQuietly();
        server.clearLog();
        EXPECT_TRUE(fetch(c.country, nullptr, "city").isEmpty()) << c.name;
        EXPECT_EQ(requestsTo(usgsPath).size(), 1) << c.name << ": asked again at once";
        EXPECT_TRUE(cached(key).has_value()) << c.name << ": a quiet answer is cached";
    }

    // An older entry stays as it was when a forced fetch fails.
    server.onGet(nwsPath, fixture("local/nws_alerts.json"));
    server.onGet(usgsPath, fixture("local/usgs_empty.json"));
    const QList<Alert> before = fetch("us", nullptr, "city", 4, true);
    ASSERT_FALSE(before.isEmpty());
    const double stamp = NetworkDiscipline::stamp(key);
    clock.advance(60s);
    server.onGet(nwsPath, Answer::html(Fixtures::read(u"network/error_page.html"_s), 503));
    // The forced fetch fails on the weather service, so the previous entry's alerts are returned,
    // and both the entry and its stamp stay as they were.
    EXPECT_EQ(fetch("us", nullptr, "city", 4, true), before) << "its last alerts stand in";
    EXPECT_EQ(cached(key)->items, before);
    EXPECT_EQ(NetworkDiscipline::stamp(key), stamp);
}

TEST_F(LocalAlertsFetch, AFailedServiceKeepsItsAlertsFromTheLastListBesideTheOthersFreshOnes)
{
    const QString key = u"alerts.city.29.760,-95.370"_s;
    const Answer errorPage = Answer::html(Fixtures::read(u"network/error_page.html"_s), 502);
    server.onGet(nwsPath, fixture("local/nws_alerts.json"));
    server.onGet(usgsPath, Answer::json(quakes({{u"10 km N of Houston, Texas"_s, 4.8}})));
    const QList<Alert> first = fetch("us", nullptr, "city");
    QList<Alert> weatherBefore;
    for (const Alert &alert : first) {
        // Alerts of type "weather" are the weather service's share of the stored list.
        if (alert.type == u"weather")
            weatherBefore.append(alert);
    }
    ASSERT_FALSE(weatherBefore.isEmpty());
    ASSERT_EQ(events(first).last(), u"M4.8 Earthquake"_s);

    // The weather service fails: its alerts from the list, then today's quakes.
    server.onGet(nwsPath, errorPage);
    server.onGet(usgsPath, Answer::json(quakes({{u"5 km S of Houston, Texas"_s, 3.1}})));
    // The weather share comes from the stored list and today's quake is added after it. This
    // merged list is returned but not stored.
    const QList<Alert> weatherFailed = fetch("us", nullptr, "city", 4, true);
    ASSERT_EQ(weatherFailed.size(), weatherBefore.size() + 1);
    EXPECT_EQ(weatherFailed.first(weatherBefore.size()), weatherBefore);
    EXPECT_EQ(events(weatherFailed).last(), u"M3.1 Earthquake"_s);
    EXPECT_EQ(cached(key)->items, first) << "a list with a failed service is not stored";

    // The earthquake service fails: the weather service's fresh (quiet)
    // answer, then the quakes of the list.
    server.onGet(nwsPath, fixture("local/nws_empty.json"));
    server.onGet(usgsPath,
                 Answer::bytes(Fixtures::read(u"local/usgs_bad_request.txt"_s), "text/plain", 400));
    // The weather service's quiet answer adds nothing, and the quake comes from the stored list's
    // USGS share.
    EXPECT_EQ(events(fetch("us", nullptr, "city", 4, true)), QStringList{u"M4.8 Earthquake"_s});
    EXPECT_EQ(cached(key)->items, first);
}

TEST_F(LocalAlertsFetch, BothServicesAreAskedBeforeEitherAnswers)
{
    // Neither service answers before both have been asked.
    server.onGet(nwsPath, fixture("local/nws_alerts.json").whenReleased());
    server.onGet(usgsPath,
                 Answer::json(quakes({{u"10 km N of Houston, Texas"_s, 4.8}})).whenReleased());

    QCoro::Task<QList<Alert>> pending
        = LocalAlerts::fetch(userLat, userLon, u"us"_s, {}, u"city"_s, 4, false);
    // Waits up to 30 s for two held requests. A fetch that awaited one service before asking the
    // other would stop at one.
    const bool bothAsked = QTest::qWaitFor([&] { return server.waitingForRelease() == 2; }, 30000);
    ASSERT_TRUE(bothAsked) << "each request went out while the other waited for its answer";

    server.release();
    // With the city scope nothing is filtered by state, so the Flood Watch stays.
    EXPECT_EQ(events(QCoro::waitFor(std::move(pending))),
              (QStringList{u"Severe Thunderstorm Warning"_s, u"Flood Watch"_s, u"Heat Advisory"_s,
                           u"Tornado Warning"_s, u"(none)"_s, u"M4.8 Earthquake"_s}));
}

TEST_F(LocalAlertsFetch, AQuakeOffTheScaleLeavesTheListStorable)
{
    // A magnitude of 1e308 once made an alert whose list could not be
    // written, so both services were asked again at every build.
    server.onGet(nwsPath, fixture("local/nws_empty.json"));
    server.onGet(usgsPath, Answer::json(quakes({{u"10 km N of Houston, Texas"_s, 1e308},
                                                {u"12 km N of Houston, Texas"_s, 4.8}})));
    // The 1e308 quake is dropped and the 4.8 one kept, so the list encodes and the entry is
    // stored.
    EXPECT_EQ(events(fetch("us", nullptr, "city")), QStringList{u"M4.8 Earthquake"_s});
    EXPECT_TRUE(cached(u"alerts.city.29.760,-95.370"_s).has_value());
    server.clearLog();
    fetch("us", nullptr, "city");
    // With the entry stored and fresh, the next fetch asks nothing.
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(LocalAlertsFetch, NothingInAnAnswerChoosesAKeyAPathOrARequest)
{
    // Houston lies in the Mexican box too, so each place names its state.
    QByteArray hostileQuakes = quakes({{u"../../../.config/Sorvane/Sorvane.conf, TX"_s, 4.8},
                                       {u"x\nnetCache.v1.ts.alerts.city=0, Texas"_s, 5.0}});
    server.onGet(nwsPath, fixture("local/nws_alerts.json"));
    server.onGet(usgsPath, Answer::json(hostileQuakes));

    const QList<Alert> alerts = fetch("us", nullptr, "city");
    // The five weather-service alerts followed by both quakes.
    ASSERT_EQ(alerts.size(), 7);
    EXPECT_EQ(alerts[5].place, u"../../../.config/Sorvane/Sorvane.conf, TX"_s);
    EXPECT_EQ(alerts[6].place, u"x\nnetCache.v1.ts.alerts.city=0, Texas"_s);

    const QString key = u"alerts.city.29.760,-95.370"_s;
    // Flushing puts pending cache writes on disk, so the folder listing below is complete.
    ASSERT_TRUE(CacheStore::shared().flush());
    // The cache folder holds one file, this entry's own, so no text from an answer became a file
    // name.
    EXPECT_EQ(QDir(CacheStore::shared().folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{NetworkDiscipline::entryKey(key)});
    // Nothing reached the preferences either.
    EXPECT_EQ(Preferences::standard().keys(), QStringList());
    EXPECT_EQ(cached(key)->items, alerts) << "the texts are stored as they came";

    QStringList paths;
    for (const auto &request : server.received())
        paths.append(request.path);
    paths.sort();
    // Only the two services' own paths were requested.
    EXPECT_EQ(paths, (QStringList{nwsPath, usgsPath})) << "no address from an answer is followed";
}
