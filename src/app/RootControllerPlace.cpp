// Where the clock is: the fixed address resolved through the maps lookups,
// the device's fix, or a place known from before; and the load there.

#include "app/RootController.h"

#include "engine/ClockViewModel.h"
#include "model/TextScan.h"
#include "network/BundleCache.h"
#include "network/GoogleMapsClient.h"
#include "platform/Clock.h"
#include "settings/AppSettings.h"
#include "settings/LocationManager.h"
#include "settings_window/SettingsText.h"

#include <algorithm>
#include <cmath>

namespace {

// Treats a missing name and an empty one alike, so callers never write an empty city: nullopt and
// "" both give nullopt, while "Paris" comes back unchanged.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

} // namespace

// Hands `this` to the static coroutine, which holds it as a QPointer so that each resumption can
// tell whether the controller still exists.
QCoro::Task<> RootController::resolveAndLoad(bool force)
{
    return resolveAndLoadFor(this, force);
}

QCoro::Task<> RootController::loadFromKnownLocation(bool force)
{
    return loadFromKnownLocationFor(this, force);
}

// Returns the coordinates it settled on, or nullopt; `retries` counts geocoding attempts beyond
// the first.
QCoro::Task<std::optional<std::pair<double, double>>>
RootController::resolveManualCoordinates(int retries)
{
    return resolveManualCoordinatesFor(this, retries);
}

// The place is taken by value, so it stays valid in the coroutine frame while the engine's load is
// suspended.
QCoro::Task<> RootController::loadAt(QPointer<RootController> self, Place place, bool force)
{
    if (!self || !self->m_settings)
        co_return;
    // The engine and the settings outlive the load; this controller need not.
    co_await self->m_engine->load(place.first, place.second, *self->m_settings, force,
                                  std::nullopt);
}

QCoro::Task<> RootController::resolveAndLoadFor(QPointer<RootController> self, bool force)
{
    if (!self || !self->consented())
        co_return;

    // With a manual location the order is a fresh lookup with one retry, then the typed
    // coordinates, then the last known place; the device fix is never consulted on this path.
    if (self->m_settings->useManualLocation()) {
        const std::optional<Place> resolved = co_await resolveManualCoordinatesFor(self, 1);
        // Checked again after each co_await, because the controller may have been destroyed while
        // the lookup was pending.
        if (!self || !self->m_settings)
            co_return;
        AppSettings &settings = *self->m_settings;
        if (resolved)
            co_await loadAt(self, *resolved, force);
        else if (settings.hasManualCoordinates()) {
            const Place typed{settings.manualLat(), settings.manualLon()};
            co_await loadAt(self, typed, force);
        } else if (const std::optional<Place> last = self->lastKnownPlace())
            co_await loadAt(self, *last, force);
        // Nothing to go on: the user is not pestered from here.
        co_return;
    }

    // Automatic location: the device fix, else the last known place, else a request to the
    // location manager, with nothing loaded now.
    if (const std::optional<Place> fix = self->deviceFix())
        co_await loadAt(self, *fix, force);
    else if (const std::optional<Place> last = self->lastKnownPlace())
        co_await loadAt(self, *last, force);
    else
        self->m_location->request();
}

QCoro::Task<> RootController::loadFromKnownLocationFor(QPointer<RootController> self, bool force)
{
    if (!self || !self->consented())
        co_return;
    self->healFromShownBundle();

    if (self->m_settings->useManualLocation()) {
        // Allows two geocoding retries here, where resolveAndLoadFor allows one.
        const std::optional<Place> resolved = co_await resolveManualCoordinatesFor(self, 2);
        if (!self || !self->m_settings)
            co_return;
        AppSettings &settings = *self->m_settings;
        std::optional<Place> fixed = resolved;
        if (!fixed && settings.hasManualCoordinates())
            fixed = Place{settings.manualLat(), settings.manualLon()};
        // The fixed place is the clock's place: loaded afresh, whatever was asked.
        if (fixed) {
            // Runs before the load, so a cached bundle for a distant place is dropped before
            // anything is shown.
            self->purgeStaleLocationCacheIfNeeded(fixed->first, fixed->second);
            co_await loadAt(self, *fixed, true);
            co_return;
        }
    }

    // Places known on this computer come before the live fix, which arrives
    // later through the coordinate reaction.
    AppSettings &settings = *self->m_settings;
    // From here the order is the last known place, then any cached bundle for this device, then
    // the place stored in BundleCache, then the device fix, and finally an error or a request.
    if (const std::optional<Place> last = self->lastKnownPlace()) {
        co_await loadAt(self, *last, force);
        co_return;
    }
    const QString deviceId = settings.deviceId();
    // The cached bundle is shown straight away and its logo picked, then its own place is loaded
    // again.
    if (std::optional<ClockBundle> cached = ClockViewModel::loadCachedBundleAny(deviceId)) {
        const Place place{cached->location.lat, cached->location.lon};
        self->m_engine->setBundle(BundleRef(std::move(*cached)));
        self->m_engine->pickLogoForSession(settings, false);
        co_await loadAt(self, place, force);
        co_return;
    }
    // A missing entry becomes a default BundleCache::Place and goes through the same test as a
    // stored one.
    const BundleCache::Place stored = BundleCache::place(deviceId).value_or(BundleCache::Place{});
    // A stored place counts only when at least one coordinate lies farther than knownCoordinate
    // from zero.
    if (std::abs(stored.lat) > knownCoordinate || std::abs(stored.lon) > knownCoordinate) {
        // Named rather than a temporary: g++ 12 destroys temporaries of a
        // co_await expression twice.
        const Place storedPlace{stored.lat, stored.lon};
        co_await loadAt(self, storedPlace, force);
        co_return;
    }
    if (const std::optional<Place> fix = self->deviceFix()) {
        co_await loadAt(self, *fix, force);
        co_return;
    }
    // Once the location is refused, the user sees an error instead of being asked again.
    if (self->m_location->denied())
        self->m_engine->setErrorText(locationRefusedText);
    else
        self->m_location->request();
}

