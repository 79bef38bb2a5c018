#pragma once

#include "model/BundleModels.h"
#include "model/SideRecords.h"
#include "network/GeocodeResult.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

// The one client of the Google Maps Platform web services: address search,
// place details, geocoding both ways, the time zone of a place, Street View
// coverage, and the Street View and map pictures that look toward the Qibla.
//
// It keeps no state and no cache; several calls may run at once. No
// operation fails: each ends in a fixed fall-back value. Only the answer's
// body decides, never its status, so the service's own error answers ("a
// refused key", "over quota", "no results") end in the fall-back like any
// answer without the expected keys.
//
// The platform key is never built in. It is read at every call from the
// environment variable SORVANE_GOOGLE_MAPS_KEY, else from the preference
// "config.googleMapsApiKey"; without one no request is sent and every
// operation gives its fall-back at once. The key travels only in the query
// item "key" and is never logged or stored: the Qibla picture addresses are
// built without it and get it only from fetchablePictureUrl().
class GoogleMapsClient
{
public:
    struct ReverseGeocode {
        std::optional<QString> city;
        // The two-letter code as the service gives it.
        std::optional<QString> country;
        // The first-level region (state, province).
        std::optional<QString> admin1;

        friend bool operator==(const ReverseGeocode &, const ReverseGeocode &) = default;
    };

    // The nearest outdoor panorama.
    struct StreetViewCamera {
        double lat = 0;
        double lon = 0;
        std::optional<QString> panoId;

        friend bool operator==(const StreetViewCamera &, const StreetViewCamera &) = default;
    };

    struct QiblaHeading {
        // Degrees from true north, 0 to 360.
        double heading = 0;
        // The panorama the heading was worked out from.
        std::optional<QString> panoId;

        friend bool operator==(const QiblaHeading &, const QiblaHeading &) = default;
    };

    // A place's time zone at an instant.
    struct TimeZone {
        // Hours east of UTC in force then, daylight saving included.
        double offsetHours = 0;
        // The zone's name when the service gave one the system knows, so
        // other days' offsets can be worked out without asking again.
        std::optional<QString> zoneId;
        // False when the offset is only the fall-back.
        bool answered = false;

        friend bool operator==(const TimeZone &, const TimeZone &) = default;
    };

    static const GoogleMapsClient &shared();

    // The platform key in force now, or nothing.
    static std::optional<QString> apiKey();
    static constexpr const char *apiKeyVariable = "SORVANE_GOOGLE_MAPS_KEY";
    static QString apiKeyPreference();

    // Suggestions for a partly typed address, biased toward (lat, lon) when
    // both are given. Fewer than two characters (after trimming spaces and
    // tabs) ask nothing.
    static QCoro::Task<QList<AddressSuggestion>>
    autocomplete(QString input, std::optional<double> lat, std::optional<double> lon);
    // Coordinates, label and city of a place identifier; `found` false on failure.
    static QCoro::Task<std::optional<PlaceResult>> place(QString placeId);
    // Coordinates, label and country code of the first match of a typed address.
    static QCoro::Task<GeocodeResult> geocode(QString address);
    static QCoro::Task<ReverseGeocode> reverseGeocode(double lat, double lon);
    // Hours east of UTC in force at the place at `at`, daylight saving
    // included. Never fails: without an answer it is the device's own offset
    // at `at`, or round(lon / 15) at the point (0, 0) itself.
    static QCoro::Task<double> timezoneOffsetHours(double lat, double lon, QDateTime at);
    // The same question, keeping the zone's name and whether the service answered.
    static QCoro::Task<TimeZone> timeZone(double lat, double lon, QDateTime at);
    // False only when the service answers with a status other than "OK".
    static QCoro::Task<bool> streetViewAvailable(double lat, double lon);
    static QCoro::Task<std::optional<StreetViewCamera>> streetViewCamera(double lat, double lon);
    // The heading that makes the nearest panorama look along the Qibla
    // direction from the place; the bearing itself without a panorama.
    static QCoro::Task<QiblaHeading> streetViewQiblaHeading(double lat, double lon, double bearing);
    // The Street View and map picture addresses for the place, without the
    // key; always a value (with empty addresses when no key is set).
    // `available` is the caller's earlier streetViewAvailable answer.
    static QCoro::Task<QiblaImages> qiblaImages(double lat, double lon, double bearing,
                                                bool available);
    // The address a stored Qibla picture address is fetched from: the key in
    // force now added (any key the address still held left out). Empty
    // without a key, and for any address that is not one of the maps
    // service's pictures, so the key goes nowhere else. Fetch it through
    // Http, which prints nothing: a QML Image prints the address of a
    // picture it fails to load.
    static QUrl fetchablePictureUrl(const QString &stored);

    // "lat,lon", each number at its shortest exact length ("40.0,-3.5");
    // empty when either is not a number.
    static QString coordinateText(double lat, double lon);
    // The offset used when the service cannot tell.
    static double fallbackOffsetHours(double lat, double lon, const QDateTime &at);
    // The zone that fall-back offset is read from: the device's own, by name,
    // so a place kept with it follows daylight saving time; nothing on the
    // point (0, 0), or when the device's zone has no plain name.
    static std::optional<QString> fallbackZoneId(double lat, double lon);
    // The point the panorama should look at: on the Qibla line from the
    // place, at least 30 m out and 20 m beyond the camera's own position
    // along that line.
    static std::pair<double, double> qiblaTarget(double lat, double lon, double bearing,
                                                 double cameraLat, double cameraLon);
    // The initial great-circle bearing from the camera to qiblaTarget, 0 to 360.
    static double headingToQiblaTarget(double lat, double lon, double bearing, double cameraLat,
                                       double cameraLon);
};
