/*
 * Round-trips a ClockBundle decoded from the full fixture through ClockBundle::fromJson and
 * Json::encode, and expects the same JSON back except where defaults fill in or unknown keys drop
 * out. Fixtures::with and Fixtures::without edit the fixture by dotted path with numeric list
 * indices. The failure table uses them to show that one wrong-typed, null or missing field among
 * those listed fails the whole bundle, whether it is decoded from an object or from bytes. Alert
 * and DailyWeather are also checked on their own, including how their ids are built.
 */
#include "model/BundleModels.h"
#include "support/Fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QJsonObject fullBundle()
{
    return Fixtures::readObject(QStringLiteral("model/bundle_full.json"));
}

// Decodes, encodes, then parses again. If either step fails, it records the failure and returns an
// empty object, so the caller's comparison fails as well.
QJsonObject reencoded(const QJsonObject &json)
{
    const auto bundle = ClockBundle::fromJson(json);
    if (!bundle) {
        ADD_FAILURE() << "bundle did not decode";
        return {};
    }
    const auto bytes = Json::encode(*bundle);
    if (!bytes) {
        ADD_FAILURE() << "bundle did not encode";
        return {};
    }
    return QJsonDocument::fromJson(*bytes).object();
}

} // namespace

TEST(BundleJson, CompleteBundleSurvivesDecodingAndEncoding)
{
    const QJsonObject json = fullBundle();
    ASSERT_FALSE(json.isEmpty());
    EXPECT_EQ(reencoded(json), json);
}

TEST(BundleJson, CompleteBundleDecodesIntoTheRightFields)
{
    const auto bundle = ClockBundle::fromJson(fullBundle());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->location.tzOffsetHours, -4);
    EXPECT_EQ(bundle->location.countryCode, "US");
    EXPECT_EQ(bundle->date.hijri.monthName, "Ramadan");
    EXPECT_EQ(bundle->prayers.value("isha"), "20:17");
    EXPECT_EQ(bundle->nextPrayer.key, "asr");
    ASSERT_TRUE(bundle->weather);
    ASSERT_EQ(bundle->weather->daily.size(), 3);
    EXPECT_EQ(bundle->weather->daily[1].date, "2026-03-15");
    EXPECT_FALSE(bundle->weather->daily[2].precipPct.has_value());
    ASSERT_EQ(bundle->alerts.size(), 2);
    EXPECT_EQ(bundle->alerts[1].magnitude, 3.1);
    EXPECT_EQ(bundle->moon.nextSolarEclipse->type, "Total");
    EXPECT_EQ(bundle->events[0].id(), "eid_al_fitr2026-03-20");
    EXPECT_EQ(bundle->branding->logos->at(1).slot, 2);
    EXPECT_EQ(bundle->sources->moon->provider, "On device");
    EXPECT_EQ(bundle->monetization->custom->at(1).id(), "");
}

// A missing or null wind_max becomes 0. Unknown keys at the top level, inside moon and inside an
// alert are dropped. A null method.name is left out rather than written as null.
TEST(BundleJson, DefaultsAndUnknownKeysAreTheOnlyDifferences)
{
    QJsonObject json = fullBundle();
    json = Fixtures::without(json, "weather.daily.0.wind_max");
    json = Fixtures::with(json, "weather.daily.1.wind_max", QJsonValue::Null);
    json = Fixtures::with(json, "future_section", QJsonObject{{"a", 1}});
    json = Fixtures::with(json, "moon.libration", 4.2);
    json = Fixtures::with(json, "alerts.0.certainty", "Likely");
    json = Fixtures::with(json, "method.name", QJsonValue::Null);

    QJsonObject expected = fullBundle();
    expected = Fixtures::with(expected, "weather.daily.0.wind_max", 0);
    expected = Fixtures::with(expected, "weather.daily.1.wind_max", 0);
    expected = Fixtures::without(expected, "method.name");

    EXPECT_EQ(reencoded(json), expected);
}

TEST(BundleJson, AbsentOrNullWeatherIsLeftOut)
{
    for (const QJsonValue &weather :
         {QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Null)}) {
        const auto bundle = ClockBundle::fromJson(Fixtures::with(fullBundle(), "weather", weather));
        ASSERT_TRUE(bundle);
        EXPECT_FALSE(bundle->weather.has_value());
        // toJson gives an optional object; with no weather the key is left out, not written as
        // null.
        EXPECT_FALSE(bundle->toJson()->contains("weather"));
    }
}

