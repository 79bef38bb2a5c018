/*
 * Talks to the Google Maps web services for address suggestions, place details, forward and
 * reverse geocoding, time zones and Street View, and works out the Qibla sight line for the Street
 * View picture. Every request is built by serviceUrl, which inserts the API key and builds nothing
 * without one, and is fetched by fetchObject, which yields a JSON object or nothing. Each lookup
 * turns nothing into its own empty or fall-back result instead of an error. Replies are read
 * through small typed helpers, so a value of the wrong kind counts as missing. Picture addresses
 * are built without the key, and fetchablePictureUrl adds it only at fetch time and only for the
 * service's own picture paths.
 */
#include "network/GoogleMapsClient.h"

#include "model/PhysicalRange.h"
#include "model/TextScan.h"
#include "model/ZoneName.h"
#include "network/Endpoints.h"
#include "network/Http.h"
#include "network/QueryText.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// metresPerDegree is applied to both latitude and longitude differences; qiblaTarget scales the
// longitude difference by the cosine of the latitude.
constexpr auto requestTimeout = 60s;
constexpr double metresPerDegree = 111320;
constexpr double earthRadiusMetres = 6371000;
constexpr int placeNameLimit = 200;
const QString pictureSize = u"600x400"_s;
const QString streetViewPicturePath = u"/maps/api/streetview"_s;
const QString mapPicturePath = u"/maps/api/staticmap"_s;

// ---- Reading a generic JSON answer: a value counts only in its own kind.

std::optional<QString> text(const QJsonObject &object, const QString &key)
{
    // Each reader gives none both when the key is missing and when its value is of another JSON
    // kind, such as a latitude sent as the text "51.5".
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<double> number(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

std::optional<QJsonObject> object(const QJsonObject &parent, const QString &key)
{
    const QJsonValue value = parent.value(key);
    return value.isObject() ? std::optional(value.toObject()) : std::nullopt;
}

// An array whose every element is an object; one stray element spoils it.
std::optional<QList<QJsonObject>> objects(const QJsonObject &parent, const QString &key)
{
    // A spoiled "results" array ends a lookup with its empty result. A spoiled "predictions" or
    // "address_components" array reads as an empty list, except in reverseGeocode, where spoiled
    // components also end the lookup.
    const QJsonValue value = parent.value(key);
    if (!value.isArray())
        return std::nullopt;
    QList<QJsonObject> list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            return std::nullopt;
        list.append(element.toObject());
    }
    return list;
}

// A component's "types"; missing, or holding anything but text, reads as none.
QStringList types(const QJsonObject &component)
{
    // A component whose kinds read as none passes no locality, region or country test and is
    // skipped.
    const QJsonValue value = component.value(u"types"_s);
    if (!value.isArray())
        return {};
    QStringList list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        if (!element.isString())
            return {};
        list.append(element.toString());
    }
    return list;
}

QString textOrEmpty(const QJsonObject &object, const QString &key)
{
    return text(object, key).value_or(QString());
}

// A point off the globe is no point.
std::optional<std::pair<double, double>> latLng(const QJsonObject &location)
{
    // PhysicalRange::within gives none for a missing number or one outside its range, so a
    // latitude of 91 or a missing lng rejects the whole point.
    const auto lat = PhysicalRange::within(number(location, u"lat"_s), PhysicalRange::latitude);
    const auto lng = PhysicalRange::within(number(location, u"lng"_s), PhysicalRange::longitude);
    if (!lat || !lng)
        return std::nullopt;
    return std::pair(*lat, *lng);
}

// The name of a place, cut to a length fit to show.
QString placeName(const QJsonObject &component)
{
    // A missing long_name gives empty text; a longer name keeps only its first placeNameLimit
    // characters, as TextScan counts them.
    return TextScan::firstCharacters(textOrEmpty(component, u"long_name"_s), placeNameLimit);
}

// ---- Requests

