// A refresh of the day's bundle when every cache is warm: what the clock pays
// each time it rebuilds without the network.

#include "local/LocalBundleBuilder.h"
#include "model/BundleModels.h"
#include "network/NetworkDiscipline.h"
#include "platform/Preferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

namespace {

// These coordinates feed both the cache keys written in warmCaches and every build, so the build
// looks up the same place key the entries were stored under.
constexpr double lat = 40.71284;
constexpr double lon = -74.00597;

LocalBundleBuilder::Settings settings()
{
    LocalBundleBuilder::Settings s;
    s.lang = QStringLiteral("en");
    s.method = QStringLiteral("ISNA");
    s.highLat = QStringLiteral("angle");
    s.adhanLang = QStringLiteral("ar");
    // "city" matches the "alerts.city." prefix of the alerts entry stored in warmCaches.
    s.alertsScope = QStringLiteral("city");
    s.prayerRefreshHours = 12;
    s.alertsRefreshHours = 4;
    s.geoRefreshHours = 24;
    s.nasaRefreshHours = 12;
    s.weather.mode = QStringLiteral("auto");
    s.weather.refreshHours = 4;
    return s;
}

void warmCaches()
{
    // Each cache entry below is keyed by a kind prefix followed by this place key.
    const QString place = NetworkDiscipline::placeKey(lat, lon);
    CachedGeo geo;
    geo.city = QStringLiteral("New York");
    geo.country = QStringLiteral("US");
    geo.admin1 = QStringLiteral("New York");
    geo.tzOffsetHours = -4;
    geo.streetViewOK = true;
    geo.timeZoneId = QStringLiteral("America/New_York");
    NetworkDiscipline::storeData(*Json::encode(geo), QStringLiteral("geo.") + place);
    // An empty alerts record is enough to count as cached for the city scope.
    NetworkDiscipline::storeData(*Json::encode(CachedAlerts{}),
                                 QStringLiteral("alerts.city.") + place);

    QFile file(QStringLiteral(SORVANE_FIXTURES_DIR "/model/bundle_full.json"));
    file.open(QIODevice::ReadOnly);
    const QJsonObject bundle = QJsonDocument::fromJson(file.readAll()).object();
    // The weather comes from the fixture bundle's "weather" field and is stored under the
    // Open-Meteo key for the same place.
    const auto weather = Weather::fromJson(bundle.value(QStringLiteral("weather")));
    NetworkDiscipline::storeData(*Json::encode(*weather),
                                 QStringLiteral("weather.openmeteo.") + place);

    // The first build computes and stores the day's prayer times.
    QCoro::waitFor(
        LocalBundleBuilder::build(lat, lon, settings(), std::nullopt, std::nullopt, false));
}

void buildFromWarmCaches(benchmark::State &state)
{
    // Each iteration runs one whole build to completion through waitFor, and DoNotOptimize keeps
    // its result from being discarded.
    for (auto _ : state) {
        benchmark::DoNotOptimize(QCoro::waitFor(
            LocalBundleBuilder::build(lat, lon, settings(), std::nullopt, std::nullopt, false)));
    }
}
BENCHMARK(buildFromWarmCaches)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // The environment is set before Preferences::resetStandard, so preferences are read from an
    // empty private folder and the user's own files stay untouched.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    // Nothing may leave the machine: no maps key, every service on a closed port.
    qunsetenv("SORVANE_GOOGLE_MAPS_KEY");
    // Every service endpoint points at a closed loopback port, so any request fails locally
    // instead of reaching the service.
    for (const char *name : {"GOOGLEMAPS", "OPENMETEO", "WEATHERGOV", "ENVCANADA", "USGS"})
        qputenv((QByteArray("SORVANE_ENDPOINT_") + name).constData(), "http://127.0.0.1:9");
    Preferences::resetStandard();
    // Warming runs once, before benchmark::Initialize, so the timed loop measures only builds from
    // warm caches.
    warmCaches();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
