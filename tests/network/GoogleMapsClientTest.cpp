/*
 * Runs the maps client against a fake HTTP server to pin down the query each call sends and how
 * each call reads, or falls back from, every kind of answer. MapsTest registers the server under
 * the name it passes to serveAs and puts testKey in the environment for every test. Each case
 * installs an answer with onGet, drives the client's coroutine to completion with run, and checks
 * the decoded query through serverReadsItems and lastRequest. Fixture answers are edited with
 * jsonWith, so each case differs from a real answer in a single field. The free geometry helpers
 * rebuild positions independently of the client to check the Qibla target and heading.
 */
#include "network/GoogleMapsClient.h"

#include "platform/Preferences.h"

#include "ServerFixture.h"
#include "ServerQuery.h"
#include "support/ScopedEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <numbers>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;
using Items = QList<std::pair<QString, QString>>;

namespace {

// Every MapsTest places this key in the environment; expected query items and fetchable picture
// addresses are compared against it.
const QString testKey = u"AIza-test_key"_s;
// An undefined JSON value, passed to jsonWith wherever a case needs a field gone from the answer
// rather than set to another value.
const QJsonValue removed(QJsonValue::Undefined);

const QString autocompletePath = u"/maps/api/place/autocomplete/json"_s;
const QString detailsPath = u"/maps/api/place/details/json"_s;
const QString geocodePath = u"/maps/api/geocode/json"_s;
const QString timezonePath = u"/maps/api/timezone/json"_s;
const QString metadataPath = u"/maps/api/streetview/metadata"_s;

// Hands the parsed fixture to Fixtures::with along with a dotted path such as
// "predictions.0.description", in which array indexes are written as numbers, and then serialises
// the result compactly so it can be served as a body.
QByteArray jsonWith(const QByteArray &json, const QString &path, const QJsonValue &value)
{
    return QJsonDocument(Fixtures::with(QJsonDocument::fromJson(json).object(), path, value))
        .toJson(QJsonDocument::Compact);
}

QByteArray fixture(const QString &name)
{
    // Maps answers live under network/maps/. Shared pages, such as the HTML error page, are read
    // by their full path instead.
    return Fixtures::read(u"network/maps/"_s + name);
}

// Metres between two points on the sphere the client uses.
double metresBetween(double lat1, double lon1, double lat2, double lon2)
{
    // Haversine formula on a sphere of radius 6371000 m, where r turns degrees into radians. For
    // example, one degree of latitude along a meridian gives 2·6371000·π/360 ≈ 111195 m.
    const double r = std::numbers::pi / 180;
    const double dLat = (lat2 - lat1) * r;
    const double dLon = (lon2 - lon1) * r;
    const double a = std::pow(std::sin(dLat / 2), 2)
                     + std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin(dLon / 2), 2);
    return 2 * 6371000 * std::asin(std::sqrt(a));
}

// The initial great-circle bearing from the first point to the second.
double bearingBetween(double lat1, double lon1, double lat2, double lon2)
{
    const double r = std::numbers::pi / 180;
    const double dLon = (lon2 - lon1) * r;
    const double y = std::sin(dLon) * std::cos(lat2 * r);
    const double x = std::cos(lat1 * r) * std::sin(lat2 * r)
                     - std::sin(lat1 * r) * std::cos(lat2 * r) * std::cos(dLon);
    // atan2 yields a value from -180 to 180 degrees. Adding 360 and then taking fmod maps it into
    // [0, 360), so a bearing of -10 comes out as 350.
    return std::fmod(std::atan2(y, x) / r + 360, 360);
}

// A point `metres` from (lat, lon) along `bearing`, on the client's flat
// local grid.
std::pair<double, double> along(double lat, double lon, double bearing, double metres)
{
    const double r = std::numbers::pi / 180;
    const double north = metres * std::cos(bearing * r);
    const double east = metres * std::sin(bearing * r);
    // 111320 m per degree of latitude, and per degree of longitude that figure is scaled by
    // cos(lat). For example, going 111320 m due east at latitude 60 adds 2 degrees of longitude,
    // because cos 60 = 0.5.
    return {lat + north / 111320, lon + east / (111320 * std::cos(lat * r))};
}

