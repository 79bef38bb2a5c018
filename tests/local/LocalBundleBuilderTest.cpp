/*
 * Runs LocalBundleBuilder::build end to end against one fake server that answers for the maps,
 * forecast, US weather, Environment Canada and earthquake services, with a virtual clock and a
 * temporary home for every cache. The fixture routes each service name to the server and gives
 * each path a canned answer, so a test overrides only the answers it cares about. build waits on
 * the builder's coroutine. The tests then check the bundle's sections, count the lookups that went
 * out, and read what NetworkDiscipline stored under the place and prayer keys. Cases cover cache
 * reuse and forcing, services that fail, offsets across clock changes, and the settings snapshot a
 * build reads.
 */
#include "local/LocalBundleBuilder.h"
#include "local/LocalHijri.h"
#include "model/LocalLabels.h"
#include "network/Http.h"
#include "network/NasaSunImage.h"
#include "network/NetworkDiscipline.h"
#include "network/ThemeCache.h"
#include "platform/Preferences.h"
#include "settings/AppSettings.h"
#include "support/BuilderSettings.h"
#include "support/FakeHttpServer.h"
#include "support/Fixtures.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"
#include "support/UnansweredTimeOut.h"
#include "support/VirtualClock.h"

#include <QJsonObject>

#include <QJsonDocument>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;

namespace {

constexpr double nyLat = 40.71284;
constexpr double nyLon = -74.00597;

// Paths of the Google Maps time-zone, reverse-geocoding and Street View metadata endpoints,
// counted to see which place lookups went out.
const QString timezonePath = u"/maps/api/timezone/json"_s;
const QString geocodePath = u"/maps/api/geocode/json"_s;
const QString streetViewPath = u"/maps/api/streetview/metadata"_s;

// A quake 15 km west of the place, well inside the city range.
QByteArray nearbyQuake()
{
    // Only the magnitude and the place are checked later; the time, link and title ride along
    // unchecked.
    return R"({"type": "FeatureCollection", "features": [{"type": "Feature",
        "properties": {"mag": 3.4, "place": "2 km N of Newark, New Jersey", "time": 1773490000000,
                       "url": "https://quakes.example/1", "title": "M 3.4 - Newark"},
        "geometry": {"type": "Point", "coordinates": [-74.18, 40.74, 8.0]}, "id": "nj1"}]})";
}

class LocalBundleBuilderTest : public ::testing::Test
{
protected:
    // After serveAs each named service is answered here. With these answers a New York build
    // succeeds, with a quiet weather service and one quake.
    LocalBundleBuilderTest()
    {
        for (const char *name : {"GOOGLEMAPS", "OPENMETEO", "WEATHERGOV", "ENVCANADA", "USGS"})
            server.serveAs(name);
        server.onGet(timezonePath, fixture("network/maps/timezone.json"));
        server.onGet(geocodePath, fixture("local/builder/ny_reverse_geocode.json"));
        server.onGet(streetViewPath, fixture("network/maps/streetview_metadata.json"));
        server.onGet(u"/v1/forecast"_s, fixture("network/openmeteo_forecast.json"));
        server.onGet(u"/alerts/active"_s, fixture("local/nws_empty.json"));
        server.onGet(u"/fdsnws/event/1/query"_s, Answer::json(nearbyQuake()));
    }
    static Answer fixture(const char *path) { return Answer::json(Fixtures::read(path)); }

    // Runs the builder to completion. city and country override what the lookups find, and force
    // skips the caches.
    static ClockBundle build(double lat, double lon, LocalBundleBuilder::Settings settings,
                             bool force = false, std::optional<QString> city = std::nullopt,
                             std::optional<QString> country = std::nullopt)
    {
        return QCoro::waitFor(
            LocalBundleBuilder::build(lat, lon, std::move(settings), city, country, force));
    }

    // Counts the time-zone and geocoding requests; Street View is left out because every build
    // asks it.
    qsizetype placeLookups() const
    {
        return server.count(timezonePath) + server.count(geocodePath);
    }

