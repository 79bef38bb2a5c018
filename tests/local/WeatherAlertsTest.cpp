/*
 * Checks the LocalAlerts weather code. parseNws and parseEnvironmentCanada turn service answers
 * into Alert records, cutting long texts, and the Canadian parser also drops ended, cancelled or
 * duplicate alerts and narrows by province. filterWeatherByScope narrows weather-service alerts
 * only for the province scope. The fetchers nws and environmentCanada ask the fake server from
 * ServiceFixture, and run waits for them. They return no value on failure and an empty list on a
 * quiet day. The request tests pin the query, headers and the bounding box that grows with the
 * scope.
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

class WeatherAlerts : public ServiceFixture
{
};

// A nullptr leaves place or headline empty, which makes an alert with no text to match.
Alert nwsAlert(const char *place, const char *headline)
{
    Alert alert;
    alert.type = u"weather"_s;
    if (place)
        alert.place = QString::fromUtf8(place);
    if (headline)
        alert.headline = QString::fromUtf8(headline);
    return alert;
}

// Wraps each properties object as a feature of a compact FeatureCollection.
QByteArray environmentCanadaAnswer(const QList<QJsonObject> &properties)
{
    QJsonArray features;
    for (const QJsonObject &props : properties)
        features.append(QJsonObject{{"type", "Feature"}, {"properties", props}});
    return QJsonDocument(QJsonObject{{"type", "FeatureCollection"}, {"features", features}})
        .toJson(QJsonDocument::Compact);
}

// A missing headline shows as "(none)", so the kept lists can still name such alerts.
QStringList headlines(const QList<Alert> &alerts)
{
    QStringList texts;
    for (const Alert &alert : alerts)
        texts.append(alert.headline.value_or(u"(none)"_s));
    return texts;
}

} // namespace

TEST_F(WeatherAlerts, EveryWeatherServiceAlertBecomesAnAlertAsWritten)
{
    const QList<Alert> alerts = parseNws(Fixtures::read(u"local/nws_alerts.json"_s));
    // A feature missing members still yields an alert, with those fields empty.
    ASSERT_EQ(alerts.size(), 5) << "no alert is dropped for missing members";

    const Alert &storm = alerts[0];
    EXPECT_EQ(storm.type, u"weather"_s);
    EXPECT_EQ(storm.event, u"Severe Thunderstorm Warning"_s);
    EXPECT_EQ(storm.severity, u"Severe"_s);
    EXPECT_EQ(storm.headline, u"Severe Thunderstorm Warning issued March 14 at 9:58AM CDT until "
                              "March 14 at 10:45AM CDT by NWS Houston/Galveston TX"_s);
    // Markup and shell text stay exactly as the service wrote them: plain text.
    EXPECT_EQ(storm.description,
              u"<b>HAZARD</b>...60 mph wind gusts & quarter size hail.\n\nSOURCE...Radar "
              "indicated; see $(rm -rf ~) <a href=\"file:///etc/passwd\">details</a>."_s);
    EXPECT_EQ(storm.place, u"Harris, TX"_s);
    EXPECT_EQ(storm.time, u"2026-03-14T09:58:00-05:00"_s);
    EXPECT_EQ(storm.url, u"https://api.weather.gov/alerts/urn:oid:2.49.0.1.840.0.1a2b3c.001.1"_s);
    EXPECT_FALSE(storm.magnitude.has_value());
    EXPECT_FALSE(storm.distanceKm.has_value());
    EXPECT_EQ(storm.emergency, true);

    EXPECT_EQ(alerts[1].emergency, false) << "Moderate";
    EXPECT_EQ(alerts[2].severity, u"severe"_s);
    EXPECT_EQ(alerts[2].emergency, false) << "\"severe\" in lower case is not an emergency";
    EXPECT_FALSE(alerts[2].headline.has_value()) << "a null headline is none";
    EXPECT_FALSE(alerts[2].place.has_value());
    EXPECT_FALSE(alerts[2].description.has_value());
    EXPECT_EQ(alerts[3].emergency, true) << "Extreme";
    EXPECT_FALSE(alerts[3].description.has_value()) << "a number is no description";

    const Alert &bare = alerts[4];
    EXPECT_EQ(bare.type, u"weather"_s);
    EXPECT_FALSE(bare.event.has_value());
    EXPECT_FALSE(bare.severity.has_value());
    EXPECT_EQ(bare.emergency, false);
}

TEST_F(WeatherAlerts, LongTextsAreCutToALengthFitToShow)
{
    // This is 1000 characters with é last. Each cut (400 for description and place, 200 for
    // headline and event) falls before the é, so only 'a' remains.
    const QString long1000 = QString(999, u'a') + u"\u00e9"_s;
    const QJsonObject feature{{"properties", QJsonObject{{"description", long1000},
                                                         {"headline", long1000},
                                                         {"event", long1000},
                                                         {"areaDesc", long1000}}}};
    const QByteArray body = QJsonDocument(QJsonObject{{"features", QJsonArray{feature}}}).toJson();
    const QList<Alert> nws = parseNws(body);
    ASSERT_EQ(nws.size(), 1);
    EXPECT_EQ(nws[0].description, QString(400, u'a'));
    EXPECT_EQ(nws[0].place, QString(400, u'a'));
    EXPECT_EQ(nws[0].headline, QString(200, u'a'));
    EXPECT_EQ(nws[0].event, QString(200, u'a'));

    const QList<Alert> canada
        = parseEnvironmentCanada(environmentCanadaAnswer({{{"alert_type", "warning"},
                                                           {"alert_name_en", long1000},
                                                           {"feature_name_en", u"b"_s + long1000},
                                                           {"alert_text_en", long1000}}}),
                                 std::nullopt, u"city"_s);
    ASSERT_EQ(canada.size(), 1);
    EXPECT_EQ(canada[0].description, QString(400, u'a'));
    // The place starts with "b", so a 400-character cut keeps "b" and 399 'a'.
    EXPECT_EQ(canada[0].place, u"b"_s + QString(399, u'a'));
    EXPECT_EQ(canada[0].headline, QString(200, u'a'));
    EXPECT_EQ(canada[0].event, QString(200, u'a'));
}

TEST_F(WeatherAlerts, OnlyTheProvinceScopeNarrowsWeatherServiceAlerts)
{
    const QList<Alert> alerts{
        nwsAlert("Harris, TX", "Flood Warning"),
        nwsAlert("Tulsa; Creek", "Flood Watch issued by NWS Tulsa OK"),
        nwsAlert(nullptr, nullptr),
        nwsAlert("Coastal waters", "Gale Warning"),
        nwsAlert("Galveston Bay", "Heat Advisory for Texas"),
        // Short codes are whole words here, but common words match them too.
        nwsAlert("Gulf coast", "Rip currents in effect"),
    };
    // Other scopes, and the province scope without a usable admin1, keep every alert. "Texas" and
    // "TX" leave out the Tulsa alert and the rip-current one. "Oklahoma" leaves out Harris, TX and
    // the rip-current one. Alerts without place or headline are always kept.
    const struct {
        const char *scope;
        const char *admin1;
        QStringList kept;
    } cases[] = {
        {"city", "Texas", headlines(alerts)},
        {"region", "Texas", headlines(alerts)},
        {"country", "Texas", headlines(alerts)},
        {"province", nullptr, headlines(alerts)},
        {"province", "", headlines(alerts)},
        {"province",
         "Texas",
         {u"Flood Warning"_s, u"(none)"_s, u"Gale Warning"_s, u"Heat Advisory for Texas"_s}},
        {"province",
         "TX",
         {u"Flood Warning"_s, u"(none)"_s, u"Gale Warning"_s, u"Heat Advisory for Texas"_s}},
        {"province",
         "Oklahoma",
         {u"Flood Watch issued by NWS Tulsa OK"_s, u"(none)"_s, u"Gale Warning"_s,
          u"Heat Advisory for Texas"_s}},
    };
    for (const auto &c : cases) {
        // A null admin1 becomes nullopt, and an empty one an empty string, so both cases are
        // tested apart.
        const std::optional<QString> admin1
            = c.admin1 ? std::optional(QString::fromLatin1(c.admin1)) : std::nullopt;
        EXPECT_EQ(
            headlines(filterWeatherByScope(alerts, QString::fromLatin1(c.scope), admin1, u"us"_s)),
            c.kept)
            << c.scope << " / " << (c.admin1 ? c.admin1 : "(none)");
    }
}

TEST_F(WeatherAlerts, EnvironmentCanadaFeaturesAreFilteredAndDeduplicated)
{
    const QList<Alert> alerts = parseEnvironmentCanada(
        Fixtures::read(u"local/envcanada_alerts.json"_s), u"Ontario"_s, u"city"_s);
    EXPECT_EQ(headlines(alerts),
              (QStringList{u"snowfall warning \u2014 Ottawa North - Kanata - Orl\u00e9ans"_s,
                           u"freezing rain watch \u2014 Gatineau - Quebec"_s, u"Weather alert"_s,
                           u"fog \u2014 Ontario"_s}))
        << "ended, cancelled and the second copy of the snowfall warning are left out";
    ASSERT_EQ(alerts.size(), 4);

    const Alert &snow = alerts[0];
    EXPECT_EQ(snow.type, u"weather"_s);
    EXPECT_EQ(snow.event, u"snowfall warning"_s);
    EXPECT_EQ(snow.severity, u"Severe"_s);
    // Its kind is a warning, and a warning counts as an emergency.
    EXPECT_EQ(snow.emergency, true) << "kind Warning, compared in lower case";
    EXPECT_EQ(snow.place, u"Ottawa North - Kanata - Orl\u00e9ans"_s);
    EXPECT_EQ(snow.description, u"Heavy snowfall with total amounts of 20 to 30 cm is expected. "
                                "Hazards: Reduced visibility <i>in</i> heavy snow."_s);
    EXPECT_EQ(snow.time, u"2026-03-14T15:00:00Z"_s) << "the first copy wins";
    EXPECT_FALSE(snow.url.has_value());
    EXPECT_FALSE(snow.magnitude.has_value());
    EXPECT_FALSE(snow.distanceKm.has_value());

    EXPECT_EQ(alerts[1].severity, u"Moderate"_s);
    EXPECT_EQ(alerts[1].emergency, false);

    const Alert &nameless = alerts[2];
    EXPECT_EQ(nameless.event, u"Weather alert"_s);
    // Unlike the weather service, missing Canadian texts become empty strings, not none.
    EXPECT_EQ(nameless.place, u""_s);
    EXPECT_EQ(nameless.description, u""_s);
    EXPECT_EQ(nameless.severity, u"Minor"_s);
    EXPECT_FALSE(nameless.time.has_value());

    const Alert &fog = alerts[3];
    EXPECT_EQ(fog.event, u"fog"_s) << "the short name stands in for a missing name";
    EXPECT_EQ(fog.severity, u"Moderate"_s) << "an unlisted kind";
    EXPECT_FALSE(fog.time.has_value()) << "a number is no time";
}

TEST_F(WeatherAlerts, EnvironmentCanadaProvinceScopeLeavesOutOtherProvinces)
{
    const QList<Alert> alerts = parseEnvironmentCanada(
        Fixtures::read(u"local/envcanada_alerts.json"_s), u"Ontario"_s, u"province"_s);
    EXPECT_EQ(headlines(alerts),
              (QStringList{u"snowfall warning \u2014 Ottawa North - Kanata - Orl\u00e9ans"_s,
                           u"Weather alert"_s, u"fog \u2014 Ontario"_s}));

    // Four alerts remain, as in the city scope.
    EXPECT_EQ(parseEnvironmentCanada(Fixtures::read(u"local/envcanada_alerts.json"_s), std::nullopt,
                                     u"province"_s)
                  .size(),
              4)
        << "without a province nothing is narrowed";
}

// The duplicate key is name plus area, not the alert type. The second "first/second" copy goes, B
// stays, the watch with the same name and area goes, and the alert with only a short name "wind"
// stays. That leaves 3.
TEST_F(WeatherAlerts, EnvironmentCanadaKeysDuplicatesByNameAndArea)
{
    const QByteArray body = environmentCanadaAnswer({
        {{"alert_type", "warning"},
         {"alert_name_en", "wind warning"},
         {"feature_name_en", "A"},
         {"alert_text_en", "first"}},
        {{"alert_type", "warning"},
         {"alert_name_en", "wind warning"},
         {"feature_name_en", "A"},
         {"alert_text_en", "second"}},
        {{"alert_type", "warning"}, {"alert_name_en", "wind warning"}, {"feature_name_en", "B"}},
        {{"alert_type", "watch"}, {"alert_name_en", "wind warning"}, {"feature_name_en", "A"}},
        {{"alert_type", "warning"}, {"alert_short_name_en", "wind"}, {"feature_name_en", "A"}},
    });
    const QList<Alert> alerts = parseEnvironmentCanada(body, std::nullopt, u"city"_s);
    ASSERT_EQ(alerts.size(), 3);
    EXPECT_EQ(alerts[0].description, u"first"_s);
    EXPECT_EQ(alerts[1].place, u"B"_s);
    EXPECT_EQ(alerts[2].event, u"wind"_s);
}

TEST_F(WeatherAlerts, BrokenAnswersGiveNoWeatherAlerts)
{
    const struct {
        const char *name;
        QByteArray body;
    } cases[] = {
        {"an HTML error page", Fixtures::read(u"network/error_page.html"_s)},
        {"the service's problem report", Fixtures::read(u"local/nws_problem.json"_s)},
        {"an empty body", QByteArray()},
        {"features of the wrong type", R"({"features":"none"})"},
        {"a feature that is no object", R"({"features":[null]})"},
    };
    // Both parsers give an empty list, not a failure, for each unusable body.
    for (const auto &c : cases) {
        EXPECT_TRUE(parseNws(c.body).isEmpty()) << c.name;
        EXPECT_TRUE(parseEnvironmentCanada(c.body, u"Ontario"_s, u"province"_s).isEmpty())
            << c.name;
    }
    EXPECT_TRUE(parseNws(Fixtures::read(u"local/nws_empty.json"_s)).isEmpty());
    EXPECT_TRUE(
        parseEnvironmentCanada(Fixtures::read(u"local/envcanada_empty.json"_s), {}, u"city"_s)
            .isEmpty());
}

TEST_F(WeatherAlerts, TheWeatherServiceIsAskedForThePointWithItsUserAgent)
{
    // The answer is one of five alerts.
    server.onGet(nwsPath, fixture("local/nws_alerts.json"));
    EXPECT_EQ(run(nws(29.7604, -95.3698)).value_or(QList<Alert>{}).size(), 5);

    const QList<FakeHttpServer::Received> asked = requestsTo(nwsPath);
    ASSERT_EQ(asked.size(), 1);
    // The point is latitude and longitude as given, joined by a comma.
    EXPECT_EQ(asked[0].query.queryItems(),
              (QList<QPair<QString, QString>>{{u"point"_s, u"29.7604,-95.3698"_s}}));
    const QByteArray agent = asked[0].header("User-Agent").value_or(QByteArray());
    EXPECT_TRUE(agent.startsWith("Sorvane/1.0 (local; ")) << agent.constData();
    EXPECT_TRUE(agent.endsWith(")")) << agent.constData();
    EXPECT_EQ(asked[0].header("Accept"), QByteArray("application/geo+json"));
}

TEST_F(WeatherAlerts, EnvironmentCanadaIsAskedForABoxThatFollowsTheScope)
{
    server.onGet(environmentCanadaPath, fixture("local/envcanada_alerts.json"));
    EXPECT_EQ(run(environmentCanada(45.4, -75.7, u"Ontario"_s, u"city"_s))
                  .value_or(QList<Alert>{})
                  .size(),
              4);

    const QList<FakeHttpServer::Received> asked = requestsTo(environmentCanadaPath);
    ASSERT_EQ(asked.size(), 1);
    // City scope is a box 0.6° each way, as minimum longitude, minimum latitude, maximum
    // longitude, maximum latitude: -75.7 ± 0.6 and 45.4 ± 0.6. The full double text
    // (-75.10000000000001) is expected as printed.
    EXPECT_EQ(
        asked[0].query.queryItems(),
        (QList<QPair<QString, QString>>{{u"f"_s, u"json"_s},
                                        {u"lang"_s, u"en"_s},
                                        {u"limit"_s, u"60"_s},
                                        {u"bbox"_s, u"-76.3,44.8,-75.10000000000001,46.0"_s}}));
    EXPECT_EQ(asked[0].header("User-Agent"), QByteArray("Sorvane/1.0"));
    EXPECT_FALSE(asked[0].header("Accept").has_value()) << "no Accept field is sent";

    // The half-widths are 4° for province, 2.5° for region, 25° for country and 40° for continent.
    // For example, country gives -75.7 - 25 = -100.7 and 45.4 + 25 = 70.4.
    const struct {
        const char *scope;
        const char *bbox;
    } boxes[] = {
        {"province", "-79.7,41.4,-71.7,49.4"},
        {"region", "-78.2,42.9,-73.2,47.9"},
        {"country", "-100.7,20.4,-50.7,70.4"},
        {"continent", "-115.7,5.399999999999999,-35.7,85.4"},
    };
    for (const auto &b : boxes) {
        // environmentCanadaUrl builds the query without sending a request.
        const QUrlQuery query(environmentCanadaUrl(45.4, -75.7, QString::fromLatin1(b.scope)));
        EXPECT_EQ(query.queryItemValue(u"bbox"_s), QString::fromLatin1(b.bbox)) << b.scope;
    }
}

TEST_F(WeatherAlerts, FailedRequestsGiveNoWeatherAlerts)
{
    server.onGet(nwsPath, Answer::html(Fixtures::read(u"network/error_page.html"_s), 502));
    // never() leaves the request unanswered, so it ends at its deadline on the virtual clock.
    server.onGet(environmentCanadaPath, fixture("local/envcanada_alerts.json").never());
    EXPECT_FALSE(run(nws(29.76, -95.37)).has_value()) << "a failure, not a quiet day";
    EXPECT_FALSE(run(environmentCanada(45.4, -75.7, u"Ontario"_s, u"city"_s)).has_value());
    // Pointing the endpoint at a refusing address makes the connection fail. serveAs below routes
    // it back to the fake server.
    qputenv("SORVANE_ENDPOINT_WEATHERGOV", FakeHttpServer::refusingUrl().toEncoded());
    EXPECT_FALSE(run(nws(29.76, -95.37)).has_value());
    server.serveAs("WEATHERGOV");

    server.onGet(nwsPath, fixture("local/nws_empty.json"));
    server.onGet(environmentCanadaPath, fixture("local/envcanada_empty.json"));
    // An empty fixture gives a value holding an empty list, as opposed to the no-value failure
    // above.
    EXPECT_EQ(run(nws(29.76, -95.37)), QList<Alert>{}) << "a quiet day";
    EXPECT_EQ(run(environmentCanada(45.4, -75.7, u"Ontario"_s, u"city"_s)), QList<Alert>{});

    // A well-formed body sent with status 500 still yields its five alerts.
    server.onGet(nwsPath, Answer::json(Fixtures::read(u"local/nws_alerts.json"_s), 500));
    EXPECT_EQ(run(nws(29.76, -95.37)).value_or(QList<Alert>{}).size(), 5)
        << "the status is not examined";
}
