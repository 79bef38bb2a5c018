// Prepares a fresh home as the clock leaves it after a first run: the privacy
// terms accepted, a fixed address (New York) and that place's bundle cached.
// The start-up timing (startup.py) runs the clock on such a home, so its
// first frames show the face from the cache.
//
//   HOME=… XDG_CONFIG_HOME=… XDG_DATA_HOME=… XDG_CACHE_HOME=… bench_startup_seed

#include "engine/ClockViewModel.h"
#include "model/BundleModels.h"
#include "model/Json.h"
#include "network/BundleCache.h"
#include "platform/Preferences.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Sorvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Sorvane"));

    QFile file(QStringLiteral(SORVANE_FIXTURES_DIR "/face/bundle_new_york.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no bundle fixture at %s\n", qPrintable(file.fileName()));
        return 1;
    }
    const std::optional<ClockBundle> bundle = Json::decode<ClockBundle>(file.readAll());
    if (!bundle) {
        std::fprintf(stderr, "the bundle fixture does not read\n");
        return 1;
    }

    AppSettings settings(AppSettings::HostInfo::current(), AppSettings::KeychainIdentity{});
    settings.setAcceptedPrivacy(true);
    settings.setUseManualLocation(true);
    settings.setManualCity(bundle->location.city.value_or(QString()));
    settings.setManualLat(bundle->location.lat);
    settings.setManualLon(bundle->location.lon);
    settings.setManualTzOffsetHours(bundle->location.tzOffsetHours);
    settings.setLastKnownLat(bundle->location.lat);
    settings.setLastKnownLon(bundle->location.lon);

    BundleCache::store(*Json::encode(*bundle), {bundle->location.lat, bundle->location.lon},
                       settings.deviceId());
    // Let the keychain's writes of the identifiers finish.
    QTimer::singleShot(1000, &app, &QCoreApplication::quit);
    return app.exec();
}