    TempHome home;
    // 16:00 UTC is 12:00 in New York at UTC-4, which the next-prayer checks rely on.
    VirtualClock clock{QDateTime(QDate(2026, 3, 14), QTime(16, 0), Qt::UTC)};
    FakeHttpServer server;
    UnansweredTimeOut timeOuts{server, clock};
    // A made-up maps key, so place lookups are attempted; the bundle must never contain it.
    ScopedEnv mapsKey{"SORVANE_GOOGLE_MAPS_KEY", QByteArray("test-key")};
};

} // namespace

TEST_F(LocalBundleBuilderTest, NewYorkBundleHasEverySection)
{
    LocalBundleBuilder::Settings settings = builderSettings();
    // The build passes this value on to NasaSunImage's preferred maximum age, which is checked at
    // the end.
    settings.nasaRefreshHours = 7;
    const ClockBundle bundle = build(nyLat, nyLon, settings);

    const auto encoded = Json::encode(bundle);
    ASSERT_TRUE(encoded);
    // Decoding the encoded bundle must give back an equal bundle, so every section survives the
    // JSON round trip.
    EXPECT_EQ(Json::decode<ClockBundle>(*encoded), bundle) << "valid JSON that reads back whole";

    EXPECT_EQ(bundle.generatedAt, "2026-03-14T16:00:00Z");
    // Daylight time is already in force, so the offset is -4 rather than -5.
    EXPECT_EQ(bundle.location.tzOffsetHours, -4);
    EXPECT_EQ(bundle.location.city, "New York");
    EXPECT_EQ(bundle.location.countryCode, "US");
    EXPECT_EQ(bundle.lang, "en");
    EXPECT_FALSE(bundle.rtl);
    EXPECT_EQ(bundle.date.gregorian, "2026-03-14");

    const QMap<QString, QString> expected{{"fajr", "05:54"},    {"sunrise", "07:09"},
                                          {"dhuhr", "13:06"},   {"asr", "16:26"},
                                          {"maghrib", "19:02"}, {"isha", "20:17"}};
    EXPECT_EQ(bundle.prayers, expected);
    EXPECT_EQ(bundle.nextPrayer.key, "dhuhr") << "12:00 on the place's clock";
    EXPECT_EQ(bundle.nextPrayer.time, "13:06");
    EXPECT_EQ(bundle.method->key, "ISNA");
    // name holds the method's display name, which is not its key.
    EXPECT_NE(bundle.method->name, "ISNA");
    EXPECT_EQ(bundle.method->asr, 1);

    EXPECT_NEAR(bundle.qibla.bearing, 58.5, 0.2);
    // With 16 compass points of 22.5 degrees each, ENE spans 56.25 to 78.75 degrees, and 58.5
    // falls inside it.
    EXPECT_EQ(bundle.qibla.compass, "ENE");
    ASSERT_TRUE(bundle.qibla.images);
    EXPECT_TRUE(bundle.qibla.images->streetviewUrl.contains("/maps/api/streetview?"));
    EXPECT_FALSE(encoded->contains("test-key")) << "the maps key stays out of the bundle";

    EXPECT_EQ(bundle.date.hijri.year, 1447);
    EXPECT_EQ(bundle.date.hijri.month, 9);
    EXPECT_EQ(bundle.date.hijri.monthName, "Ramadan");
    ASSERT_EQ(bundle.events.size(), 6);
    EXPECT_EQ(bundle.events[0].key, "eid_al_fitr");
    EXPECT_FALSE(bundle.moon.phase.isEmpty());
    EXPECT_FALSE(bundle.moon.phaseName.isEmpty());

    ASSERT_TRUE(bundle.weather);
    EXPECT_FALSE(bundle.weather->daily.isEmpty());
    EXPECT_EQ(bundle.weather->current.conditionLocalized,
              LocalLabels::en().value(bundle.weather->current.condition));
    // The weather service is quiet, so the nearby quake is the only alert.
    ASSERT_EQ(bundle.alerts.size(), 1);
    EXPECT_EQ(bundle.alerts[0].magnitude, 3.4);

    ASSERT_TRUE(bundle.adhan);
    EXPECT_EQ(bundle.adhan->fajr.url, "bundle://adhan_fajr.mp3");
    EXPECT_EQ(bundle.adhan->regular.version, "local-regular-v1");
    EXPECT_EQ(bundle.adhan->fajr.title, "أذان الفجر");
    EXPECT_FALSE(bundle.branding);
    EXPECT_FALSE(bundle.monetization);
    EXPECT_EQ(bundle.theme, ThemeCache::defaults());
    EXPECT_EQ(bundle.labels, LocalLabels::en());

    ASSERT_TRUE(bundle.sources);
    EXPECT_EQ(bundle.sources->network.code, "local");
    EXPECT_EQ(bundle.sources->network.nickname, "On-device");
    // The continent is shown as an em dash.
    EXPECT_EQ(bundle.sources->network.continent, QString(QChar(0x2014)));
    EXPECT_TRUE(bundle.sources->weather.active);
    EXPECT_EQ(bundle.sources->weather.provider, bundle.sources->weather.nickname);
    EXPECT_EQ(bundle.sources->alerts.provider, "NWS/EC/USGS");
    EXPECT_EQ(bundle.sources->prayer.nickname, "Local prayer");
    EXPECT_EQ(bundle.sources->moon->provider, "NASA tables");

    EXPECT_EQ(NasaSunImage::preferredMaxAgeHours.load(), 7);
}