// The address of a web-services path with the key added where the caller
// placed an empty "key" item; nothing without a key.
std::optional<QUrl> serviceUrl(const QString &path, QueryText::Items items)
{
    // The key is read again for every request, and only items named "key" take its value. With no
    // key, or with an address that Http::isSendable refuses, no URL is built, and fetchObject then
    // gives none without using the network.
    const std::optional<QString> key = GoogleMapsClient::apiKey();
    if (!key)
        return std::nullopt;
    for (auto &[name, value] : items) {
        if (name == u"key")
            value = *key;
    }
    const QUrl url = QueryText::withItems(Endpoints::resolve(Endpoints::googleMaps(), path), items);
    if (!Http::isSendable(url))
        return std::nullopt;
    return url;
}

QCoro::Task<std::optional<QJsonObject>> fetchObject(std::optional<QUrl> url)
{
    // Only isHttp is checked here, not isOk. The body must then parse as JSON whose top level is
    // an object, so an array, a parse error or a transport failure all give none.
    if (!url)
        co_return std::nullopt;
    const Http::Response response = co_await Http::get(*url, requestTimeout);
    if (!response.isHttp())
        co_return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        co_return std::nullopt;
    co_return document.object();
}

std::optional<QUrl> streetViewMetadataUrl(double lat, double lon)
{
    // When the coordinate text is empty, no metadata request is built, and streetViewAvailable and
    // streetViewCamera treat that as no reply.
    const QString location = GoogleMapsClient::coordinateText(lat, lon);
    if (location.isEmpty())
        return std::nullopt;
    return serviceUrl(u"/maps/api/streetview/metadata"_s,
                      {{u"location"_s, location}, {u"source"_s, u"outdoor"_s}, {u"key"_s, {}}});
}

// ---- Text

// Spaces of every kind and tabs, not line breaks.
bool isBlank(QChar c)
{
    // Line breaks are control characters, not Separator_Space, so trimming keeps them.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimBlanks(const QString &input)
{
    // Example: "\t abc \n" becomes "abc \n". The tab and space go from the front, but the trailing
    // line break stops the scan from the back.
    qsizetype begin = 0;
    qsizetype end = input.size();
    while (begin < end && isBlank(input[begin]))
        ++begin;
    while (end > begin && isBlank(input[end - 1]))
        --end;
    return input.mid(begin, end - begin);
}

QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

double degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

int defaultPort(const QUrl &url)
{
    // Any scheme other than https, compared without regard to case, counts as port 80.
    // fetchablePictureUrl relies on this so that an address with the port written out matches one
    // without it.
    return url.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0 ? 443 : 80;
}

} // namespace

const GoogleMapsClient &GoogleMapsClient::shared()
{
    static const GoogleMapsClient client;
    return client;
}

QString GoogleMapsClient::apiKeyPreference()
{
    return u"config.googleMapsApiKey"_s;
}

std::optional<QString> GoogleMapsClient::apiKey()
{
    // The environment variable wins over the stored preference. Each is trimmed, so a value made
    // only of spaces counts as no key.
    const QString fromEnvironment = qEnvironmentVariable(apiKeyVariable).trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString stored
        = Preferences::standard().string(apiKeyPreference()).value_or(QString()).trimmed();
    if (!stored.isEmpty())
        return stored;
    return std::nullopt;
}

QString GoogleMapsClient::coordinateText(double lat, double lon)
{
    // If either number gives empty text, the whole pair is empty, and every caller treats empty
    // text as no usable coordinate.
    const QString latText = QueryText::number(lat);
    const QString lonText = QueryText::number(lon);
    if (latText.isEmpty() || lonText.isEmpty())
        return {};
    return latText + u',' + lonText;
}

