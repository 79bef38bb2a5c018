// Loading the day's bundle, refreshing it, and the bundle cache.

#include "engine/ClockViewModel.h"

#include "engine/EngineNotices.h"
#include "local/LocalBundleBuilder.h"
#include "model/TextScan.h"
#include "network/BlessingsCache.h"
#include "network/BundleCache.h"
#include "local/HijriAuthority.h"
#include "network/ThemeCache.h"
#include "platform/Clock.h"
#include "settings/AppSettings.h"

using namespace Qt::StringLiterals;

void ClockViewModel::loadStarted()
{
    if (m_runningLoads++ == 0)
        Q_EMIT loadingChanged();
}

void ClockViewModel::loadEnded()
{
    if (--m_runningLoads == 0)
        Q_EMIT loadingChanged();
}

QCoro::Task<> ClockViewModel::load(double lat, double lon, AppSettings &settings, bool force,
                                   std::optional<QString> cityOverride)
{
    m_lastLat = lat;
    m_lastLon = lon;
    if (loading() && !force)
        co_return;

    // Only the newest load may put its place on screen and in the stores:
    // one that a later load overtook ends without a trace.
    const quint64 generation = ++m_loadGeneration;
    loadStarted();
    setErrorText(QString());
    m_adhanMaxSeconds = settings.adhanLength();
    m_adhanLang = settings.adhanLang();
    m_adhanNotifyMode = settings.notifyMode();

    const QDateTime now = Clock::shared().now();
    co_await HijriAuthority::sync(lat, lon, now, force);

    // A typed street address gives the builder its town; the stored place
    // keeps the whole text.
    const QString manualText
        = settings.useManualLocation() ? settings.manualCity().trimmed() : QString();
    std::optional<QString> builderCity = cityOverride;
    if (!manualText.isEmpty()) {
        builderCity = TextScan::containsDigit(manualText)
                          ? AppSettings::cityHint(manualText).value_or(manualText)
                          : manualText;
    }

    const ClockBundle built
        = co_await LocalBundleBuilder::build(lat, lon, settings, builderCity, std::nullopt, force);
    if (!isCurrentLoad(generation)) {
        loadEnded();
        co_return;
    }
    publish(built);
    setServerOnline(false);

    std::optional<QString> storedCity = built.location.city;
    if (!manualText.isEmpty())
        storedCity = manualText;
    else if (cityOverride)
        storedCity = cityOverride;
    const QString placeId = settings.manualPlaceId();
    settings.persistResolvedLocation(storedCity, lat, lon,
                                     placeId.isEmpty() ? std::nullopt : std::optional(placeId),
                                     built.location.tzOffsetHours, built.location.timeZoneId);

    co_await pickLogoForSessionAsync(settings, force);
    co_await syncDialLogos(settings, true);
    co_await syncTheme(force);
    co_await BlessingsCache::sync(force);
    if (!isCurrentLoad(generation)) {
        loadEnded();
        co_return;
    }

    // The bundle on screen carries the logo and theme merges, but only when
    // it is still this load's: another place's bundle put on screen meanwhile
    // must not be cached as if this place had been loaded.
    const bool shownIsBuilt = m_bundle.isValid() && m_bundle->date.gregorian == built.date.gregorian
                              && m_bundle->location.lat == built.location.lat
                              && m_bundle->location.lon == built.location.lon;
    cacheBundle(shownIsBuilt ? *m_bundle : built, settings.deviceId());
    m_lastFullRefreshAt = Clock::shared().monotonicNow();

    m_notices->configure();
    m_notices->reschedule(built, settings.notifyMode(), settings.highLat());
    handleEmergencyAlerts(built, settings);
    const BundleRef shown(built);
    co_await presencePing(settings, lat, lon, shown, false);
    loadEnded();
}

QCoro::Task<> ClockViewModel::reload(AppSettings &settings)
{
    if (settings.useManualLocation() && settings.hasManualCoordinates()) {
        const double lat = settings.manualLat();
        const double lon = settings.manualLon();
        co_await load(lat, lon, settings, true, std::nullopt);
    } else if (m_lastLat && m_lastLon)
        co_await load(*m_lastLat, *m_lastLon, settings, true, std::nullopt);
}

void ClockViewModel::hydrateFromCache(AppSettings &settings)
{
    // The cache only fills an empty screen: a bundle already shown is as new
    // as the cache or newer, and may be of the place a load is busy with.
    if (m_bundle.isValid()) {
        pickLogoForSession(settings, false);
        return;
    }
    if (std::optional<ClockBundle> cached = loadCachedBundleAny(settings.deviceId())) {
        cached->theme = ThemeCache::cached().value_or(ThemeCache::defaults());
        publish(std::move(*cached));
    }
    pickLogoForSession(settings, false);
}

std::optional<ClockBundle> ClockViewModel::loadCachedBundleAny(const QString &deviceId)
{
    const std::optional<QByteArray> data = BundleCache::bundle(deviceId);
    if (!data)
        return std::nullopt;
    return Json::decode<ClockBundle>(*data);
}

void ClockViewModel::cacheBundle(const ClockBundle &bundle, const QString &deviceId)
{
    const std::optional<QByteArray> json = Json::encode(bundle);
    if (!json)
        return;
    BundleCache::store(*json, {bundle.location.lat, bundle.location.lon}, deviceId);
}

void ClockViewModel::clearCachedBundle(const QString &deviceId)
{
    BundleCache::clear(deviceId);
}