TEST_F(LocalBundleBuilderTest, SecondBuildReusesThePlaceAndAForcedOneLooksAgain)
{
    build(nyLat, nyLon, builderSettings());
    // One time-zone request and one geocoding request.
    EXPECT_EQ(placeLookups(), 2);
    // Street View is asked twice: whether it exists here, and for the panorama the Qibla picture
    // uses.
    EXPECT_EQ(server.count(streetViewPath), 2);

    // Ten minutes later the cached place is still fresh.
    clock.advance(std::chrono::minutes(10));
    const ClockBundle again = build(nyLat, nyLon, builderSettings());
    EXPECT_EQ(placeLookups(), 2) << "no time-zone or geocoding request";
    EXPECT_EQ(server.count(streetViewPath), 3) << "only the Qibla picture's panorama, every build";
    EXPECT_EQ(again.location.tzOffsetHours, -4);
    EXPECT_EQ(again.location.city, "New York");

    // A forced build looks the place up again: a second request to each endpoint.
    build(nyLat, nyLon, builderSettings(), /*force=*/true);
    EXPECT_EQ(server.count(timezonePath), 2);
    EXPECT_EQ(server.count(geocodePath), 2);
}

TEST_F(LocalBundleBuilderTest, EveryServiceDownStillGivesTheDay)
{
    server.stop();
    // Each service is pointed at an address that refuses connections, so every request fails at
    // once instead of waiting.
    for (const char *name : {"GOOGLEMAPS", "OPENMETEO", "WEATHERGOV", "ENVCANADA", "USGS"})
        qputenv((QByteArray("SORVANE_ENDPOINT_") + name).constData(),
                FakeHttpServer::refusingUrl().toEncoded());

    const ClockBundle bundle = build(nyLat, nyLon, builderSettings());

    // Prayer times, the Qibla, the moon, the Hijri date and the events are worked out on the
    // device, so they survive with every service down; each time is in HH:MM form.
    EXPECT_EQ(bundle.prayers.size(), 6);
    for (const QString &time : bundle.prayers)
        EXPECT_EQ(time.size(), 5) << time.toStdString();
    EXPECT_EQ(bundle.qibla.compass, "ENE");
    EXPECT_FALSE(bundle.moon.phase.isEmpty());
    EXPECT_EQ(bundle.date.hijri.year, 1447);
    EXPECT_EQ(bundle.events.size(), 6);
    EXPECT_FALSE(bundle.weather);
    EXPECT_TRUE(bundle.alerts.isEmpty());
    EXPECT_FALSE(bundle.sources->weather.active);
    EXPECT_FALSE(bundle.location.city);
    EXPECT_TRUE(Json::encode(bundle));
    // Both records are false, and the bundle still encodes.
    EXPECT_EQ(bundle.answered, (SourceAnswers{.alerts = false, .geo = false}))
        << "nothing answered, and the bundle says so";
}