QCoro::Task<QList<AddressSuggestion>>
GoogleMapsClient::autocomplete(QString input, std::optional<double> lat, std::optional<double> lon)
{
    const QString trimmed = trimBlanks(input);
    // Fewer than two characters after trimming returns no suggestions without a request: "a "
    // trims to "a", a count of 1.
    if (TextScan::characterCount(trimmed) < 2)
        co_return {};
    QueryText::Items items{{u"input"_s, trimmed}, {u"key"_s, {}}};
    // The location bias is added only when both coordinates are given. A given pair that
    // coordinateText rejects ends the call with no suggestions, rather than sending the request
    // without the bias.
    if (lat && lon) {
        const QString location = coordinateText(*lat, *lon);
        if (location.isEmpty())
            co_return {};
        items.append({u"location"_s, location});
        items.append({u"radius"_s, u"50000"_s});
    }
    const std::optional<QUrl> url = serviceUrl(u"/maps/api/place/autocomplete/json"_s, items);
    const auto reply = co_await fetchObject(url);
    if (!reply)
        co_return {};
    QList<AddressSuggestion> suggestions;
    const auto predictions = objects(*reply, u"predictions"_s).value_or(QList<QJsonObject>());
    for (const QJsonObject &prediction : predictions) {
        const auto description = text(prediction, u"description"_s);
        // A prediction without description text is skipped; a missing place_id becomes empty text,
        // and the coordinates stay unset.
        if (!description)
            continue;
        suggestions.append(AddressSuggestion{.label = *description,
                                             .placeId = textOrEmpty(prediction, u"place_id"_s),
                                             .lat = std::nullopt,
                                             .lon = std::nullopt});
    }
    co_return suggestions;
}

QCoro::Task<std::optional<PlaceResult>> GoogleMapsClient::place(QString placeId)
{
    const PlaceResult notFound;
    // The items are built apart from the awaited call: g++ 12 cannot compile
    // a braced list inside a co_await expression.
    const QueryText::Items items{
        {u"place_id"_s, placeId},
        {u"fields"_s, u"geometry,formatted_address,name,address_components"_s},
        {u"key"_s, {}}};
    const std::optional<QUrl> url = serviceUrl(u"/maps/api/place/details/json"_s, items);
    const auto reply = co_await fetchObject(url);
    if (!reply)
        co_return notFound;
    const auto result = object(*reply, u"result"_s);
    // Each step needs the one before it: a missing result, geometry or location, or an
    // out-of-range point, gives notFound, which is the default PlaceResult.
    const auto geometry = result ? object(*result, u"geometry"_s) : std::nullopt;
    const auto location = geometry ? object(*geometry, u"location"_s) : std::nullopt;
    const auto point = location ? latLng(*location) : std::nullopt;
    if (!point)
        co_return notFound;

    const QString label
        = text(*result, u"formatted_address"_s).value_or(textOrEmpty(*result, u"name"_s));
    QString city;
    const auto components
        = objects(*result, u"address_components"_s).value_or(QList<QJsonObject>());
    for (const QJsonObject &component : components) {
        // Only the first locality component counts; the loop stops there.
        if (types(component).contains(u"locality"_s)) {
            city = textOrEmpty(component, u"long_name"_s);
            break;
        }
    }
    co_return PlaceResult{.found = true,
                          .lat = point->first,
                          .lon = point->second,
                          .name = label,
                          .locality = city,
                          .address = label};
}

QCoro::Task<GeocodeResult> GoogleMapsClient::geocode(QString address)
{
    const QueryText::Items items{{u"address"_s, address}, {u"key"_s, {}}};
    const std::optional<QUrl> url = serviceUrl(u"/maps/api/geocode/json"_s, items);
    const auto reply = co_await fetchObject(url);
    const auto results = reply ? objects(*reply, u"results"_s) : std::nullopt;
    // Only the first result is read. An empty or missing result list gives the default, not-found
    // GeocodeResult.
    if (!results || results->isEmpty())
        co_return GeocodeResult{};
    const QJsonObject &first = results->first();
    const auto geometry = object(first, u"geometry"_s);
    const auto location = geometry ? object(*geometry, u"location"_s) : std::nullopt;
    const auto point = location ? latLng(*location) : std::nullopt;
    if (!point)
        co_return GeocodeResult{};

    std::optional<QString> city;
    std::optional<QString> country;
    const auto components = objects(first, u"address_components"_s).value_or(QList<QJsonObject>());
    for (const QJsonObject &component : components) {
        const QStringList kinds = types(component);
        // The loop never stops early, so when several components share a kind, the last one wins.
        if (kinds.contains(u"country"_s))
            country = textOrEmpty(component, u"short_name"_s);
        if (kinds.contains(u"locality"_s))
            city = textOrEmpty(component, u"long_name"_s);
    }
    // The name is the formatted address when there is one, else the locality, which may itself be
    // unset.
    const std::optional<QString> formatted = text(first, u"formatted_address"_s);
    co_return GeocodeResult{.found = true,
                            .lat = point->first,
                            .lon = point->second,
                            .name = formatted ? formatted : city,
                            .country = country};
}

