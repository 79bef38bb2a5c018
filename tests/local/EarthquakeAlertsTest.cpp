/*
 * Tests the earthquake alerts: parseEarthquakes turns a GeoJSON FeatureCollection body into Alert
 * values for a user position, and earthquakes() fetches that body from the fake HTTP server that
 * ServiceFixture runs. The parse tests build bodies with quake and collection, so each case
 * changes only one field. places then reduces the result to names, so one comparison checks both
 * which alerts were kept and their order. The request tests compare the query sent against what
 * the server logged. They also separate a failure (run gives nullopt) from a quiet day (run gives
 * an empty list).
 */
#include "local/LocalAlertsPrivate.h"

#include "ServiceFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = FakeHttpServer::Answer;
using namespace LocalAlerts;

namespace {

// The user of these tests: downtown Los Angeles.
constexpr double userLat = 34.05;
constexpr double userLon = -118.25;

// Builds one feature. An empty coordinates array leaves out geometry altogether, which is how
// cases model a quake with no known location. mag and place are QJsonValue so that callers can
// pass null or text to test how bad fields are handled.
QJsonObject quake(const QJsonValue &mag, const QJsonValue &place, const QJsonArray &coordinates)
{
    QJsonObject properties{{"mag", mag}, {"place", place}, {"type", "earthquake"}};
    QJsonObject feature{{"type", "Feature"}, {"properties", properties}};
    if (!coordinates.isEmpty())
        feature.insert("geometry", QJsonObject{{"type", "Point"}, {"coordinates", coordinates}});
    return feature;
}

// Wraps the features in a compact FeatureCollection, the byte form parseEarthquakes reads.
QByteArray collection(const QJsonArray &features)
{
    return QJsonDocument(QJsonObject{{"type", "FeatureCollection"}, {"features", features}})
        .toJson(QJsonDocument::Compact);
}

// Puts "(none)" where an alert has no place, so alerts without a place still hold their position
// in an order check.
QStringList places(const QList<Alert> &alerts)
{
    QStringList names;
    for (const Alert &alert : alerts)
        names.append(alert.place.value_or(u"(none)"_s));
    return names;
}

// Empty on purpose: TEST_F needs a fixture type, and everything the tests use comes from
// ServiceFixture.
class EarthquakeAlerts : public ServiceFixture
{
};

} // namespace