TEST_F(LocalBundleBuilderTest, TheBundleSaysWhichServicesAnswered)
{
    const ClockBundle bundle = build(nyLat, nyLon, builderSettings());
    EXPECT_EQ(bundle.answered, (SourceAnswers{.alerts = true, .geo = true}));
    const auto encoded = Json::encode(bundle);
    ASSERT_TRUE(encoded);
    // The record survives encoding, so a bundle read back from the cache keeps it.
    EXPECT_EQ(Json::decode<ClockBundle>(*encoded)->answered, bundle.answered) << "kept in the cache";

    // Past the alerts' four hours the earthquake service is down: the place
    // is still fresh from its answer, the alerts are not.
    clock.advance(std::chrono::hours(5));
    server.onGet(u"/fdsnws/event/1/query"_s, Answer::html("<html>down</html>", 503));
    // The place is still fresh and comes from its cached answer, so geo stays true while alerts
    // turns false.
    const ClockBundle later = build(nyLat, nyLon, builderSettings());
    EXPECT_EQ(later.answered, (SourceAnswers{.alerts = false, .geo = true}));

    // A bundle from before this record counts every service as answered.
    QJsonObject old = bundle.toJson().value();
    // Without the field, answered decodes as empty rather than as a record of all false.
    old.remove(u"answered"_s);
    EXPECT_FALSE(ClockBundle::fromJson(old)->answered);

    // The alerts say which range they are of, as the fetch understood the setting.
    EXPECT_EQ(bundle.alertsScope, u"city"_s);
    EXPECT_EQ(Json::decode<ClockBundle>(*encoded)->alertsScope, u"city"_s);
    LocalBundleBuilder::Settings state = builderSettings();
    // " State " is trimmed, lower-cased and mapped to "province".
    state.alertsScope = u" State "_s;
    EXPECT_EQ(build(nyLat, nyLon, state).alertsScope, u"province"_s);
}

TEST_F(LocalBundleBuilderTest, FixedAddressOffsetCountsOnlyWhileInUseAndNoZoneIsKnown)
{
    // An answer with offsets but no zone name: the stored number is all there is.
    QJsonObject offsetsOnly = Fixtures::readObject(u"network/maps/timezone.json"_s);
    // Without timeZoneId the answer gives only offsets, so no zone can be derived.
    offsetsOnly.remove(u"timeZoneId"_s);
    server.onGet(timezonePath, Answer::json(QJsonDocument(offsetsOnly).toJson()));
    LocalBundleBuilder::Settings settings = builderSettings();
    settings.manualCity = u"Lahore"_s;
    settings.manualTzOffsetHours = 5;
    settings.hasManualTimezone = true;

    // Outside the fixed-address mode the stored offset of 5 is ignored.
    settings.useManualLocation = false;
    EXPECT_EQ(build(nyLat, nyLon, settings).location.tzOffsetHours, -4)
        << "device-location mode takes the looked-up offset";

    settings.useManualLocation = true;
    // force makes the place be looked up again under the new setting.
    const ClockBundle fixed = build(nyLat, nyLon, settings, /*force=*/true);
    EXPECT_EQ(fixed.location.tzOffsetHours, 5);
    EXPECT_FALSE(fixed.location.timeZoneId);

    // A zone, looked up or stored, beats the stored number.
    server.onGet(timezonePath, fixture("network/maps/timezone.json"));
    // The lookup now names a zone, and that zone's -4 beats the stored 5.
    const ClockBundle zoned = build(nyLat, nyLon, settings, /*force=*/true);
    EXPECT_EQ(zoned.location.tzOffsetHours, -4);
    EXPECT_EQ(zoned.location.timeZoneId, "America/New_York");
    // Karachi is UTC+5 with no summer time, so the fixed address's own zone gives 5 here.
    settings.manualTimeZoneId = u"Asia/Karachi"_s;
    EXPECT_EQ(build(nyLat, nyLon, settings).location.tzOffsetHours, 5)
        << "the fixed address's own zone first";
    settings.useManualLocation = false;
    EXPECT_EQ(build(nyLat, nyLon, settings).location.tzOffsetHours, -4)
        << "but only while the fixed address is in use";
}

