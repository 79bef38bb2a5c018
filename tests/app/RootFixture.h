#pragma once

#include "engine/EngineFixture.h"

#include "app/RootController.h"
#include "network/BundleCache.h"
#include "network/Http.h"
#include "network/NetworkOnlineWatcher.h"
#include "platform/Preferences.h"
#include "settings/LocationManager.h"
#include "support/Eventually.h"
#include "support/FakePositionSource.h"

#include <QJsonArray>
#include <QUrlQuery>

#include <memory>

// The engine's world (private home, virtual clock, fake servers, an online
// network) with a root controller over a fake position service and a
// network watcher of its own. The maps service finds nothing unless a test
// says otherwise, and the maker's server keeps no address.
class RootTest : public EngineTest
{
protected:
    using Authorization = PositionSource::Authorization;

    explicit RootTest(Authorization authorization = Authorization::NotDetermined)
        : source(new FakePositionSource(authorization))
        , location(std::unique_ptr<PositionSource>(source))
        , controller(*settings, RootController::Services{
                                    .engine = &engine, .location = &location, .watcher = &watcher})
    {
        server.onGet(geocodePath, fixture("network/maps/zero_results.json"));
        server.onGet(placePath, fixture("network/maps/zero_results.json"));
        server.onGet(autocompletePath, fixture("network/maps/zero_results.json"));
    }

    // Lookups of a typed address (the builder's reverse lookups share the path).
    qsizetype geocodes(const QString &address = {}) const
    {
        qsizetype count = 0;
        for (const auto &request : server.received()) {
            if (request.path != geocodePath
                || !request.query.hasQueryItem(QStringLiteral("address")))
                continue;
            if (address.isEmpty()
                || request.query.queryItemValue(QStringLiteral("address")) == address)
                ++count;
        }
        return count;
    }
    qsizetype forecasts() const { return server.count(forecastPath); }

    // A geocoding answer that finds the address at (lat, lon), labelled `name`.
    static Answer geocodeAnswer(double lat, double lon, const QString &name)
    {
        return mapsAnswer(QStringLiteral("results"), QJsonArray{mapsPlace(lat, lon, name)});
    }
    // A place-details answer for an identifier, at (lat, lon), labelled `name`.
    static Answer placeAnswer(double lat, double lon, const QString &name)
    {
        return mapsAnswer(QStringLiteral("result"), mapsPlace(lat, lon, name));
    }
    static QJsonObject mapsPlace(double lat, double lon, const QString &name)
    {
        const QJsonObject location{{QStringLiteral("lat"), lat}, {QStringLiteral("lng"), lon}};
        return {{QStringLiteral("formatted_address"), name},
                {QStringLiteral("geometry"), QJsonObject{{QStringLiteral("location"), location}}}};
    }
    static Answer mapsAnswer(const QString &key, const QJsonValue &value)
    {
        const QJsonObject body{{QStringLiteral("status"), QStringLiteral("OK")}, {key, value}};
        return Answer::json(QJsonDocument(body).toJson());
    }

    // The bundle of an earlier run at (lat, lon), kept as the engine keeps it.
    void cacheBundleAt(double lat, double lon)
    {
        ClockBundle bundle = bundleAt(3, QStringLiteral("2026-03-14"), {});
        bundle.location.lat = lat;
        bundle.location.lon = lon;
        BundleCache::store(*Json::encode(bundle), {lat, lon}, settings->deviceId());
    }
    bool bundleCached() const
    {
        return ClockViewModel::loadCachedBundleAny(settings->deviceId()).has_value();
    }

    void fixAt(double lat, double lon, double accuracy = 100)
    {
        source->deliver({PositionSource::Fix{QGeoCoordinate(lat, lon), accuracy}});
    }
    int locationRequests() const
    {
        return source->whenInUseRequests() + source->requestLocationCount();
    }

    // Nothing the controller started is still under way.
    bool quiet()
    {
        return eventually([this] {
            return !controller.startingUp() && !engine.loading() && Http::underWay() == 0;
        });
    }
    // Lets every queued reaction run, and whatever it started settle.
    bool settle()
    {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        return quiet();
    }

    inline static const QString geocodePath = QStringLiteral("/maps/api/geocode/json");
    inline static const QString placePath = QStringLiteral("/maps/api/place/details/json");
    inline static const QString autocompletePath
        = QStringLiteral("/maps/api/place/autocomplete/json");
    inline static const QString clockAddressPath = QStringLiteral("/v1/clock_address");

    FakePositionSource *source;
    LocationManager location;
    NetworkOnlineWatcher watcher;
    RootController controller;
};