TEST_F(EarthquakeAlerts, AServiceAnswerBecomesAlertsInTheServicesOrder)
{
    // The user is in California in the US with city scope, so the 75 km limit applies.
    const QList<Alert> alerts
        = parseEarthquakes(Fixtures::read(u"local/usgs_earthquakes.json"_s), userLat, userLon,
                           u"US"_s, u"California"_s, u"city"_s);
    // Dropped: a magnitude given as text, a null magnitude, a feature without
    // properties, and the quake 75.1 km away.
    EXPECT_EQ(places(alerts),
              (QStringList{u"8 km NE of Town, Region"_s, u"5 km S of Pasadena, CA"_s,
                           u"Southern California"_s, u"Offshore Los Angeles, CA"_s, u"(none)"_s}));
    ASSERT_EQ(alerts.size(), 5);

    const Alert &first = alerts[0];
    EXPECT_EQ(first.type, u"earthquake"_s);
    // Event and headline print the magnitude with one decimal after an "M". The headline joins it
    // to the place with an em dash.
    EXPECT_EQ(first.event, u"M5.2 Earthquake"_s);
    EXPECT_EQ(first.severity, u"Severe"_s);
    EXPECT_EQ(first.headline, u"M5.2 \u2014 8 km NE of Town, Region"_s);
    EXPECT_EQ(first.description, u"Magnitude 5.2 earthquake 12 km away, 8 km NE of Town, Region"_s);
    EXPECT_EQ(first.magnitude, 5.2);
    EXPECT_EQ(first.distanceKm, 13.0) << "the text cuts 12.7 km, the field rounds it";
    EXPECT_EQ(first.time, u"2026-03-14T09:20:00Z"_s);
    EXPECT_EQ(first.url, u"https://earthquake.usgs.gov/earthquakes/eventpage/ci40001001"_s);
    // At 5.2 the quake is at or above the 4.5 threshold that MagnitudeDecidesSeverityAndEmergency
    // shows for Severe and emergency.
    EXPECT_EQ(first.emergency, true);

    const Alert &small = alerts[1];
    EXPECT_EQ(small.severity, u"Minor"_s);
    EXPECT_EQ(small.emergency, false);
    EXPECT_EQ(small.distanceKm, 40.0);

    const Alert &noGeometry = alerts[2];
    // Without geometry there is no distance, and the description leaves out its "N km away"
    // clause.
    EXPECT_FALSE(noGeometry.distanceKm.has_value());
    EXPECT_EQ(noGeometry.description, u"Magnitude 4.6 earthquake, Southern California"_s);

    // Coordinates that hold only a longitude count as no location at all. This feature also lacks
    // a time and a url.
    const Alert &longitudeOnly = alerts[3];
    EXPECT_FALSE(longitudeOnly.distanceKm.has_value());
    EXPECT_EQ(longitudeOnly.description, u"Magnitude 4.5 earthquake, Offshore Los Angeles, CA"_s);
    EXPECT_FALSE(longitudeOnly.time.has_value());
    EXPECT_FALSE(longitudeOnly.url.has_value());

    // With no place, the headline keeps its dash and trailing space. The description stops after
    // the distance, which is about 74.x km: the text cuts it to 74 and the field rounds it to 75,
    // still inside the city limit.
    const Alert &noPlace = alerts[4];
    EXPECT_EQ(noPlace.severity, u"Extreme"_s);
    EXPECT_EQ(noPlace.headline, u"M6.3 \u2014 "_s);
    EXPECT_EQ(noPlace.description, u"Magnitude 6.3 earthquake 74 km away"_s);
    EXPECT_EQ(noPlace.distanceKm, 75.0);
    EXPECT_FALSE(noPlace.time.has_value()) << "a time given as text is no time";
}

TEST_F(EarthquakeAlerts, MagnitudeDecidesSeverityAndEmergency)
{
    // Severity and emergency come from the unrounded magnitude, while the stored magnitude is
    // rounded to one decimal (7.25 to 7.3, -0.35 to -0.4). That is why 5.99 is Severe and 4.49 is
    // Minor, though both round up to a threshold.
    const struct {
        double mag;
        const char *severity;
        bool emergency;
        double rounded;
    } cases[] = {
        {6.0, "Extreme", true, 6.0},   {5.99, "Severe", true, 6.0}, {4.5, "Severe", true, 4.5},
        {4.49, "Minor", false, 4.5},   {3.9, "Minor", false, 3.9},  {7.25, "Extreme", true, 7.3},
        {-0.35, "Minor", false, -0.4},
    };
    for (const auto &c : cases) {
        // No coordinates and no user country or state, so no scope rule can drop the quake and
        // only the magnitude varies.
        const QList<Alert> alerts = parseEarthquakes(collection({quake(c.mag, u"Somewhere"_s, {})}),
                                                     userLat, userLon, {}, {}, u"city"_s);
        ASSERT_EQ(alerts.size(), 1) << c.mag;
        EXPECT_EQ(alerts[0].severity, QString::fromLatin1(c.severity)) << c.mag;
        EXPECT_EQ(alerts[0].emergency, c.emergency) << c.mag;
        EXPECT_DOUBLE_EQ(*alerts[0].magnitude, c.rounded) << c.mag;
    }
}