// Empty arrays and an empty labels map are written back, not dropped, though missing or null
// alerts, events or labels fail decoding.
TEST(BundleJson, EmptyListsAndMapsSurvive)
{
    QJsonObject json = fullBundle();
    json = Fixtures::with(json, "alerts", QJsonArray());
    json = Fixtures::with(json, "events", QJsonArray());
    json = Fixtures::with(json, "labels", QJsonObject());
    EXPECT_EQ(reencoded(json), json);
}

// A bundle cached by an earlier build may hold picture addresses with the maps
// key inside: it is dropped on reading and never written again.
TEST(BundleJson, QiblaPictureAddressesNeverKeepTheMapsKey)
{
    // Only a query item whose decoded name is exactly "key" is removed, wherever it stands,
    // including its percent-encoded spelling and a bare "key" with no value. Names that merely
    // contain it, such as monkey and keys, stay. The fragment survives, and a query left empty
    // leaves no trailing question mark.
    const struct {
        const char *stored;
        const char *kept;
    } cases[] = {
        {"https://maps.example/streetview?heading=58.5&key=AIza-secret&pano=p1",
         "https://maps.example/streetview?heading=58.5&pano=p1"},
        {"https://maps.example/staticmap?zoom=18&key=AIza-secret",
         "https://maps.example/staticmap?zoom=18"},
        {"https://maps.example/staticmap?key=AIza-secret", "https://maps.example/staticmap"},
        {"https://maps.example/staticmap?%6Bey=AIza-secret&key&zoom=18#top",
         "https://maps.example/staticmap?zoom=18#top"},
        {"https://maps.example/staticmap?monkey=1&keys=2&zoom=18",
         "https://maps.example/staticmap?monkey=1&keys=2&zoom=18"},
        {"", ""},
    };
    for (const auto &c : cases) {
        QJsonObject json = fullBundle();
        for (const char *field : {"streetview_url", "map_url", "unavailable_url"})
            json = Fixtures::with(json, QStringLiteral("qibla.images.") + field, c.stored);
        const auto bundle = ClockBundle::fromJson(json);
        ASSERT_TRUE(bundle) << c.stored;
        const QiblaImages &images = *bundle->qibla.images;
        EXPECT_EQ(images.streetviewUrl, c.kept) << c.stored;
        EXPECT_EQ(images.mapUrl, c.kept) << c.stored;
        EXPECT_EQ(images.unavailableUrl, c.kept) << c.stored;

        // Setting the keyed address straight into the struct skips reading, so this checks that
        // encoding strips the key by itself.
        ClockBundle keyed = *bundle;
        keyed.qibla.images->mapUrl = QString::fromUtf8(c.stored);
        EXPECT_FALSE(Json::encode(keyed)->contains("AIza-secret")) << c.stored;
    }
}

// One change to the full fixture: the dotted path, the replacement value, and a reason that gtest
// shows through PrintTo.
struct Broken {
    const char *path;
    QJsonValue value; // undefined: the key is removed
    const char *why;
};

void PrintTo(const Broken &broken, std::ostream *os)
{
    *os << broken.why;
}

class BundleJsonFailures : public ::testing::TestWithParam<Broken>
{
};

TEST_P(BundleJsonFailures, FailTheWholeBundle)
{
    const Broken broken = GetParam();
    const QJsonObject json = Fixtures::with(fullBundle(), broken.path, broken.value);
    // Both entry points, from an object and from raw bytes, must reject the same input.
    EXPECT_FALSE(ClockBundle::fromJson(json)) << broken.why;
    EXPECT_FALSE(Json::decode<ClockBundle>(QJsonDocument(json).toJson())) << broken.why;
}

// An undefined value makes Fixtures::with remove the key.
const QJsonValue removed(QJsonValue::Undefined);