// Writes a looked-up place into the manual settings, which other code reacts to.
void RootController::adoptPlace(double lat, double lon, const std::optional<QString> &name)
{
    AppSettings &settings = *m_settings;
    // An unchanged place writes nothing, so it starts no reaction.
    if (std::abs(lat - settings.manualLat()) <= writeBackDistance
        && std::abs(lon - settings.manualLon()) <= writeBackDistance)
        return;
    settings.setManualLat(lat);
    settings.setManualLon(lon);
    // A found place without a name keeps the city the user typed.
    if (const std::optional<QString> label = nonEmpty(name))
        settings.setManualCity(*label);
}

// Tries, in order, the stored place identifier, geocoding of the typed city, the stored
// coordinates, and finally the first autocomplete suggestion.
QCoro::Task<std::optional<RootController::Place>>
RootController::resolveManualCoordinatesFor(QPointer<RootController> self, int retries)
{
    if (!self || !self->m_settings)
        co_return std::nullopt;
    const QString city = SettingsText::trimSpacesAndTabs(self->m_settings->manualCity());
    const QString placeId = SettingsText::trimSpacesAndTabs(self->m_settings->manualPlaceId());
    // Counts characters through TextScan; a shorter city is neither geocoded nor autocompleted.
    const bool longEnough = TextScan::characterCount(city) >= minimumAddressLength;

    // When the identifier's lookup fails or has no coordinates, the typed city is tried next.
    if (!placeId.isEmpty()) {
        const std::optional<PlaceResult> found = co_await GoogleMapsClient::place(placeId);
        if (!self || !self->m_settings)
            co_return std::nullopt;
        if (found && found->found && found->lat && found->lon) {
            self->adoptPlace(*found->lat, *found->lon, found->name);
            co_return Place{*found->lat, *found->lon};
        }
    }

    if (longEnough) {
        // A negative `retries` clamps to zero, giving one attempt. With retries = 2 there are
        // three attempts and at most two pauses, because no pause follows the last one.
        const int lastAttempt = std::max(retries, 0);
        for (int attempt = 0; attempt <= lastAttempt; ++attempt) {
            const GeocodeResult found = co_await GoogleMapsClient::geocode(city);
            if (!self || !self->m_settings)
                co_return std::nullopt;
            if (found.found && found.lat && found.lon) {
                self->adoptPlace(*found.lat, *found.lon, found.name);
                co_return Place{*found.lat, *found.lon};
            }
            // Without a maps key no lookup was made, and none would be after a pause.
            if (attempt < lastAttempt && GoogleMapsClient::apiKey()) {
                co_await Clock::shared().sleep(geocodePause);
                if (!self || !self->m_settings)
                    co_return std::nullopt;
            }
        }
    }

    AppSettings *settings = self->m_settings;
    // Stored coordinates are preferred to an autocomplete guess.
    if (settings->hasManualCoordinates())
        co_return Place{settings->manualLat(), settings->manualLon()};
    if (!longEnough)
        co_return std::nullopt;

    const QList<AddressSuggestion> suggestions
        = co_await GoogleMapsClient::autocomplete(city, std::nullopt, std::nullopt);
    if (!self || !self->m_settings || suggestions.isEmpty())
        co_return std::nullopt;
    const AddressSuggestion first = suggestions.first();
    // Unlike adoptPlace, the name, identifier and coordinates are written without checking whether
    // they changed.
    if (const std::optional<QString> id = nonEmpty(first.placeId)) {
        const std::optional<PlaceResult> found = co_await GoogleMapsClient::place(*id);
        if (!self || !self->m_settings)
            co_return std::nullopt;
        settings = self->m_settings;
        if (found && found->found) {
            // Written as found, so the next resolution starts from the identifier.
            if (const std::optional<QString> name = nonEmpty(found->name))
                settings->setManualCity(*name);
            settings->setManualPlaceId(*id);
            // A place found without coordinates keeps the new name and identifier but returns
            // nullopt, and the suggestion's own coordinates are not used.
            if (!found->lat || !found->lon)
                co_return std::nullopt;
            settings->setManualLat(*found->lat);
            settings->setManualLon(*found->lon);
            co_return Place{*found->lat, *found->lon};
        }
    }
    // Reached when the suggestion has no identifier or its lookup failed; the suggestion's
    // coordinates are written without any name or identifier.
    if (!first.lat || !first.lon)
        co_return std::nullopt;
    settings->setManualLat(*first.lat);
    settings->setManualLon(*first.lon);
    co_return Place{*first.lat, *first.lon};
}

// Clears the device's cached bundle only when it lies at least staleCacheDistance from (lat, lon)
// in either coordinate. A nearby cache, or no cache at all, is left as it is.
void RootController::purgeStaleLocationCacheIfNeeded(double lat, double lon)
{
    if (!m_settings)
        return;
    const QString deviceId = m_settings->deviceId();
    const std::optional<ClockBundle> cached = ClockViewModel::loadCachedBundleAny(deviceId);
    if (!cached)
        return;
    if (std::abs(cached->location.lat - lat) < staleCacheDistance
        && std::abs(cached->location.lon - lon) < staleCacheDistance)
        return;
    // The loading view, rather than another place's prayer times, until the load ends.
    m_engine->setBundle(BundleRef());
    // Cleared after the engine lets go of the bundle, so a later loadCachedBundleAny cannot bring
    // the old place back.
    ClockViewModel::clearCachedBundle(deviceId);
}