TEST_F(EarthquakeAlerts, EachScopeKeepsOnlyItsOwnQuakes)
{
    // The expected kept flags show that a place naming another continent or country drops the
    // quake. A quake with no place is judged by its coordinates against the user's continent box,
    // and with nothing known it is kept. Region and province also cut by distance: the point at
    // -118.6, 38.5 lies about 495 km north of the user, beyond both 350 and 450 km. Without an
    // admin1 the province scope does not filter by state, and "CA" counts as California.
    const struct {
        const char *name;
        const char *scope;
        const char *country;
        const char *admin1;
        QJsonValue place;
        QJsonArray coordinates; // longitude, latitude
        bool kept;
    } cases[] = {
        {"continent, user outside every list",
         "continent",
         "zz",
         nullptr,
         QJsonValue::Null,
         {120.0, 10.0},
         true},
        {"continent, no user country",
         "continent",
         nullptr,
         nullptr,
         u"Honshu, Japan"_s,
         {138.0, 36.0},
         true},
        {"continent, no place, in the user's continent box",
         "continent",
         "us",
         nullptr,
         QJsonValue::Null,
         {-150.0, 60.0},
         true},
        {"continent, no place, outside the user's continent box",
         "continent",
         "us",
         nullptr,
         QJsonValue::Null,
         {120.0, 10.0},
         false},
        {"continent, a place in another continent",
         "continent",
         "us",
         nullptr,
         u"Honshu, Japan"_s,
         {},
         false},
        {"continent, a place in the same continent",
         "continent",
         "us",
         nullptr,
         u"Haida Gwaii, British Columbia"_s,
         {},
         true},
        {"continent, nothing known", "continent", "us", nullptr, QJsonValue::Null, {}, true},
        {"country, thousands of km away",
         "country",
         "us",
         nullptr,
         u"Southern Alaska"_s,
         {-150.0, 60.0},
         true},
        {"country, across the border",
         "country",
         "us",
         nullptr,
         u"Baja California, Mexico"_s,
         {-115.9, 32.7},
         false},
        {"region, beyond 350 km",
         "region",
         "us",
         nullptr,
         u"Central California"_s,
         {-118.6, 38.5},
         false},
        {"province, beyond 450 km",
         "province",
         "us",
         "California",
         u"Central California"_s,
         {-118.6, 38.5},
         false},
        {"province, the user's state by its code",
         "province",
         "us",
         "California",
         u"10 km SW of Ocotillo, CA"_s,
         {},
         true},
        {"province, another state",
         "province",
         "us",
         "California",
         u"25 km E of Hawthorne, Nevada"_s,
         {},
         false},
        {"province, no admin1",
         "province",
         "us",
         nullptr,
         u"25 km E of Hawthorne, Nevada"_s,
         {},
         true},
        {"city, nothing known", "city", "us", nullptr, QJsonValue::Null, {}, true},
        {"city, another country's name", "city", "us", nullptr, u"Near coast of Peru"_s, {}, false},
    };
    // A null pointer in the table becomes nullopt, so "unknown" stays distinct from an empty
    // string.
    for (const auto &c : cases) {
        const std::optional<QString> country
            = c.country ? std::optional(QString::fromLatin1(c.country)) : std::nullopt;
        const std::optional<QString> admin1
            = c.admin1 ? std::optional(QString::fromLatin1(c.admin1)) : std::nullopt;
        const QList<Alert> alerts
            = parseEarthquakes(collection({quake(5.0, c.place, c.coordinates)}), userLat, userLon,
                               country, admin1, QString::fromLatin1(c.scope));
        EXPECT_EQ(alerts.size(), c.kept ? 1 : 0) << c.name;
    }
}

// The city limit of 75 km is inclusive, so 74.9 km is kept and 75.1 km is dropped. Region scope
// keeps both, which shows that the cut comes from the scope's radius.
TEST_F(EarthquakeAlerts, TheCityLimitKeepsItsEdgeAndDropsWhatLiesBeyond)
{
    // Along the user's meridian, 74.9 and 75.1 km away.
    const QJsonArray features{quake(5.0, u"inside"_s, {userLon, 34.723592}),
                              quake(5.0, u"outside"_s, {userLon, 34.725391})};
    EXPECT_EQ(places(parseEarthquakes(collection(features), userLat, userLon, {}, {}, u"city"_s)),
              QStringList{u"inside"_s});
    EXPECT_EQ(parseEarthquakes(collection(features), userLat, userLon, {}, {}, u"region"_s).size(),
              2);
}