TEST_F(LocalBundleBuilderTest, AZoneGivesEachDayItsOwnOffsetEvenFromACachedPlace)
{
    // London, looked up once in winter; the clocks go forward on 29 March.
    const double lat = 51.5074;
    const double lon = -0.1278;
    QJsonObject winter = Fixtures::readObject(u"local/builder/london_timezone.json"_s);
    // A zero daylight offset makes the answer look like a winter (GMT) one.
    winter.insert(u"dstOffset"_s, 0);
    server.onGet(timezonePath, Answer::json(QJsonDocument(winter).toJson()));
    clock.set(QDateTime(QDate(2026, 3, 28), QTime(12, 0), Qt::UTC));
    const ClockBundle saturday = build(lat, lon, builderSettings());
    EXPECT_EQ(saturday.location.tzOffsetHours, 0);
    EXPECT_EQ(saturday.location.timeZoneId, "Europe/London");
    EXPECT_EQ(saturday.prayers.value("dhuhr"), "12:07");

    // 09:00 UTC the next day, after the clocks have gone forward.
    clock.set(QDateTime(QDate(2026, 3, 29), QTime(9, 0), Qt::UTC));
    const ClockBundle sunday = build(lat, lon, builderSettings());
    EXPECT_EQ(placeLookups(), 2) << "the cached place is still fresh";
    EXPECT_EQ(sunday.location.tzOffsetHours, 1) << "summer time from the zone, not the cache";
    // Dhuhr moves with the offset, by one hour less a minute: from 12:07 to 13:06.
    EXPECT_EQ(sunday.prayers.value("dhuhr"), "13:06");
    EXPECT_EQ(sunday.date.gregorian, "2026-03-29");

    // A fixed address picked in July keeps UTC+1 as its number, and its
    // zone puts it back on GMT in winter.
    LocalBundleBuilder::Settings fixed = builderSettings();
    fixed.useManualLocation = true;
    fixed.manualCity = u"221B Baker Street, London"_s;
    fixed.hasManualTimezone = true;
    fixed.manualTzOffsetHours = 1;
    fixed.manualTimeZoneId = u"Europe/London"_s;
    // With the server stopped, the offset can come only from the stored zone.
    server.stop(); // and the maps service is out of reach
    clock.set(QDateTime(QDate(2026, 12, 21), QTime(12, 0), Qt::UTC));
    const ClockBundle december = build(51.5237, -0.1585, fixed);
    EXPECT_EQ(december.location.tzOffsetHours, 0);
    EXPECT_EQ(december.location.timeZoneId, "Europe/London");
}

TEST_F(LocalBundleBuilderTest, ADaysOffsetIsTheOneInForceAtItsNoon)
{
    const QTimeZone london("Europe/London");
    const QTimeZone newYork("America/New_York");
    const struct {
        const char *what;
        QTimeZone zone;
        QDateTime now;
        double hours;
    } cases[] = {
        {"a winter day", london, QDateTime(QDate(2026, 1, 10), QTime(8, 0), Qt::UTC), 0},
        {"a summer day", london, QDateTime(QDate(2026, 7, 10), QTime(8, 0), Qt::UTC), 1},
        {"just after midnight, before the clocks go forward at one", london,
         QDateTime(QDate(2026, 3, 29), QTime(0, 30), Qt::UTC), 1},
        {"the last hour before the clocks go back, which noon's offset would put on the day "
         "before",
         london, QDateTime(QDate(2026, 10, 24), QTime(23, 30), Qt::UTC), 1},
        {"just after they went back", london, QDateTime(QDate(2026, 10, 25), QTime(1, 30), Qt::UTC),
         0},
        {"west of UTC, late evening in summer", newYork,
         QDateTime(QDate(2026, 7, 10), QTime(3, 30), Qt::UTC), -4},
    };
    // In the spring case 00:30 UTC is still GMT, but the day's noon is in summer time, so +1
    // applies from the day's first minute. In the autumn case +1 is kept: noon's 0 would read
    // 23:30 UTC as the evening before, a day whose own noon is +1.
    for (const auto &c : cases)
        EXPECT_EQ(LocalBundleBuilder::dayOffsetHours(c.zone, c.now), c.hours) << c.what;
}