QCoro::Task<GoogleMapsClient::ReverseGeocode> GoogleMapsClient::reverseGeocode(double lat,
                                                                               double lon)
{
    const QString latlng = coordinateText(lat, lon);
    if (latlng.isEmpty())
        co_return ReverseGeocode{};
    const QueryText::Items items{{u"latlng"_s, latlng}, {u"key"_s, {}}};
    const std::optional<QUrl> url = serviceUrl(u"/maps/api/geocode/json"_s, items);
    const auto reply = co_await fetchObject(url);
    const auto results = reply ? objects(*reply, u"results"_s) : std::nullopt;
    if (!results || results->isEmpty())
        co_return ReverseGeocode{};
    const auto components = objects(results->first(), u"address_components"_s);
    if (!components)
        co_return ReverseGeocode{};

    ReverseGeocode place;
    // Order matters here. A region met first also fills city, and a locality after it replaces
    // that. A locality met first is kept, because the region fills city only when city is unset or
    // empty. Country comes from the last country component's short_name.
    for (const QJsonObject &component : *components) {
        const QStringList kinds = types(component);
        if (kinds.contains(u"locality"_s))
            place.city = placeName(component);
        if (kinds.contains(u"administrative_area_level_1"_s)) {
            place.admin1 = placeName(component);
            // A place outside any town is named after its region.
            if (!place.city || place.city->isEmpty())
                place.city = place.admin1;
        }
        if (kinds.contains(u"country"_s))
            place.country = textOrEmpty(component, u"short_name"_s);
    }
    co_return place;
}

// Both fall-backs use a box of 0.01° around (0, 0). Inside it, lon / 15 always rounds to zero: lon
// = −0.005 gives −0.00033, which rounds to −0.0, and adding 0.0 makes it 0.
double GoogleMapsClient::fallbackOffsetHours(double lat, double lon, const QDateTime &at)
{
    // On the point (0, 0) itself the device's zone says nothing about the
    // place: the meridian does. Adding 0.0 turns a negative zero into zero.
    if (std::abs(lat) <= 0.01 && std::abs(lon) <= 0.01)
        return std::round(lon / 15) + 0.0;
    // Anywhere else, the device's own offset at `at` (or now, when `at` is invalid) is used
    // whatever the place; a device at UTC+5:30 gives 19800 / 3600 = 5.5.
    const QDateTime moment = at.isValid() ? at : Clock::shared().now();
    return moment.toLocalTime().offsetFromUtc() / 3600.0;
}

std::optional<QString> GoogleMapsClient::fallbackZoneId(double lat, double lon)
{
    // Inside the same 0.01° box no zone is named. Elsewhere the device's zone id is given only
    // when ZoneName::zone accepts it.
    if (std::abs(lat) <= 0.01 && std::abs(lon) <= 0.01)
        return std::nullopt;
    const QString device = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (!ZoneName::zone(device))
        return std::nullopt;
    return device;
}

QCoro::Task<double> GoogleMapsClient::timezoneOffsetHours(double lat, double lon, QDateTime at)
{
    const TimeZone zone = co_await timeZone(lat, lon, at);
    co_return zone.offsetHours;
}