// Every malformed body must give an empty list rather than fail. That includes the case where a
// list holds one object with a magnitude next to a non-object entry.
TEST_F(EarthquakeAlerts, AnythingButAFeatureCollectionGivesNoQuakes)
{
    const struct {
        const char *name;
        QByteArray body;
    } cases[] = {
        {"an HTML error page", Fixtures::read(u"network/error_page.html"_s)},
        {"the service's plain-text error", Fixtures::read(u"local/usgs_bad_request.txt"_s)},
        {"an empty body", QByteArray()},
        {"a list at the top", "[]"},
        {"no features", R"({"type":"FeatureCollection"})"},
        {"features not a list", R"({"features":{"mag":5}})"},
        {"a feature that is no object", R"({"features":[{"properties":{"mag":5}}, 7]})"},
        {"an empty list", Fixtures::read(u"local/usgs_empty.json"_s)},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(parseEarthquakes(c.body, userLat, userLon, {}, {}, u"continent"_s).isEmpty())
            << c.name;
    }
}

TEST_F(EarthquakeAlerts, MagnitudesAndCoordinatesBeyondTheirRangeAreMissing)
{
    // Moving 0.1 degree of longitude east at latitude 34.05 covers about 0.1 × 111.3 × cos 34.05 ≈
    // 9.2 km, which the largest quake reports as 9.0. The third number is a depth.
    const QJsonArray here{userLon + 0.1, userLat, 5.0};
    // A magnitude outside -2 to 10, or a non-finite one, drops the quake. A latitude beyond ±90 or
    // a longitude beyond ±180 keeps the quake but drops its distance.
    const QList<Alert> alerts = parseEarthquakes(
        collection({quake(-2.0, u"smallest"_s, here), quake(10.0, u"largest"_s, here),
                    quake(-2.1, u"too small"_s, here), quake(10.1, u"too large"_s, here),
                    quake(1e308, u"off the scale"_s, here),
                    quake(5.0, u"latitude 1e308"_s, {userLon, 1e308, 5.0}),
                    quake(5.0, u"longitude 302"_s, {302.0, userLat, 5.0}),
                    quake(5.0, u"latitude -90.5"_s, {userLon, -90.5, 5.0})}),
        userLat, userLon, {}, {}, u"city"_s);
    EXPECT_EQ(places(alerts), (QStringList{u"smallest"_s, u"largest"_s, u"latitude 1e308"_s,
                                           u"longitude 302"_s, u"latitude -90.5"_s}));
    ASSERT_EQ(alerts.size(), 5);
    EXPECT_EQ(alerts[0].magnitude, -2.0);
    EXPECT_EQ(alerts[1].magnitude, 10.0);
    EXPECT_EQ(alerts[1].distanceKm, 9.0);
    for (qsizetype i = 2; i < alerts.size(); ++i)
        EXPECT_FALSE(alerts[i].distanceKm.has_value()) << alerts[i].place->toStdString();
}

TEST_F(EarthquakeAlerts, PlacesAndHeadlinesAreCutToALengthFitToShow)
{
    // The place is cut to 400 characters and the headline to 200: "M5.0 — " takes 7, which leaves
    // 193 for the place.
    const QString longPlace = QString(1000, u'x');
    const QList<Alert> alerts = parseEarthquakes(collection({quake(5.0, longPlace, {})}), userLat,
                                                 userLon, {}, {}, u"city"_s);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].place, QString(400, u'x'));
    EXPECT_EQ(alerts[0].headline, u"M5.0 \u2014 "_s + QString(193, u'x'));
}

TEST_F(EarthquakeAlerts, CoordinatesMustAllBeNumbers)
{
    // Coordinates given as text or null keep the quake but drop its distance, just like
    // out-of-range ones.
    const QList<Alert> alerts = parseEarthquakes(
        collection({quake(5.0, u"text coordinates"_s, {u"-118.25"_s, 34.2}),
                    quake(5.0, u"null latitude"_s, {-118.25, QJsonValue::Null})}),
        userLat, userLon, {}, {}, u"city"_s);
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_FALSE(alerts[0].distanceKm.has_value());
    EXPECT_FALSE(alerts[1].distanceKm.has_value());
}