TEST_F(LocalBundleBuilderTest, AFailedPlaceLookupIsNeverCachedAndNeverSpoilsTheLastPlace)
{
    const QString key = LocalBundleBuilder::geoKey(nyLat, nyLon);
    const auto storedGeo = [&key] { return NetworkDiscipline::loadCodable<CachedGeo>(key); };
    const auto stamp = [&key] { return NetworkDiscipline::stamp(key); };
    const Answer refused = fixture("network/maps/request_denied.json");

    // No place known yet and the key refused: the day is built, nothing is kept.
    server.onGet(timezonePath, refused);
    server.onGet(geocodePath, refused);
    EXPECT_FALSE(build(nyLat, nyLon, builderSettings()).location.city);
    // A failed lookup leaves an empty city and the device's offset, and nothing of it is written.
    EXPECT_FALSE(storedGeo()) << "an empty place with the device's offset is no place";

    // The services answer: the place is looked up again and kept.
    server.onGet(timezonePath, fixture("network/maps/timezone.json"));
    server.onGet(geocodePath, fixture("local/builder/ny_reverse_geocode.json"));
    // Nothing was kept, so the next build looks the place up again.
    clock.advance(std::chrono::minutes(10));
    EXPECT_EQ(build(nyLat, nyLon, builderSettings()).location.city, "New York");
    ASSERT_TRUE(storedGeo());
    const CachedGeo known = *storedGeo();
    const double knownStamp = stamp();

    const struct {
        const char *what;
        std::optional<Answer> answer; // nothing: no key, so nothing is asked
        bool force;
        std::chrono::hours later;
    } failures[] = {
        {"a forced lookup the key is refused for", refused, true, std::chrono::hours(1)},
        {"a forced lookup of an error page", Answer::html("<html>503</html>", 503), true,
         std::chrono::hours(1)},
        {"a stale place looked up without a key", std::nullopt, false, std::chrono::hours(30)},
    };
    for (const auto &c : failures) {
        std::optional<ScopedEnv> noKey;
        if (c.answer) {
            server.onGet(timezonePath, *c.answer);
            server.onGet(geocodePath, *c.answer);
        } else {
            // nullopt unsets the maps key for this case only.
            noKey.emplace("SORVANE_GOOGLE_MAPS_KEY", std::nullopt);
        }
        // Thirty hours on, the place is stale, so the build tries a lookup without any key.
        clock.advance(c.later);
        const ClockBundle bundle = build(nyLat, nyLon, builderSettings(), c.force);
        EXPECT_EQ(bundle.location.city, "New York") << c.what;
        EXPECT_EQ(bundle.location.countryCode, "US") << c.what;
        EXPECT_EQ(bundle.location.timeZoneId, "America/New_York") << c.what;
        EXPECT_EQ(storedGeo(), known) << c.what;
        // The stamp is unchanged, so the place stays stale and the next build asks again.
        EXPECT_EQ(stamp(), knownStamp) << c.what << ": not made fresh, so the next build asks";
    }
}

TEST_F(LocalBundleBuilderTest, ManualCityFillsInOnlyForAPlaceWithoutOne)
{
    // Zero results leave the place without a city.
    server.onGet(geocodePath, fixture("network/maps/zero_results.json"));
    LocalBundleBuilder::Settings settings = builderSettings();
    settings.manualCity = u"  My Street 5 \n"_s;
    // The manual city is ignored until the fixed address is in use.
    EXPECT_FALSE(build(nyLat, nyLon, settings).location.city);

    settings.useManualLocation = true;
    // The manual city is trimmed of spaces and the newline.
    EXPECT_EQ(build(nyLat, nyLon, settings, true).location.city, "My Street 5");
    EXPECT_EQ(build(nyLat, nyLon, settings, true, u""_s).location.city, "My Street 5")
        << "an empty override falls back";
    EXPECT_EQ(build(nyLat, nyLon, settings, true, u"Queens"_s).location.city, "Queens");
    // Unlike an empty city override, an empty country override is taken as it stands.
    EXPECT_EQ(build(nyLat, nyLon, settings, true, std::nullopt, u""_s).location.countryCode, "");
}