QCoro::Task<GoogleMapsClient::TimeZone> GoogleMapsClient::timeZone(double lat, double lon,
                                                                   QDateTime at)
{
    const QString location = coordinateText(lat, lon);
    std::optional<QUrl> url;
    // Without a usable coordinate or a valid `at`, url stays empty, fetchObject gives none, and
    // the fall-back offset is used with its flag false.
    if (!location.isEmpty() && at.isValid()) {
        // Whole seconds, cut toward zero (integer division does).
        const qint64 timestamp = at.toMSecsSinceEpoch() / 1000;
        url = serviceUrl(u"/maps/api/timezone/json"_s,
                         {{u"location"_s, location},
                          {u"timestamp"_s, QString::number(timestamp)},
                          {u"key"_s, {}}});
    }
    const auto reply = co_await fetchObject(url);
    if (reply) {
        const std::optional<QString> zoneId = text(*reply, u"timeZoneId"_s);
        // A zone id that ZoneName::zone accepts wins: its offset at `at` is divided by 3600, so
        // 19800 gives 5.5, and the id is kept.
        if (const auto zone = zoneId ? ZoneName::zone(*zoneId) : std::nullopt)
            co_return TimeZone{zone->offsetFromUtc(at) / 3600.0, zoneId, true};
        const auto raw = number(*reply, u"rawOffset"_s);
        const auto dst = number(*reply, u"dstOffset"_s);
        // Otherwise both the raw and the daylight number must be present. Their sum in hours (3600
        // + 3600 gives 2) must lie within PhysicalRange::utcOffsetHours; if not, the fall-back is
        // used.
        if (raw && dst) {
            if (const auto hours
                = PhysicalRange::within(*raw / 3600 + *dst / 3600, PhysicalRange::utcOffsetHours))
                co_return TimeZone{*hours, std::nullopt, true};
        }
    }
    co_return TimeZone{fallbackOffsetHours(lat, lon, at), std::nullopt, false};
}

QCoro::Task<bool> GoogleMapsClient::streetViewAvailable(double lat, double lon)
{
    const std::optional<QUrl> url = streetViewMetadataUrl(lat, lon);
    const auto reply = co_await fetchObject(url);
    // No reply, as with no key or a failed request, counts as available, and so does a reply
    // without status text. Any status other than "OK" counts as unavailable.
    if (!reply)
        co_return true;
    const auto status = text(*reply, u"status"_s);
    co_return !status || *status == u"OK";
}

QCoro::Task<std::optional<GoogleMapsClient::StreetViewCamera>>
GoogleMapsClient::streetViewCamera(double lat, double lon)
{
    const std::optional<QUrl> url = streetViewMetadataUrl(lat, lon);
    const auto reply = co_await fetchObject(url);
    // A missing status compares unequal to "OK" here, so unlike streetViewAvailable it gives no
    // camera.
    if (!reply || text(*reply, u"status"_s) != u"OK"_s)
        co_return std::nullopt;
    const auto location = object(*reply, u"location"_s);
    const auto point = location ? latLng(*location) : std::nullopt;
    if (!point)
        co_return std::nullopt;
    co_return StreetViewCamera{
        .lat = point->first, .lon = point->second, .panoId = textOrEmpty(*reply, u"pano_id"_s)};
}

std::pair<double, double> GoogleMapsClient::qiblaTarget(double lat, double lon, double bearing,
                                                        double cameraLat, double cameraLon)
{
    const double phiU = radians(lat);
    const double theta = radians(bearing);
    // The camera's offset from the place in metres, projected on the Qibla line.
    const double north = (cameraLat - lat) * metresPerDegree;
    const double east = (cameraLon - lon) * metresPerDegree * std::cos(phiU);
    const double along = north * std::cos(theta) + east * std::sin(theta);

    // The target lies 20 m beyond the camera's projection on the line, but never nearer than 30 m
    // to the place. A camera at the place itself gives max(20, 30) = 30 m, one 100 m ahead gives
    // 120 m, and one 100 m behind gives max(−80, 30) = 30 m.
    const double distance = std::max(along + 20, 30.0);
    const double delta = distance / earthRadiusMetres;
    // This is the great-circle destination point on a sphere of earthRadiusMetres, reached from
    // the place along bearing theta for the angular distance delta.
    const double phiT = std::asin(std::sin(phiU) * std::cos(delta)
                                  + std::cos(phiU) * std::sin(delta) * std::cos(theta));
    const double lambdaT = radians(lon)
                           + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phiU),
                                        std::cos(delta) - std::sin(phiU) * std::sin(phiT));
    return {degrees(phiT), degrees(lambdaT)};
}

double GoogleMapsClient::headingToQiblaTarget(double lat, double lon, double bearing,
                                              double cameraLat, double cameraLon)
{
    const auto [targetLat, targetLon] = qiblaTarget(lat, lon, bearing, cameraLat, cameraLon);
    const double phiC = radians(cameraLat);
    const double phiT = radians(targetLat);
    const double deltaLambda = radians(targetLon - cameraLon);
    // This is the initial great-circle bearing from the camera to the target, in degrees as atan2
    // returns them, between −180 and 180.
    const double heading = degrees(std::atan2(
        std::sin(deltaLambda) * std::cos(phiT),
        std::cos(phiC) * std::sin(phiT) - std::sin(phiC) * std::cos(phiT) * std::cos(deltaLambda)));
    // Wraps the heading into [0, 360): −90 gives 270 and 45 stays 45.
    const double wrapped = std::fmod(heading + 360, 360);
    return wrapped >= 360 ? 0 : wrapped;
}