QByteArray metadataAt(double lat, double lon, const QString &pano = u"pano-1"_s)
{
    // The smallest metadata answer the heading code reads: an OK status, the camera's position and
    // a panorama id.
    const QJsonObject answer{{u"status"_s, u"OK"_s},
                             {u"location"_s, QJsonObject{{u"lat"_s, lat}, {u"lng"_s, lon}}},
                             {u"pano_id"_s, pano}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

class MapsTest : public ServerFixture
{
protected:
    MapsTest() { server.serveAs("GOOGLEMAPS"); }

    FakeHttpServer::Received lastRequest() const
    {
        // When nothing was received, the expectation fails but a default Received is returned
        // instead of indexing an empty list, so the caller's own comparisons still run and report.
        const auto requests = server.received();
        EXPECT_FALSE(requests.isEmpty());
        return requests.isEmpty() ? FakeHttpServer::Received{} : requests.last();
    }

    QString base() const { return server.baseUrl().toString(); }

    // Built with every MapsTest. Tests that need no key, or a different one, declare another
    // ScopedEnv for the same variable inside the test body.
    ScopedEnv key{GoogleMapsClient::apiKeyVariable, testKey.toUtf8()};
};

} // namespace

// ---- The key ----------------------------------------------------------------

TEST_F(MapsTest, TheKeyComesFromTheEnvironmentElseFromThePreferences)
{
    // The fixture's environment key is read back unchanged.
    EXPECT_EQ(GoogleMapsClient::apiKey(), testKey);

    // The stored preference has padding on both sides. It is consulted only once the environment
    // variable is blank, and it is trimmed when read.
    Preferences::standard().setString(GoogleMapsClient::apiKeyPreference(), u" stored-key "_s);
    EXPECT_EQ(GoogleMapsClient::apiKey(), testKey) << "the environment wins";

    // An environment value made only of spaces counts as no value, so the trimmed preference
    // "stored-key" is used.
    const ScopedEnv blank(GoogleMapsClient::apiKeyVariable, QByteArray("  "));
    EXPECT_EQ(GoogleMapsClient::apiKey(), u"stored-key"_s);

    // A preference holding only whitespace leaves no key at all, so apiKey returns nullopt rather
    // than empty text.
    Preferences::standard().setString(GoogleMapsClient::apiKeyPreference(), u"\t"_s);
    EXPECT_EQ(GoogleMapsClient::apiKey(), std::nullopt);
    EXPECT_EQ(GoogleMapsClient::apiKeyPreference(), u"config.googleMapsApiKey"_s);
}

TEST_F(MapsTest, WithoutAKeyEveryCallFallsBackAtOnceWithoutARequest)
{
    const ScopedEnv noKey(GoogleMapsClient::apiKeyVariable, std::nullopt);
    // Fixes the device zone to a rule that the time zone fallback reads as +3 hours, which is why
    // the offset below is expected to be 3.0.
    const DeviceZone zone("<+03>-3");
    // An OK answer is installed on every path, so the empty request log can only come from the
    // client declining to send, not from a missing route.
    for (const QString &path :
         {autocompletePath, detailsPath, geocodePath, timezonePath, metadataPath})
        server.onGet(path, Answer::json(R"({"status": "OK"})"));

    const double lat = 21.4225;
    const double lon = 39.8262;
    EXPECT_TRUE(run(GoogleMapsClient::autocomplete(u"Makkah"_s, lat, lon)).isEmpty());
    EXPECT_EQ(run(GoogleMapsClient::place(u"ChIJ"_s)), PlaceResult{});
    EXPECT_EQ(run(GoogleMapsClient::geocode(u"Makkah"_s)), GeocodeResult{});
    EXPECT_EQ(run(GoogleMapsClient::reverseGeocode(lat, lon)), GoogleMapsClient::ReverseGeocode{});
    EXPECT_EQ(run(GoogleMapsClient::timezoneOffsetHours(lat, lon, clock.now())), 3.0);
    // Without a key, Street View counts as available, but there is no camera position, so the
    // result is nullopt.
    EXPECT_TRUE(run(GoogleMapsClient::streetViewAvailable(lat, lon)));
    EXPECT_EQ(run(GoogleMapsClient::streetViewCamera(lat, lon)), std::nullopt);
    const QiblaImages images = run(GoogleMapsClient::qiblaImages(lat, lon, 0.08, true));
    // The bearing 0.08 is kept rounded to one decimal, giving 0.1. The flag follows the argument,
    // and every picture address stays empty.
    EXPECT_EQ(images, (QiblaImages{.bearing = 0.1, .streetviewAvailable = true}))
        << "no picture address that could only fetch an error picture";
    EXPECT_TRUE(server.received().isEmpty());
}

// ---- Address search ---------------------------------------------------------

TEST_F(MapsTest, AutocompleteUnderTwoTrimmedCharactersSendsNothing)
{
    // The fixture holds two predictions, which is the count expected whenever a request is sent.
    server.onGet(autocompletePath, Answer::json(fixture(u"autocomplete.json"_s)));
    // Trimming removes tabs, ideographic spaces and no-break spaces but not a line break. Length
    // is counted in characters: e followed by a combining acute accent is two code points, yet it
    // is still too short to send.
    const struct {
        const char *name;
        QString input;
        std::optional<QString> sent;
    } cases[] = {
        {"empty", u""_s, std::nullopt},
        {"one letter between spaces", u"  a  "_s, std::nullopt},
        {"one letter among tabs and wide spaces", u"\t\u3000b\u00A0"_s, std::nullopt},
        {"one accented letter in two code points", u" e\u0301 "_s, std::nullopt},
        {"two letters", u"ab"_s, u"ab"_s},
        {"two letters between spaces", u" ab "_s, u"ab"_s},
        {"a line break is not trimmed", u"a\n"_s, u"a\n"_s},
        {"a plus sign and an ampersand", u"1+1 & Co"_s, u"1+1 & Co"_s},
    };
    for (const auto &c : cases) {
        // Clearing the log per case lets the empty-log check below see only this case's requests.
        server.clearLog();
        // The empty braces pass no coordinates, so the query holds only input and key.
        const auto suggestions = run(GoogleMapsClient::autocomplete(c.input, {}, {}));
        if (!c.sent) {
            EXPECT_TRUE(suggestions.isEmpty()) << c.name;
            EXPECT_TRUE(server.received().isEmpty()) << c.name;
            continue;
        }
        EXPECT_EQ(suggestions.size(), 2) << c.name;
        // A plus sign and an ampersand come back as typed once the server decodes the query, so
        // the client percent-encodes them instead of letting them read as a space or a separator.
        EXPECT_EQ(serverReadsItems(lastRequest()),
                  (Items{{u"input"_s, *c.sent}, {u"key"_s, testKey}}))
            << c.name;
    }
}

TEST_F(MapsTest, AutocompleteIsBiasedOnlyWhenBothCoordinatesAreGiven)
{
    server.onGet(autocompletePath, Answer::json(fixture(u"autocomplete.json"_s)));
    const struct {
        std::optional<double> lat;
        std::optional<double> lon;
        Items expected;
    } cases[] = {
        {53.8,
         -1.55,
         {{u"input"_s, u"King"_s},
          {u"key"_s, testKey},
          {u"location"_s, u"53.8,-1.55"_s},
          {u"radius"_s, u"50000"_s}}},
        {40,
         0,
         {{u"input"_s, u"King"_s},
          {u"key"_s, testKey},
          {u"location"_s, u"40.0,0.0"_s},
          {u"radius"_s, u"50000"_s}}},
        {53.8, std::nullopt, {{u"input"_s, u"King"_s}, {u"key"_s, testKey}}},
        {std::nullopt, -1.55, {{u"input"_s, u"King"_s}, {u"key"_s, testKey}}},
    };
    for (const auto &c : cases) {
        run(GoogleMapsClient::autocomplete(u"King"_s, c.lat, c.lon));
        const auto request = lastRequest();
        EXPECT_EQ(request.path, autocompletePath);
        EXPECT_EQ(serverReadsItems(request), c.expected);
    }
}

TEST_F(MapsTest, AutocompleteKeepsEveryPredictionWithADescriptionInOrder)
{
    const QByteArray real = fixture(u"autocomplete.json"_s);
    auto suggestions = [&](const QByteArray &body) {
        server.onGet(autocompletePath, Answer::json(body));
        return run(GoogleMapsClient::autocomplete(u"King"_s, {}, {}));
    };

    // Predictions keep the answer's order. The label comes from description and the id from
    // place_id.
    EXPECT_EQ(suggestions(real),
              (QList<AddressSuggestion>{{.label = u"King Street, Leeds, UK"_s,
                                         .placeId = u"ChIJ3xYdM5pZeUgRk2nqJQm8b5E"_s},
                                        {.label = u"King's Cross, London, UK"_s,
                                         .placeId = u"ChIJ8zXpqDwbdkgRnqx3GQmN0Ts"_s}}));

    // A prediction without a description is dropped, and the one after it stays.
    const auto withoutDescription
        = suggestions(jsonWith(real, u"predictions.0.description"_s, removed));
    ASSERT_EQ(withoutDescription.size(), 1);
    EXPECT_EQ(withoutDescription[0].label, u"King's Cross, London, UK"_s);

    // A place_id that is missing or is not text keeps the prediction and gives it an empty id.
    const auto withoutPlaceId = suggestions(jsonWith(real, u"predictions.1.place_id"_s, removed));
    ASSERT_EQ(withoutPlaceId.size(), 2);
    EXPECT_EQ(withoutPlaceId[1].placeId, u""_s);
    const auto numericPlaceId = suggestions(jsonWith(real, u"predictions.1.place_id"_s, 42));
    ASSERT_EQ(numericPlaceId.size(), 2);
    EXPECT_EQ(numericPlaceId[1].placeId, u""_s);

    // Every body here yields an empty list. A single prediction that is not an object empties the
    // whole list, unlike a missing description, which drops only its own prediction.
    const struct {
        const char *name;
        QByteArray body;
    } empty[] = {
        {"the quota is used up", fixture(u"over_query_limit.json"_s)},
        {"the key is refused", fixture(u"request_denied.json"_s)},
        {"nothing found", fixture(u"zero_results.json"_s)},
        {"a prediction that is not an object",
         jsonWith(real, u"predictions.1"_s, u"King Street"_s)},
        {"predictions as an object", R"({"predictions": {"description": "x"}})"},
        {"a list at the top", R"([{"description": "x"}])"},
        {"an HTML page", Fixtures::read(u"network/error_page.html"_s)},
    };
    for (const auto &c : empty)
        EXPECT_TRUE(suggestions(c.body).isEmpty()) << c.name;
}

// ---- Place details and geocoding --------------------------------------------

TEST_F(MapsTest, PlaceDetailsGiveCoordinatesLabelAndCity)
{
    server.onGet(detailsPath, Answer::json(fixture(u"place_details.json"_s)));
    const auto place = run(GoogleMapsClient::place(u"ChIJ3xYdM5pZeUgRk2nqJQm8b5E"_s));
    // Both name and address hold formatted_address. The locality comes from the address
    // components.
    EXPECT_EQ(place, (PlaceResult{.found = true,
                                  .lat = 53.7979438,
                                  .lon = -1.5493371,
                                  .name = u"12 King St, Leeds LS1 2HL, UK"_s,
                                  .locality = u"Leeds"_s,
                                  .address = u"12 King St, Leeds LS1 2HL, UK"_s}));
    // The fields are requested in this order, with the key sent last, as in every other call.
    EXPECT_EQ(serverReadsItems(lastRequest()),
              (Items{{u"place_id"_s, u"ChIJ3xYdM5pZeUgRk2nqJQm8b5E"_s},
                     {u"fields"_s, u"geometry,formatted_address,name,address_components"_s},
                     {u"key"_s, testKey}}));
}

TEST_F(MapsTest, PlaceDetailsFillWhatTheAnswerLacksWithEmptyText)
{
    // The label falls back from formatted_address to the name and then to empty text, and name and
    // address always hold the same label. The locality comes from the first component typed
    // locality. A non-text long_name, or a types list holding a number, empties it rather than
    // moving on to a later component.
    const QByteArray real = fixture(u"place_details.json"_s);
    const QByteArray noFormatted = jsonWith(real, u"result.formatted_address"_s, removed);
    // Also marks component 6 as a locality. It comes after Leeds, so the expected locality does
    // not change.
    const QByteArray secondLocality
        = jsonWith(real, u"result.address_components.6.types"_s, QJsonArray{u"locality"_s});
    const struct {
        const char *name;
        QByteArray body;
        QString label;
        QString locality;
    } cases[] = {
        {"only a name", noFormatted, u"12 King St"_s, u"Leeds"_s},
        {"neither label", jsonWith(noFormatted, u"result.name"_s, removed), u""_s, u"Leeds"_s},
        {"no components", jsonWith(real, u"result.address_components"_s, removed),
         u"12 King St, Leeds LS1 2HL, UK"_s, u""_s},
        {"a locality without a long name",
         jsonWith(real, u"result.address_components.2.long_name"_s, 7),
         u"12 King St, Leeds LS1 2HL, UK"_s, u""_s},
        {"types holding a number", jsonWith(real, u"result.address_components.2.types.1"_s, 1),
         u"12 King St, Leeds LS1 2HL, UK"_s, u""_s},
        {"only the first locality counts", secondLocality, u"12 King St, Leeds LS1 2HL, UK"_s,
         u"Leeds"_s},
    };
    for (const auto &c : cases) {
        server.onGet(detailsPath, Answer::json(c.body));
        const auto place = run(GoogleMapsClient::place(u"ChIJ"_s));
        ASSERT_TRUE(place.has_value()) << c.name;
        EXPECT_TRUE(place->found) << c.name;
        EXPECT_EQ(place->name, c.label) << c.name;
        EXPECT_EQ(place->address, c.label) << c.name;
        EXPECT_EQ(place->locality, c.locality) << c.name;
    }
}

// Coordinates must be numbers within ±90 latitude and ±180 longitude. Text, null, 90.5, 1e308, 302
// and -180.5 all give the default PlaceResult, whose found flag is false.
TEST_F(MapsTest, PlaceDetailsWithoutUsableCoordinatesAreNotFound)
{
    const QByteArray real = fixture(u"place_details.json"_s);
    const struct {
        const char *name;
        QByteArray body;
    } cases[] = {
        {"the key is refused", fixture(u"request_denied.json"_s)},
        {"no geometry", jsonWith(real, u"result.geometry"_s, removed)},
        {"a latitude as text", jsonWith(real, u"result.geometry.location.lat"_s, u"53.79"_s)},
        {"a null longitude", jsonWith(real, u"result.geometry.location.lng"_s, QJsonValue::Null)},
        {"a latitude beyond the pole", jsonWith(real, u"result.geometry.location.lat"_s, 90.5)},
        {"a latitude of 1e308", jsonWith(real, u"result.geometry.location.lat"_s, 1e308)},
        {"a longitude of 302", jsonWith(real, u"result.geometry.location.lng"_s, 302.0)},
        {"a longitude of -180.5", jsonWith(real, u"result.geometry.location.lng"_s, -180.5)},
        {"an HTML page", Fixtures::read(u"network/error_page.html"_s)},
    };
    for (const auto &c : cases) {
        server.onGet(detailsPath, Answer::json(c.body));
        EXPECT_EQ(run(GoogleMapsClient::place(u"ChIJ"_s)), PlaceResult{}) << c.name;
    }
    // With the server stopped, the transport failure gives the same empty result as a bad answer.
    server.stop();
    EXPECT_EQ(run(GoogleMapsClient::place(u"ChIJ"_s)), PlaceResult{}) << "no server";
}

TEST_F(MapsTest, GeocodingTakesTheFirstMatch)
{
    server.onGet(geocodePath, Answer::json(fixture(u"geocode.json"_s)));
    // The plus sign and the ampersand in the address go through as typed, just as in autocomplete.
    // The country is the component's short name, "US".
    EXPECT_EQ(run(GoogleMapsClient::geocode(u"1600 Amphitheatre Pkwy+Suite 1 & 2"_s)),
              (GeocodeResult{.found = true,
                             .lat = 37.4223878,
                             .lon = -122.0841877,
                             .name = u"1600 Amphitheatre Pkwy, Mountain View, CA 94043, USA"_s,
                             .country = u"US"_s}));
    EXPECT_EQ(
        serverReadsItems(lastRequest()),
        (Items{{u"address"_s, u"1600 Amphitheatre Pkwy+Suite 1 & 2"_s}, {u"key"_s, testKey}}));
}

TEST_F(MapsTest, GeocodingNamesThePlaceByItsLocalityWithoutAFormattedAddress)
{
    const QByteArray noFormatted
        = jsonWith(fixture(u"geocode.json"_s), u"results.0.formatted_address"_s, removed);
    // Without formatted_address, the name comes from the locality's long name. Unlike place
    // details, a later typed component wins here: component 1 is also marked as locality and
    // country, but US still comes from component 5. With no components, found stays true while
    // name and country are nullopt, which is distinct from the empty country "" that a missing
    // short name gives.
    const struct {
        const char *name;
        QByteArray body;
        std::optional<QString> placeName;
        std::optional<QString> country;
    } cases[] = {
        {"the locality's long name", noFormatted, u"Mountain View"_s, u"US"_s},
        {"a later locality wins",
         jsonWith(noFormatted, u"results.0.address_components.1.types"_s,
                  QJsonArray{u"locality"_s, u"country"_s}),
         u"Mountain View"_s, u"US"_s},
        {"a country without a short name",
         jsonWith(noFormatted, u"results.0.address_components.5.short_name"_s, removed),
         u"Mountain View"_s, u""_s},
        {"no components", jsonWith(noFormatted, u"results.0.address_components"_s, removed),
         std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        server.onGet(geocodePath, Answer::json(c.body));
        const GeocodeResult result = run(GoogleMapsClient::geocode(u"Mountain View"_s));
        EXPECT_TRUE(result.found) << c.name;
        EXPECT_EQ(result.name, c.placeName) << c.name;
        EXPECT_EQ(result.country, c.country) << c.name;
    }
}

TEST_F(MapsTest, GeocodingWithoutAFirstMatchIsNotFound)
{
    const QByteArray real = fixture(u"geocode.json"_s);
    // Each body gives the default GeocodeResult. A text entry in results voids the answer even
    // though the first match is intact.
    const struct {
        const char *name;
        QByteArray body;
    } cases[] = {
        {"nothing found", fixture(u"zero_results.json"_s)},
        {"the key is refused (empty results)", fixture(u"request_denied.json"_s)},
        {"a first match without geometry", jsonWith(real, u"results.0.geometry"_s, removed)},
        {"a first match with a text latitude",
         jsonWith(real, u"results.0.geometry.location.lat"_s, u"37.42"_s)},
        {"a first match at longitude 302",
         jsonWith(real, u"results.0.geometry.location.lng"_s, 302.0)},
        {"results holding text", jsonWith(real, u"results.1"_s, u"more"_s)},
    };
    for (const auto &c : cases) {
        server.onGet(geocodePath, Answer::json(c.body));
        EXPECT_EQ(run(GoogleMapsClient::geocode(u"Mountain View"_s)), GeocodeResult{}) << c.name;
    }
}

TEST_F(MapsTest, ReverseGeocodingGivesCityCountryAndRegion)
{
    server.onGet(geocodePath, Answer::json(fixture(u"reverse_geocode.json"_s)));
    // The city comes from the locality, the country is the short name, and admin1 is the region's
    // long name.
    EXPECT_EQ(run(GoogleMapsClient::reverseGeocode(21.4225, 39.8262)),
              (GoogleMapsClient::ReverseGeocode{
                  .city = u"Makkah"_s, .country = u"SA"_s, .admin1 = u"Makkah Province"_s}));
    // Latitude and longitude are joined with a comma into a single latlng item.
    EXPECT_EQ(serverReadsItems(lastRequest()),
              (Items{{u"latlng"_s, u"21.4225,39.8262"_s}, {u"key"_s, testKey}}));
}

TEST_F(MapsTest, ReverseGeocodingOutsideATownNamesTheRegion)
{
    const QByteArray real = fixture(u"reverse_geocode.json"_s);
    const struct {
        const char *name;
        QByteArray body;
        GoogleMapsClient::ReverseGeocode expected;
    } cases[] = {
        {"no locality",
         jsonWith(real, u"results.0.address_components.2.types"_s, QJsonArray()),
         {.city = u"Makkah Province"_s, .country = u"SA"_s, .admin1 = u"Makkah Province"_s}},
        {"only a country",
         jsonWith(real, u"results"_s,
                  QJsonArray{
                      QJsonDocument::fromJson(real).object().value(u"results"_s).toArray().at(1)}),
         {.country = u"SA"_s}},
        {"a first match without components",
         jsonWith(real, u"results.0.address_components"_s, removed),
         {}},
        {"nothing found", fixture(u"zero_results.json"_s), {}},
        {"the key is refused", fixture(u"request_denied.json"_s), {}},
        // A name is cut to a length fit to show, at a whole character.
        {"names too long to show",
         jsonWith(jsonWith(real, u"results.0.address_components.2.long_name"_s,
                           QString(199, u'x') + u"e\u0301tail"_s),
                  u"results.0.address_components.3.long_name"_s, QString(100'000, u'y')),
         {.city = QString(199, u'x') + u"e\u0301"_s,
          .country = u"SA"_s,
          .admin1 = QString(200, u'y')}},
    };
    // Names are cut at 200 characters. 199 x's followed by e and a combining accent make 200
    // characters in 201 code units, so the accent stays with its letter and "tail" is dropped.
    // 100000 y's become 200.
    for (const auto &c : cases) {
        server.onGet(geocodePath, Answer::json(c.body));
        EXPECT_EQ(run(GoogleMapsClient::reverseGeocode(21.4225, 39.8262)), c.expected) << c.name;
    }
}

// ---- Time zone ----------------------------------------------------------------

TEST_F(MapsTest, TheTimeZoneIsTheNamedZonesOffsetInForceAtTheMoment)
{
    server.onGet(timezonePath, Answer::json(fixture(u"timezone.json"_s)));
    // The named zone's offset depends on the moment: -4 in July and -5 in January. The timestamp
    // is sent in whole seconds, cut toward zero: 1719835200900 ms becomes 1719835200, and -1500 ms
    // becomes -1, not -2.
    const struct {
        QDateTime at;
        double hours;
        const char *timestamp;
    } cases[] = {
        {QDateTime::fromMSecsSinceEpoch(1719835200900, Qt::UTC), -4.0, "1719835200"}, // July
        {QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC), -5.0, "1705320000"},
        {QDateTime::fromMSecsSinceEpoch(-1500, Qt::UTC), -5.0, "-1"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(GoogleMapsClient::timezoneOffsetHours(40.7128, -74.006, c.at)), c.hours)
            << c.timestamp;
        EXPECT_EQ(serverReadsItems(lastRequest()),
                  (Items{{u"location"_s, u"40.7128,-74.006"_s},
                         {u"timestamp"_s, QString::fromLatin1(c.timestamp)},
                         {u"key"_s, testKey}}));
    }

    // Older names of a zone still name it.
    const DeviceZone zone("<+03>-3");
    // With both offsets removed, only the zone name can supply the hours. A fallback would show as
    // the device's 3.
    const QByteArray nameOnly = jsonWith(
        jsonWith(fixture(u"timezone.json"_s), u"rawOffset"_s, removed), u"dstOffset"_s, removed);
    const QDateTime winter(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);
    // Etc/GMT-14 means +14 because of the POSIX sign convention for Etc zones.
    for (const auto &[name, hours] :
         {std::pair(u"US/Eastern"_s, -5.0), std::pair(u"Asia/Calcutta"_s, 5.5),
          std::pair(u"America/Argentina/Buenos_Aires"_s, -3.0), std::pair(u"Etc/GMT-14"_s, 14.0)}) {
        server.onGet(timezonePath, Answer::json(jsonWith(nameOnly, u"timeZoneId"_s, name)));
        EXPECT_EQ(run(GoogleMapsClient::timezoneOffsetHours(40.7128, -74.006, winter)), hours)
            << name.toStdString();
    }
}

TEST_F(MapsTest, WithoutAKnownZoneTheRawAndDaylightOffsetsAreAdded)
{
    const DeviceZone zone("<+03>-3");
    const QByteArray real = fixture(u"timezone.json"_s);
    const QByteArray unknownZone = jsonWith(real, u"timeZoneId"_s, u"Mars/Olympus_Mons"_s);
    const struct {
        const char *name;
        QByteArray body;
        double hours;
    } cases[] = {
        {"an unknown zone", unknownZone, -4.0},
        // Offsets beyond any zone's are no offsets (the daylight one is an hour).
        {"offsets adding up to 30 hours", jsonWith(unknownZone, u"rawOffset"_s, 29 * 3600), 3.0},
        {"a raw offset of 1e308 seconds", jsonWith(unknownZone, u"rawOffset"_s, 1e308), 3.0},
        {"offsets adding up to -14.5 hours", jsonWith(unknownZone, u"rawOffset"_s, -15.5 * 3600),
         3.0},
        {"offsets adding up to 14 hours", jsonWith(unknownZone, u"rawOffset"_s, 13 * 3600), 14.0},
        {"no zone, a half-hour offset",
         jsonWith(jsonWith(jsonWith(real, u"timeZoneId"_s, removed), u"rawOffset"_s, 19800),
                  u"dstOffset"_s, 0),
         5.5},
        {"a zone that is not text", jsonWith(unknownZone, u"timeZoneId"_s, 5), -4.0},
        {"no daylight offset", jsonWith(unknownZone, u"dstOffset"_s, removed), 3.0},
        {"offsets as text", jsonWith(unknownZone, u"rawOffset"_s, u"-18000"_s), 3.0},
        {"the key is refused", fixture(u"request_denied.json"_s), 3.0},
        {"an HTML page", Fixtures::read(u"network/error_page.html"_s), 3.0},
        // The zone's name must not lead the zone files to another place.
        {"a path out of the zone files",
         jsonWith(real, u"timeZoneId"_s, u"../../../../usr/share/zoneinfo/Asia/Tokyo"_s), -4.0},
        {"a path out of the zone files, no offsets",
         jsonWith(jsonWith(jsonWith(real, u"timeZoneId"_s, u"../../../../etc/localtime"_s),
                           u"rawOffset"_s, removed),
                  u"dstOffset"_s, removed),
         3.0},
        {"an absolute path", jsonWith(real, u"timeZoneId"_s, u"/usr/share/zoneinfo/Asia/Tokyo"_s),
         -4.0},
        {"a rule instead of a name", jsonWith(real, u"timeZoneId"_s, u"<+09>-9"_s), -4.0},
        {"a rule with daylight time", jsonWith(real, u"timeZoneId"_s, u"JST-9JDT,M3.2.0,M11.1.0"_s),
         -4.0},
    };
    for (const auto &c : cases) {
        server.onGet(timezonePath, Answer::json(c.body));
        EXPECT_EQ(run(GoogleMapsClient::timezoneOffsetHours(40.7128, -74.006, clock.now())),
                  c.hours)
            << c.name;
    }
}

TEST_F(MapsTest, TheTimeZoneFallsBackToTheDevicesOffsetOrToTheMeridianAtZeroZero)
{
    // With the server stopped, every case exercises the fallback.
    server.stop();
    const QDateTime winter(QDate(2026, 1, 10), QTime(12, 0), Qt::UTC);
    const QDateTime summer(QDate(2026, 7, 10), QTime(12, 0), Qt::UTC);
    const struct {
        const char *tz;
        double lat;
        double lon;
        QDateTime at;
        double hours;
    } cases[] = {
        {"<+12>-12", 21.4225, 39.8262, winter, 12.0},
        {"<-10>10", 21.4225, 39.8262, winter, -10.0},
        {"<+0530>-5:30", -33.9, 151.2, winter, 5.5},
        {"Europe/London", 51.5, -0.12, summer, 1.0}, // the device's daylight time counts
        {"<+12>-12", 0.01, -0.01, winter, 0.0},      // round(lon / 15) on (0, 0)
        {"<-10>10", -0.005, 0.009, winter, 0.0},
        {"<+12>-12", 0.011, 0.0, winter, 12.0}, // just off (0, 0): the device again
    };
    for (const auto &c : cases) {
        const DeviceZone zone(c.tz);
        const double hours = run(GoogleMapsClient::timezoneOffsetHours(c.lat, c.lon, c.at));
        EXPECT_EQ(hours, c.hours) << c.tz << " " << c.lat << "," << c.lon;
        // -0.01 / 15 rounds to -0.0, which compares equal to 0, so only signbit can catch a
        // negative zero.
        if (hours == 0) {
            EXPECT_FALSE(std::signbit(hours)) << "no negative zero";
        }
    }
    // The fallback is also exposed directly and gives the same result without a request.
    EXPECT_EQ(GoogleMapsClient::fallbackOffsetHours(0.0, 0.009, winter), 0.0);
}

TEST_F(MapsTest, TheTimeZoneKeepsAKnownZonesNameAndTellsAnAnswerFromTheFallBack)
{
    const DeviceZone zone("<+03>-3");
    const QDateTime july(QDate(2026, 7, 10), QTime(12, 0), Qt::UTC);
    const QByteArray real = fixture(u"timezone.json"_s);
    using TimeZone = GoogleMapsClient::TimeZone;
    const struct {
        const char *name;
        QByteArray body;
        TimeZone expected;
    } cases[] = {
        {"a known zone", real, {-4.0, u"America/New_York"_s, true}},
        {"offsets only",
         jsonWith(jsonWith(real, u"timeZoneId"_s, removed), u"rawOffset"_s, 19800),
         {6.5, std::nullopt, true}},
        {"a path is no name to keep",
         jsonWith(real, u"timeZoneId"_s, u"../../../../etc/localtime"_s),
         {-4.0, std::nullopt, true}},
        {"the key is refused", fixture(u"request_denied.json"_s), {3.0, std::nullopt, false}},
        {"an HTML page", Fixtures::read(u"network/error_page.html"_s), {3.0, std::nullopt, false}},
    };
    for (const auto &c : cases) {
        server.onGet(timezonePath, Answer::json(c.body));
        EXPECT_EQ(run(GoogleMapsClient::timeZone(40.7128, -74.006, july)), c.expected) << c.name;
    }
    server.stop();
    // Without a server, the device's 3 hours are used, with no name and the flag false.
    EXPECT_EQ(run(GoogleMapsClient::timeZone(40.7128, -74.006, july)),
              (TimeZone{3.0, std::nullopt, false}))
        << "no server";
}

// ---- Street View ----------------------------------------------------------------

TEST_F(MapsTest, StreetViewIsMissingOnlyForAReadableStatusOtherThanOK)
{
    const QByteArray real = fixture(u"streetview_metadata.json"_s);
    const struct {
        const char *name;
        QByteArray body;
        bool available;
    } cases[] = {
        {"OK", real, true},
        {"no results", fixture(u"zero_results.json"_s), false},
        {"not found", jsonWith(real, u"status"_s, u"NOT_FOUND"_s), false},
        {"the key is refused", fixture(u"request_denied.json"_s), false},
        {"ok in lower case", jsonWith(real, u"status"_s, u"ok"_s), false},
        {"a status that is not text", jsonWith(real, u"status"_s, 200), true},
        {"no status", jsonWith(real, u"status"_s, removed), true},
        {"an HTML page", Fixtures::read(u"network/error_page.html"_s), true},
    };
    for (const auto &c : cases) {
        server.onGet(metadataPath, Answer::json(c.body));
        EXPECT_EQ(run(GoogleMapsClient::streetViewAvailable(21.4225, 39.8262)), c.available)
            << c.name;
        // Each metadata request asks for outdoor panoramas at the given point.
        EXPECT_EQ(serverReadsItems(lastRequest()), (Items{{u"location"_s, u"21.4225,39.8262"_s},
                                                          {u"source"_s, u"outdoor"_s},
                                                          {u"key"_s, testKey}}));
    }
    server.stop();
    EXPECT_TRUE(run(GoogleMapsClient::streetViewAvailable(21.4225, 39.8262))) << "no network";
}

TEST_F(MapsTest, TheStreetViewCameraNeedsStatusOKAndAPosition)
{
    const QByteArray real = fixture(u"streetview_metadata.json"_s);
    using Camera = GoogleMapsClient::StreetViewCamera;
    const struct {
        const char *name;
        QByteArray body;
        std::optional<Camera> camera;
    } cases[] = {
        {"OK", real, Camera{21.422, 39.826, u"tu510ie_z4ptBZYo2BGEJg"_s}},
        {"no panorama id", jsonWith(real, u"pano_id"_s, removed), Camera{21.422, 39.826, u""_s}},
        {"no results", fixture(u"zero_results.json"_s), std::nullopt},
        {"no position", jsonWith(real, u"location"_s, removed), std::nullopt},
        {"a text longitude", jsonWith(real, u"location.lng"_s, u"39.826"_s), std::nullopt},
        {"a latitude of 1e308", jsonWith(real, u"location.lat"_s, 1e308), std::nullopt},
        {"a longitude of 302", jsonWith(real, u"location.lng"_s, 302.0), std::nullopt},
    };
    for (const auto &c : cases) {
        server.onGet(metadataPath, Answer::json(c.body));
        EXPECT_EQ(run(GoogleMapsClient::streetViewCamera(21.4225, 39.8262)), c.camera) << c.name;
    }

    server.onGet(metadataPath, Answer::json(jsonWith(real, u"location.lat"_s, 1e308)));
    // A camera latitude of 1e308 is rejected, so the heading stays at the passed bearing, 39.4,
    // instead of being computed from an impossible position.
    const QiblaImages images = run(GoogleMapsClient::qiblaImages(21.4225, 39.8262, 39.4, true));
    EXPECT_TRUE(images.streetviewUrl.contains(u"&heading=39.4&"_s))
        << "a camera off the globe leaves the bearing: " << images.streetviewUrl.toStdString();
}

// The cases expect the target at max(30, camera's distance along the line + 20) metres: 5 m ahead
// gives 30 and 40 m ahead gives 60. A 15 m sideways offset does not change that distance.
TEST(QiblaTarget, LiesAtLeastThirtyMetresOutAndTwentyBeyondTheCamera)
{
    const double lat = 51.5074;
    const double lon = -0.1278;
    const double bearing = 118.99;
    const struct {
        const char *name;
        double cameraAlong;
        double cameraAcross;
        double target;
    } cases[] = {
        {"a camera 50 m behind", -50, 0, 30}, {"a camera at the place", 0, 0, 30},
        {"a camera 5 m ahead", 5, 0, 30},     {"a camera 10 m ahead", 10, 0, 30},
        {"a camera 40 m ahead", 40, 0, 60},   {"a camera 40 m ahead and 15 m aside", 40, 15, 60},
    };
    for (const auto &c : cases) {
        const auto [aheadLat, aheadLon] = along(lat, lon, bearing, c.cameraAlong);
        // The camera is placed by walking along the Qibla line first and then at right angles to
        // it, on the same flat grid the client uses.
        const auto [cameraLat, cameraLon] = along(aheadLat, aheadLon, bearing + 90, c.cameraAcross);
        const auto [targetLat, targetLon]
            = GoogleMapsClient::qiblaTarget(lat, lon, bearing, cameraLat, cameraLon);
        // Distances are checked on the sphere to within 5 cm, and the bearing to within 1e-6
        // degrees.
        EXPECT_NEAR(metresBetween(lat, lon, targetLat, targetLon), c.target, 0.05) << c.name;
        EXPECT_NEAR(bearingBetween(lat, lon, targetLat, targetLon), bearing, 1e-6)
            << c.name << ": the target lies on the Qibla line";
    }
}

TEST_F(MapsTest, TheQiblaHeadingLooksFromThePanoramaAtTheTarget)
{
    const double lat = 51.5074;
    const double lon = -0.1278;
    // A camera 30 m to the right of the Qibla line looks back across it.
    const auto [cameraLat, cameraLon] = along(lat, lon, 118.99 + 90, 30);
    server.onGet(metadataPath, Answer::json(metadataAt(cameraLat, cameraLon)));
    const auto sight = run(GoogleMapsClient::streetViewQiblaHeading(lat, lon, 118.99));
    // The target lies 30 m along the line and the camera 30 m to its right, so from the camera the
    // target is 30 m ahead and 30 m across, which is 45 degrees left of the line.
    EXPECT_NEAR(sight.heading, 118.99 - 45, 0.1)
        << "30 m across and 30 m along: half a right angle";
    EXPECT_EQ(sight.panoId, u"pano-1"_s);

    const struct {
        double bearing;
        double heading;
    } wraps[] = {{350, 350}, {-10, 350}, {0, 0}, {359.96, 359.96}};
    server.onGet(metadataPath, Answer::json(metadataAt(lat, lon)));
    for (const auto &c : wraps) {
        const double heading
            = run(GoogleMapsClient::streetViewQiblaHeading(lat, lon, c.bearing)).heading;
        EXPECT_NEAR(heading, c.heading, 1e-6) << c.bearing;
        EXPECT_GE(heading, 0) << c.bearing;
        EXPECT_LT(heading, 360) << c.bearing;
    }

    server.onGet(metadataPath, Answer::json(fixture(u"zero_results.json"_s)));
    // The metadata holds no panorama, so the heading keeps the raw -10 instead of being wrapped,
    // and panoId is nullopt.
    EXPECT_EQ(run(GoogleMapsClient::streetViewQiblaHeading(lat, lon, -10.0)),
              (GoogleMapsClient::QiblaHeading{.heading = -10.0, .panoId = std::nullopt}))
        << "without a panorama the bearing stays as it is";
}

TEST_F(MapsTest, TheQiblaPicturesHaveTheirSizesAndGetTheKeyOnlyWhenFetched)
{
    const double lat = 21.4225;
    const double lon = 39.8262;
    // The panorama id contains '/' and '+', which the picture address must percent-encode as
    // pano%2F1%2B2.
    server.onGet(metadataPath, Answer::json(metadataAt(lat, lon, u"pano/1+2"_s)));
    const QiblaImages images = run(GoogleMapsClient::qiblaImages(lat, lon, -10.0, false));
    const QString streetView
        = base()
          + u"/maps/api/streetview?size=600x400&location=21.4225,39.8262&heading=350.0"
            "&pitch=0&fov=60&source=outdoor&pano=pano%2F1%2B2"_s;
    const QString map = base()
                        + u"/maps/api/staticmap?size=600x400&zoom=18&center=21.4225,39.8262"
                          "&maptype=roadmap"_s;
    // The heading -10 appears wrapped to 350.0 with one decimal, while images.bearing keeps -10.
    // Neither stored address carries the key.
    EXPECT_EQ(images.streetviewUrl, streetView);
    EXPECT_EQ(images.mapUrl, map);
    EXPECT_EQ(images.bearing, -10.0);
    EXPECT_EQ(images.streetviewAvailable, false);
    EXPECT_EQ(images.unavailableUrl, std::nullopt);
    // The flag only reflects the argument passed in, so the metadata is fetched once either way.
    EXPECT_EQ(server.count(metadataPath), 1) << "one panorama lookup, whatever `available` says";

    EXPECT_EQ(GoogleMapsClient::fetchablePictureUrl(images.streetviewUrl).toString(),
              streetView + u"&key=AIza-test_key"_s);
    EXPECT_EQ(GoogleMapsClient::fetchablePictureUrl(images.mapUrl).toString(),
              map + u"&key=AIza-test_key"_s);

    // A key already present in a stored address is replaced by the key now in the environment, not
    // appended a second time.
    const ScopedEnv changedKey(GoogleMapsClient::apiKeyVariable, QByteArray("AIza-new"));
    EXPECT_EQ(GoogleMapsClient::fetchablePictureUrl(map + u"&key=AIza-test_key"_s).toString(),
              map + u"&key=AIza-new"_s)
        << "an address stored with an old key is fetched with the key in force";
}

TEST_F(MapsTest, TheKeyIsAddedOnlyToTheMapsServicesOwnPictures)
{
    const QString picture = u"/maps/api/staticmap?size=600x400&center=1.0,2.0"_s;
    const QString elsewhere = u"http://203.0.113.9:"_s + QString::number(server.port());
    // Rejected: another host, https on the same host and port, a non-picture path on the maps
    // server, a path with dot segments, a file address, a relative address and empty text.
    // base().mid(5) drops "http:" to keep "//host:port".
    const QString cases[] = {
        elsewhere + picture,
        u"https:"_s + base().mid(5) + picture,
        base() + u"/maps/api/geocode/json?latlng=1.0,2.0"_s,
        base() + u"/maps/api/staticmap/../../../collect?x=1"_s,
        u"file:///maps/api/staticmap?center=1.0,2.0"_s,
        u"/maps/api/staticmap?center=1.0,2.0"_s,
        u""_s,
    };
    for (const QString &stored : cases)
        EXPECT_TRUE(GoogleMapsClient::fetchablePictureUrl(stored).isEmpty())
            << stored.toStdString();

    // Without any key there is nothing to attach, so even a valid picture address is refused.
    const ScopedEnv noKey(GoogleMapsClient::apiKeyVariable, std::nullopt);
    EXPECT_TRUE(GoogleMapsClient::fetchablePictureUrl(base() + picture).isEmpty())
        << "without a key there is nothing to fetch";
}

// Qt prints the address of a picture a QML Image fails to load; our own
// requests print nothing, so a picture fetched through them never shows the key.
TEST_F(MapsTest, AFailedPictureFetchPrintsNothingWithTheKey)
{
    server.onGet(u"/maps/api/staticmap"_s, Answer::html("<h1>denied</h1>", 403));
    server.onGet(u"/maps/api/streetview"_s, Answer::bytes("x", "image/jpeg").never());
    const QList<QString> stored{base() + u"/maps/api/staticmap?center=1.0,2.0"_s,
                                base() + u"/maps/api/streetview?location=1.0,2.0"_s};

    // The list is static because the handler lambda must capture nothing to convert to the
    // QtMessageHandler function pointer.
    static QStringList printed;
    printed.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
              printed.append(message);
          });
    for (const QString &address : stored) {
        const QUrl url = GoogleMapsClient::fetchablePictureUrl(address);
        // The key must really be in the fetched address, otherwise the absence check on the
        // printed messages would prove nothing.
        ASSERT_TRUE(url.toString().contains(testKey));
        EXPECT_FALSE(run(Http::get(url, 10s)).isOk());
    }
    qInstallMessageHandler(previous);
    for (const QString &message : std::as_const(printed))
        EXPECT_FALSE(message.contains(testKey)) << message.toStdString();
}

TEST_F(MapsTest, QiblaPicturesWithoutAPanoramaLookAlongTheRoundedBearing)
{
    // A key containing '+', '/' and '=' checks that it is percent-encoded when appended:
    // k%2By%2F%3D%3D in the fully encoded form.
    const ScopedEnv awkwardKey(GoogleMapsClient::apiKeyVariable, QByteArray("k+y/=="));
    server.onGet(metadataPath, Answer::json(fixture(u"zero_results.json"_s)));
    const struct {
        double bearing;
        double stored;
        const char *heading;
    } cases[] = {{58.48, 58.5, "58.5"},
                 {58.44, 58.4, "58.4"},
                 {-58.45, -58.5, "-58.5"},
                 {118.96, 119.0, "119.0"}};
    for (const auto &c : cases) {
        const QiblaImages images = run(GoogleMapsClient::qiblaImages(40, -3.5, c.bearing, true));
        EXPECT_EQ(images.bearing, c.stored) << c.heading;
        EXPECT_EQ(images.streetviewAvailable, true);
        const QUrl streetView(images.streetviewUrl);
        const QUrlQuery query(streetView);
        EXPECT_EQ(query.queryItemValue(u"heading"_s), QString::fromLatin1(c.heading));
        // Whole-number coordinates are again written with one decimal, and no pano item is sent.
        EXPECT_EQ(query.queryItemValue(u"location"_s), u"40.0,-3.5"_s);
        EXPECT_FALSE(query.hasQueryItem(u"pano"_s));
        EXPECT_FALSE(images.streetviewUrl.contains(u"key"_s)) << images.streetviewUrl.toStdString();
        EXPECT_TRUE(GoogleMapsClient::fetchablePictureUrl(images.streetviewUrl)
                        .toString(QUrl::FullyEncoded)
                        .endsWith(u"&key=k%2By%2F%3D%3D"_s));
        EXPECT_TRUE(GoogleMapsClient::fetchablePictureUrl(images.mapUrl)
                        .toString(QUrl::FullyEncoded)
                        .endsWith(u"&key=k%2By%2F%3D%3D"_s));
    }
}