TEST_F(LocalBundleBuilderTest, PrayerTimesAreCachedPerRuleOffsetAndDay)
{
    const double lat = 51.5;
    const double lon = -0.12;
    server.onGet(timezonePath, fixture("local/builder/london_timezone.json"));
    clock.set(QDateTime(QDate(2026, 6, 21), QTime(11, 0), Qt::UTC));
    LocalBundleBuilder::Settings settings = builderSettings();
    // MWL times fajr and isha by angles, which at midsummer in London may need a high-latitude
    // rule.
    settings.method = u"MWL"_s;

    const ClockBundle angle = build(lat, lon, settings);
    EXPECT_EQ(angle.location.tzOffsetHours, 1);
    EXPECT_NE(angle.prayers.value("fajr"), "--:--");

    settings.highLat = u"none"_s;
    const ClockBundle none = build(lat, lon, settings);
    // With the rule set to none, fajr and isha cannot be worked out, and the changed rule gets a
    // new cache key.
    EXPECT_EQ(none.prayers.value("fajr"), "--:--") << "a changed rule never serves the old times";
    EXPECT_EQ(none.prayers.value("isha"), "--:--");

    // An entry under today's key that was made for another day is recomputed.
    const QString key = LocalBundleBuilder::prayersKey(settings, 1, u"2026-06-21"_s, lat, lon);
    // An entry for the previous day, stored under today's key.
    LocalBundleBuilder::CachedPrayers stale{u"2026-06-20"_s, {{u"fajr"_s, u"01:23"_s}}};
    NetworkDiscipline::storeData(*Json::encode(stale), key);
    // The build sees the wrong day inside the entry, recomputes, and rewrites the entry.
    EXPECT_EQ(build(lat, lon, settings).prayers.value("fajr"), "--:--");
    EXPECT_EQ(NetworkDiscipline::loadCodable<LocalBundleBuilder::CachedPrayers>(key)->day,
              "2026-06-21");
}

TEST_F(LocalBundleBuilderTest, FreshPrayerEntryOfTheDayIsServedUnlessTheBuildIsForced)
{
    const LocalBundleBuilder::Settings settings = builderSettings();
    // The key a New York build on this day uses, at UTC-4.
    const QString key = LocalBundleBuilder::prayersKey(settings, -4, u"2026-03-14"_s, nyLat, nyLon);
    const QMap<QString, QString> stored{{"fajr", "05:00"}, {"sunrise", "06:00"}, {"dhuhr", "12:30"},
                                        {"asr", "15:00"},  {"maghrib", "18:00"}, {"isha", "19:00"}};
    NetworkDiscipline::storeData(
        *Json::encode(LocalBundleBuilder::CachedPrayers{u"2026-03-14"_s, stored}), key);

    const ClockBundle cached = build(nyLat, nyLon, settings);
    EXPECT_EQ(cached.prayers, stored);
    // At 12:00 local time the next of the stored times is 12:30.
    EXPECT_EQ(cached.nextPrayer.time, "12:30") << "the next prayer reads the served times";

    // Forcing skips the stored entry, and the computed fajr is 05:54.
    EXPECT_EQ(build(nyLat, nyLon, settings, /*force=*/true).prayers.value("fajr"), "05:54");
    EXPECT_EQ(NetworkDiscipline::loadCodable<LocalBundleBuilder::CachedPrayers>(key)->prayers.value(
                  "fajr"),
              "05:54")
        << "a forced build rewrites the entry";
}