QCoro::Task<GoogleMapsClient::QiblaHeading>
GoogleMapsClient::streetViewQiblaHeading(double lat, double lon, double bearing)
{
    const auto camera = co_await streetViewCamera(lat, lon);
    if (!camera)
        co_return QiblaHeading{.heading = bearing, .panoId = std::nullopt};
    co_return QiblaHeading{.heading
                           = headingToQiblaTarget(lat, lon, bearing, camera->lat, camera->lon),
                           .panoId = camera->panoId};
}

QCoro::Task<QiblaImages> GoogleMapsClient::qiblaImages(double lat, double lon, double bearing,
                                                       bool available)
{
    const QiblaHeading sight = co_await streetViewQiblaHeading(lat, lon, bearing);

    QiblaImages images;
    // Rounds to one decimal: 123.456 gives 1234.56, which rounds to 1235, so 123.5.
    images.bearing = std::round(bearing * 10) / 10;
    images.streetviewAvailable = available;

    // Without a key a picture address could only fetch an error picture.
    const QString location = coordinateText(lat, lon);
    if (!apiKey() || location.isEmpty())
        co_return images;

    // The picture addresses carry no key; fetchablePictureUrl adds it when a picture is fetched.
    // The heading is written with one decimal, and the panorama id is percent-encoded.
    QString streetView = streetViewPicturePath + u"?size="_s + pictureSize + u"&location="_s
                         + location + u"&heading="_s + QString::asprintf("%.1f", sight.heading)
                         + u"&pitch=0&fov=60&source=outdoor"_s;
    if (sight.panoId && !sight.panoId->isEmpty())
        streetView += u"&pano="_s + encoded(*sight.panoId);
    const QString map = mapPicturePath + u"?size="_s + pictureSize + u"&zoom=18&center="_s
                        + location + u"&maptype=roadmap"_s;

    const QUrl host = Endpoints::googleMaps();
    images.streetviewUrl = Endpoints::resolve(host, streetView).toString(QUrl::FullyEncoded);
    images.mapUrl = Endpoints::resolve(host, map).toString(QUrl::FullyEncoded);
    co_return images;
}

QUrl GoogleMapsClient::fetchablePictureUrl(const QString &stored)
{
    const std::optional<QString> key = apiKey();
    const QString address = QiblaImages::withoutKey(stored);
    const QUrl url(address, QUrl::StrictMode);
    // Without a key, or when the stored address does not parse in strict mode or is not sendable,
    // there is nothing to fetch.
    if (!key || !Http::isSendable(url))
        return {};
    // The key goes only where the maps service's own pictures are.
    const QUrl service = Endpoints::googleMaps();
    const QString path = url.path();
    const bool samePlace = url.scheme().compare(service.scheme(), Qt::CaseInsensitive) == 0
                           && url.host().compare(service.host(), Qt::CaseInsensitive) == 0
                           && url.port(defaultPort(url)) == service.port(defaultPort(service));
    // The picture paths are resolved against the same endpoint, so the path prefix of an
    // overridden base is part of the comparison.
    const QUrl picturePaths[] = {Endpoints::resolve(service, streetViewPicturePath),
                                 Endpoints::resolve(service, mapPicturePath)};
    const bool isPicture = std::any_of(std::begin(picturePaths), std::end(picturePaths),
                                       [&](const QUrl &picture) { return picture.path() == path; });
    if (!samePlace || !isPicture)
        return {};
    // The key joins an existing query with "&" or starts one with "?":
    // ".../streetview?size=600x400" becomes ".../streetview?size=600x400&key=" followed by the
    // encoded key.
    return QUrl(address + (url.hasQuery() ? u'&' : u'?') + u"key="_s + encoded(*key),
                QUrl::StrictMode);
}