// The query items are compared as an ordered list, so both their order and their formatting
// matter. City scope asks for a 75 km radius, magnitude 4.5 or more, ordered by time, at most 40
// events.
TEST_F(EarthquakeAlerts, TheQueryAsksForTwoDaysOfStrongQuakesWithinTheScopesRadius)
{
    server.onGet(usgsPath, fixture("local/usgs_earthquakes.json"));
    const std::optional<QList<Alert>> alerts
        = run(earthquakes(userLat, userLon, u"us"_s, {}, u"city"_s));
    EXPECT_EQ(alerts.value_or(QList<Alert>{}).size(), 5);

    const QList<FakeHttpServer::Received> asked = requestsTo(usgsPath);
    ASSERT_EQ(asked.size(), 1);
    const QList<QPair<QString, QString>> expected{
        {u"format"_s, u"geojson"_s}, {u"starttime"_s, u"2026-03-12T16:00:00Z"_s},
        {u"latitude"_s, u"34.05"_s}, {u"longitude"_s, u"-118.25"_s},
        {u"maxradiuskm"_s, u"75"_s}, {u"minmagnitude"_s, u"4.5"_s},
        {u"orderby"_s, u"time"_s},   {u"limit"_s, u"40"_s}};
    EXPECT_EQ(asked[0].query.queryItems(), expected);

    const struct {
        const char *scope;
        const char *radius;
    } radii[]
        = {{"region", "350"}, {"province", "450"}, {"country", "4500"}, {"continent", "8000"}};
    // Calls earthquakeQueryUrl directly to read each scope's radius. The latitude 21 is printed as
    // "21.0", and the extra 999 ms must not appear in starttime.
    for (const auto &r : radii) {
        const QUrlQuery query(earthquakeQueryUrl(21.0, 39.0, QString::fromLatin1(r.scope),
                                                 clock.now().addMSecs(999)));
        EXPECT_EQ(query.queryItemValue(u"maxradiuskm"_s), QString::fromLatin1(r.radius));
        EXPECT_EQ(query.queryItemValue(u"latitude"_s), u"21.0"_s);
        EXPECT_EQ(query.queryItemValue(u"starttime"_s), u"2026-03-12T16:00:00Z"_s)
            << "no fraction of a second";
    }
}

// Each bad answer must give nullopt, never an empty list. The environment variable then sends the
// request to an address that refuses connections. After serveAs("USGS"), an empty feature list
// must come back as a real empty result.
TEST_F(EarthquakeAlerts, AFailedRequestGivesNoQuakes)
{
    const struct {
        const char *name;
        Answer answer;
    } cases[] = {
        {"an HTML error page", Answer::html(Fixtures::read(u"network/error_page.html"_s), 502)},
        {"a plain-text bad request",
         Answer::bytes(Fixtures::read(u"local/usgs_bad_request.txt"_s), "text/plain", 400)},
        {"an answer slower than the time-out", fixture("local/usgs_earthquakes.json").never()},
    };
    for (const auto &c : cases) {
        server.onGet(usgsPath, c.answer);
        EXPECT_FALSE(run(earthquakes(userLat, userLon, u"us"_s, {}, u"city"_s)).has_value())
            << c.name << ": a failure, not a quiet day";
    }
    qputenv("SORVANE_ENDPOINT_USGS", FakeHttpServer::refusingUrl().toEncoded());
    EXPECT_FALSE(run(earthquakes(userLat, userLon, u"us"_s, {}, u"city"_s)).has_value());

    server.serveAs("USGS");
    server.onGet(usgsPath, fixture("local/usgs_empty.json"));
    EXPECT_EQ(run(earthquakes(userLat, userLon, u"us"_s, {}, u"city"_s)), QList<Alert>{})
        << "a quiet day";
}

// A 503 status with a valid body is still parsed, so what decides a failure is the body, not the
// status.
TEST_F(EarthquakeAlerts, AnAnswerGivenDespiteAnErrorStatusIsStillRead)
{
    server.onGet(usgsPath, Answer::json(Fixtures::read(u"local/usgs_earthquakes.json"_s), 503));
    EXPECT_EQ(
        run(earthquakes(userLat, userLon, u"us"_s, {}, u"city"_s)).value_or(QList<Alert>{}).size(),
        5);
}