TEST_F(LocalBundleBuilderTest, BuildThatStraddlesThePlacesMidnightStaysOnItsFirstDay)
{
    // 23:59:50 in New York; the place lookups answer only after midnight there.
    clock.set(QDateTime(QDate(2026, 3, 14), QTime(3, 59, 50), Qt::UTC));
    QCoro::Task<ClockBundle> task
        = LocalBundleBuilder::build(nyLat, nyLon, builderSettings(), std::nullopt, std::nullopt, false);
    // The clock moves past local midnight before the build finishes.
    clock.set(QDateTime(QDate(2026, 3, 14), QTime(4, 0, 30), Qt::UTC));
    const ClockBundle bundle = QCoro::waitFor(std::move(task));

    EXPECT_EQ(bundle.generatedAt, "2026-03-14T03:59:50Z");
    // The date comes from the start time, the 13th, even though the build finished on the 14th.
    EXPECT_EQ(bundle.date.gregorian, "2026-03-13");
    EXPECT_EQ(bundle.nextPrayer.key, "fajr") << "past isha of the 13th";
    const auto settings = builderSettings();
    // The prayers are cached only under the 13th's key.
    EXPECT_TRUE(NetworkDiscipline::loadCodable<LocalBundleBuilder::CachedPrayers>(
        LocalBundleBuilder::prayersKey(settings, -4, u"2026-03-13"_s, nyLat, nyLon)));
    EXPECT_FALSE(NetworkDiscipline::loadCodable<LocalBundleBuilder::CachedPrayers>(
        LocalBundleBuilder::prayersKey(settings, -4, u"2026-03-14"_s, nyLat, nyLon)));
}

TEST_F(LocalBundleBuilderTest, CachedThemeIsCarriedAsItStands)
{
    // A theme with most fields left at their defaults, stored as the builder would find it.
    const ThemeConfig served{.sunInClock = false, .sunSize = 96};
    ThemeCache::store(served);
    EXPECT_EQ(build(nyLat, nyLon, builderSettings()).theme, served)
        << "the face fills the gaps, not the builder";
}

TEST_F(LocalBundleBuilderTest, UnknownMethodComputesWithMwlAndShowsItsKey)
{
    LocalBundleBuilder::Settings mwl = builderSettings();
    mwl.method = u"MWL"_s;
    LocalBundleBuilder::Settings unknown = builderSettings();
    unknown.method = u"XYZ"_s;
    const ClockBundle expected = build(nyLat, nyLon, mwl);
    const ClockBundle bundle = build(nyLat, nyLon, unknown);
    // An unknown method computes exactly as MWL would.
    EXPECT_EQ(bundle.prayers, expected.prayers);
    EXPECT_EQ(bundle.method->key, "XYZ");
    EXPECT_EQ(bundle.method->name, "XYZ");
}

TEST_F(LocalBundleBuilderTest, RightToLeftOnlyForArabicUrduAndPersian)
{
    const struct {
        const char *lang;
        bool rtl;
    } cases[] = {{"ar", true},     {"ur", true},  {"fa", true},
                 {"ar-SA", false}, {"AR", false}, {"en", false}};
    for (const auto &c : cases) {
        LocalBundleBuilder::Settings settings = builderSettings();
        settings.lang = QString::fromLatin1(c.lang);
        EXPECT_EQ(build(nyLat, nyLon, settings).rtl, c.rtl) << c.lang;
    }
}

TEST_F(LocalBundleBuilderTest, SettingsSnapshotCopiesWhatTheBuildReads)
{
    ScopedEnv device{"HALVORO_DEVICE_ID", QByteArray("builder-test")};
    // A settings store built from empty host information and an empty keychain identity.
    AppSettings settings(AppSettings::HostInfo{}, AppSettings::KeychainIdentity{});
    settings.setMethod(u"Makkah"_s);
    settings.setAsr(2);
    settings.setAlertsScope(u"country"_s);
    settings.setWeatherSourceMode(u"List"_s);
    settings.setManualCity(u"Doha"_s);
    settings.setManualTimeZoneId(u"Asia/Qatar"_s);
    // The snapshot is taken before the method is changed, which shows it does not follow later
    // edits.
    const LocalBundleBuilder::Settings snapshot = LocalBundleBuilder::Settings::of(settings);
    settings.setMethod(u"MWL"_s);

    EXPECT_EQ(snapshot.method, "Makkah") << "a copy, not a view of the live store";
    EXPECT_EQ(snapshot.asr, 2);
    EXPECT_EQ(snapshot.alertsScope, "country");
    // The weather source mode is lower-cased in the snapshot.
    EXPECT_EQ(snapshot.weather.mode, "list");
    EXPECT_EQ(snapshot.manualCity, "Doha");
    EXPECT_EQ(snapshot.manualTimeZoneId, "Asia/Qatar");
    // The refresh hours, never set here, are copied from the store's value.
    EXPECT_EQ(snapshot.geoRefreshHours, settings.geoRefreshHours());
}