// Each row breaks one spot. 7.5 in an integer field and 1.5 as a slot fail, and method.asr as text
// fails even though that field is optional: it may be absent, but not of the wrong type.
INSTANTIATE_TEST_SUITE_P(
    Table, BundleJsonFailures,
    ::testing::Values(
        Broken{"location.lat", QJsonValue::Null, "a null required field"},
        Broken{"method.asr", "1", "a wrong-typed optional field"},
        Broken{"weather.current.humidity", "50", "humidity as text"},
        Broken{"labels", removed, "no labels"}, Broken{"labels", QJsonValue::Null, "null labels"},
        Broken{"alerts", removed, "no alerts"}, Broken{"events", QJsonValue::Null, "null events"},
        Broken{"next_prayer.time", removed, "a next prayer without its time"},
        Broken{"alerts.1.magnitude", "3.1", "one bad alert in the list"},
        Broken{"weather.current.temp", 7.5, "a fractional integer"},
        Broken{"weather.daily.2.wind_max", "12", "a wind maximum as text"},
        Broken{"adhan.regular", removed, "an adhan without its regular item"},
        Broken{"sources.prayer", removed, "sources without prayer"},
        Broken{"labels.fajr", 1, "a label that is not text"},
        Broken{"prayers.fajr", QJsonValue::Null, "a null prayer time"},
        Broken{"qibla.images.map_url", removed, "Qibla pictures without the map"},
        Broken{"moon.next_eclipse.type", removed, "an eclipse without its type"},
        Broken{"events.0.in_days", "6", "days as text"},
        Broken{"branding.logo_url", removed, "branding without its logo address"},
        Broken{"branding.logos.0.slot", 1.5, "a fractional slot"},
        Broken{"monetization.custom.0.title", 5, "a custom link title that is a number"},
        Broken{"theme.moon_size", "120", "a theme size as text"},
        Broken{"rtl", "false", "rtl as text"},
        Broken{"date", QJsonArray(), "a date that is a list"}));

TEST(BundleJson, NonFiniteNumberCannotBeEncoded)
{
    auto bundle = ClockBundle::fromJson(fullBundle());
    ASSERT_TRUE(bundle);
    bundle->qibla.bearing = std::numeric_limits<double>::quiet_NaN();
    // Encoding gives an empty result rather than writing the NaN bearing.
    EXPECT_FALSE(Json::encode(*bundle));
}

// {} decodes to a default Alert with an empty id and encodes back to {}, so default fields are not
// written out.
TEST(BundleJson, EmptyObjectIsAnAlertWithNothing)
{
    const auto alert = Alert::fromJson(QJsonObject());
    ASSERT_TRUE(alert);
    EXPECT_EQ(*alert, Alert{});
    EXPECT_EQ(alert->id(), "");
    EXPECT_EQ(*alert->toJson(), QJsonObject());
}

// The id joins type, event, headline and time with no separator; severity, description and
// distance do not change it. With only time set, the id is just that time.
TEST(BundleJson, AlertIdJoinsTypeEventHeadlineAndTime)
{
    Alert a{.type = "weather",
            .event = "Flood Watch",
            .severity = "Severe",
            .headline = "Flood",
            .time = "2026-03-14T10:00"};
    Alert b = a;
    b.severity = "Minor";
    b.description = "other text";
    b.distanceKm = 12;
    EXPECT_EQ(a.id(), "weatherFlood WatchFlood2026-03-14T10:00");
    EXPECT_EQ(a.id(), b.id());

    Alert onlyTime{.time = "t"};
    EXPECT_EQ(onlyTime.id(), "t");
}

TEST(BundleJson, ListOfAlertsDecodesOnItsOwn)
{
    // A list of alerts decodes on its own, and one wrong-typed magnitude rejects the whole list.
    const auto alerts = Json::decode<QList<Alert>>(R"([{"event": "A"}, {}, {"magnitude": 5}])");
    ASSERT_TRUE(alerts);
    ASSERT_EQ(alerts->size(), 3);
    EXPECT_EQ(alerts->at(2).magnitude, 5.0);
    EXPECT_FALSE(Json::decode<QList<Alert>>(R"([{"event": "A"}, {"magnitude": "5"}])"));
}

// A day without wind_max reads as 0 and writes 0 back, matching the defaults test above.
TEST(BundleJson, DailyWeatherIdIsItsDate)
{
    const auto day = DailyWeather::fromJson(
        QJsonObject{{"date", "2026-03-15"}, {"condition", "rain"}, {"tmax", 1}, {"tmin", 0}});
    ASSERT_TRUE(day);
    EXPECT_EQ(day->id(), "2026-03-15");
    EXPECT_EQ(day->windMax, 0);
    EXPECT_EQ(day->toJson()->value("wind_max"), QJsonValue(0));
}
