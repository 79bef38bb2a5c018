// The presence check-in: what it says, and when it says nothing.

#include "engine/EngineFixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Fixture whose ping helper makes an unforced check-in through the shared engine, with optional
// coordinates and bundle, and awaits it.
class PresenceCheckinTest : public EngineTest
{
protected:
    void ping(std::optional<double> lat = std::nullopt, std::optional<double> lon = std::nullopt,
              BundleRef bundle = {})
    {
        run(engine.presencePing(*settings, lat, lon, std::move(bundle), false));
    }
    // A bundle five hours behind UTC whose location carries only the given town and country code,
    // so each test controls what the check-in can name.
    static BundleRef bundleIn(std::optional<QString> city, std::optional<QString> countryCode)
    {
        ClockBundle bundle = bundleAt(-5, u"2026-03-14"_s, {});
        bundle.location.city = std::move(city);
        bundle.location.countryCode = std::move(countryCode);
        return BundleRef(bundle);
    }
};

} // namespace

TEST_F(PresenceCheckinTest, TheBodySaysWhoAndRoughlyWhere)
{
    acceptTerms();
    settings->setDisplayName(u"Amina <amina@example.com>"_s);
    ping(39.78, -89.65, bundleIn(u"Springfield"_s, u"us"_s));
    ASSERT_EQ(checkins(), 1);
    const auto request = server.received().last();
    EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json"));

    const QJsonObject body = lastCheckinBody();
    EXPECT_EQ(body.value(u"device_id"_s).toString(), settings->deviceId());
    EXPECT_EQ(body.value(u"clock_id"_s).toString(), settings->clockId());
    EXPECT_TRUE(AppSettings::isValidClockId(settings->clockId()));
    EXPECT_EQ(body.value(u"platform"_s), u"linux"_s);
    EXPECT_EQ(body.value(u"app_version"_s), u"0.1.0"_s) << "no version set in the tests";
    EXPECT_EQ(body.value(u"lang"_s), settings->lang());
    // The bundle's lowercase code is sent uppercased, and with a town known, no coordinates go
    // out.
    EXPECT_EQ(body.value(u"city"_s), u"Springfield"_s);
    EXPECT_EQ(body.value(u"country"_s), u"US"_s);
    EXPECT_FALSE(body.contains(u"lat"_s));
    EXPECT_FALSE(body.contains(u"lon"_s));
    // The display name goes out only in its sanitised form.
    EXPECT_EQ(body.value(u"display_name"_s),
              AppSettings::sanitizeDisplayName(settings->displayName()));
    EXPECT_TRUE(settings->hasRegisteredWithServer());
}

TEST_F(PresenceCheckinTest, WithoutATownTheCoordinatesTellThePlace)
{
    acceptTerms();
    // Each case sets manual or last-known location and passes neither coordinates nor a bundle.
    // expected lists only the city, country, lat and lon that the body should carry.
    struct Case {
        const char *name;
        bool manual;
        QString address;
        double lastKnownLat, lastKnownLon;
        QJsonObject expected; // city, country, lat, lon as sent
    };
    // Without a town, the last known coordinates go out as stored. A fixed address gives its town,
    // plus a code when its country part is recognised; one ending in UK gives the town only. A
    // latitude of 0.0005 sends no place at all, and a street line with no town falls back to
    // coordinates.
    const Case cases[] = {
        {"last known place",
         false,
         {},
         21.4225,
         39.8262,
         QJsonObject{{u"lat"_s, 21.4225}, {u"lon"_s, 39.8262}}},
        {"fixed street address", true, u"10 Downing St, London, United Kingdom"_s, 51.5, -0.12,
         QJsonObject{{u"city"_s, u"London"_s}, {u"country"_s, u"GB"_s}}},
        {"only the whole text uk counts", true, u"10 Downing St, London, UK"_s, 51.5, -0.12,
         QJsonObject{{u"city"_s, u"London"_s}}},
        {"a latitude too near 0", false, {}, 0.0005, 45, QJsonObject{}},
        {"a street alone", true, u"221B Baker Street"_s, 51.52, -0.16,
         QJsonObject{{u"lat"_s, 51.52}, {u"lon"_s, -0.16}}},
    };
    for (const Case &c : cases) {
        settings->setUseManualLocation(c.manual);
        settings->setManualCity(c.address);
        settings->setLastKnownLat(c.lastKnownLat);
        settings->setLastKnownLon(c.lastKnownLon);
        // Each its own engine: the 20 seconds after an accepted check-in are the engine's.
        ClockViewModel fresh;
        run(fresh.presencePing(*settings, std::nullopt, std::nullopt, BundleRef(), false));
        const QJsonObject body = lastCheckinBody();
        QJsonObject sent;
        // Only the place keys are compared, so ids, version and other fields cannot affect a case.
        for (const QString &key : {u"city"_s, u"country"_s, u"lat"_s, u"lon"_s}) {
            if (body.contains(key))
                sent.insert(key, body.value(key));
        }
        EXPECT_EQ(sent, c.expected) << c.name;
    }
}

TEST_F(PresenceCheckinTest, NothingGoesBeforeTheTermsAreAcceptedOrWhileOffline)
{
    // Before the terms: nothing is posted and the device stays unregistered.
    ping(40.7, -74.0);
    EXPECT_EQ(checkins(), 0) << "terms not accepted";
    EXPECT_FALSE(settings->hasRegisteredWithServer());

    acceptTerms();
    network.setOnline(false);
    ping(40.7, -74.0);
    EXPECT_EQ(checkins(), 0) << "offline";

    network.setOnline(true);
    ping(40.7, -74.0);
    EXPECT_EQ(checkins(), 1);
}

TEST_F(PresenceCheckinTest, AnAcceptedCheckinHoldsTheNextFor20Seconds)
{
    acceptTerms();
    ping();
    clock.advance(10s);
    ping();
    EXPECT_EQ(checkins(), 1) << "10 s after an accepted one";
    // The last argument forces the check-in past the 20-second hold.
    run(engine.presencePing(*settings, std::nullopt, std::nullopt, {}, true));
    EXPECT_EQ(checkins(), 2) << "unless forced";

    clock.advance(20s);
    // The server now answers with ok false. A refusal starts no hold, so two pings in a row both
    // post.
    server.onPost(checkinPath, Answer::json(R"({"ok": false})"));
    ping();
    EXPECT_EQ(checkins(), 3);
    ping();
    EXPECT_EQ(checkins(), 4) << "a refused check-in holds nothing back";

    // Measured on time that passes, not on the wall clock: set back an
    // hour, it neither holds the next check-in for that hour nor lets one
    // through early when set forward.
    server.onPost(checkinPath, Answer::json(R"({"ok": true})"));
    clock.advance(20s);
    ping();
    ASSERT_EQ(checkins(), 5);
    // The wall clock goes back an hour while elapsed time moves on 20 seconds, so the hold has run
    // out.
    clock.stepWallClock(-1h);
    clock.advance(20s);
    ping();
    EXPECT_EQ(checkins(), 6) << "20 s after the last, an hour earlier by the wall clock";
    // Forward again with no time elapsed: the hold from the check-in just made still applies.
    clock.stepWallClock(1h);
    ping();
    EXPECT_EQ(checkins(), 6) << "at once after it, an hour later by the wall clock";

    // None of these replies carries ok as the JSON boolean true, so a second ping from the same
    // model goes through at once.
    for (const char *reply : {R"({"ok": "true"})", R"({"ok": 1})", R"([true])", "ok", ""}) {
        // A fresh model per reply keeps holds from earlier check-ins out of the case.
        ClockViewModel fresh;
        server.onPost(checkinPath, Answer::json(reply));
        run(fresh.presencePing(*settings, std::nullopt, std::nullopt, {}, false));
        server.onPost(checkinPath, Answer::json(R"({"ok": true})"));
        const qsizetype before = checkins();
        run(fresh.presencePing(*settings, std::nullopt, std::nullopt, {}, false));
        EXPECT_EQ(checkins(), before + 1) << reply << " is no acceptance";
    }
}

TEST(PresenceAddress, TheTownOfAnAddress)
{
    // The cases expect the first comma-separated part, trimmed, that holds no digit and is neither
    // blank nor a country name or code. When no part qualifies, or there is no text, the result is
    // none.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {u"123 Main St, Springfield, IL 627, USA"_s, u"Springfield"_s},
        {u"M5V 3L9, Toronto, ON, Canada"_s, u"Toronto"_s},
        {u"221B Baker Street"_s, std::nullopt},
        {u"Baker Street, London"_s, u"Baker Street"_s},
        {u"London"_s, u"London"_s},
        {u"  London \n"_s, u"London"_s},
        {u"USA, Canada"_s, std::nullopt},
        {u"NY 10001, New York"_s, u"New York"_s},
        {u"GB, ,London"_s, u"London"_s},
        {u"İstanbul, TR"_s, u"İstanbul"_s},
        {u""_s, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &[text, city] : cases)
        EXPECT_EQ(ClockViewModel::coarseCityName(text), city)
            << text.value_or(u"none"_s).toStdString();
}

TEST(PresenceAddress, CountryCodesAndStreetLines)
{
    // Expected: trimming, and uppercasing of a two-letter code, a Greek one included. Pakistan
    // maps to PK but France to none, U.K. gives none while the U.S. gives US, and Toronto, Canada
    // gives CA.
    const std::pair<std::optional<QString>, std::optional<QString>> codes[] = {
        {u" gb "_s, u"GB"_s},        {u"Pakistan"_s, u"PK"_s},
        {u"France"_s, std::nullopt}, {u"U.K."_s, std::nullopt},
        {u"us"_s, u"US"_s},          {u"Toronto, Canada"_s, u"CA"_s},
        {u"the U.S."_s, u"US"_s},    {u"Great Britain"_s, u"GB"_s},
        {u"ελ"_s, u"ΕΛ"_s},          {std::nullopt, std::nullopt},
    };
    for (const auto &[text, code] : codes)
        EXPECT_EQ(ClockViewModel::normalizeCountryCode(text), code)
            << text.value_or(u"none"_s).toStdString();
    // The test expects coarseCountryCode to match a usa ending in any case, so Belarusa gives US;
    // the whole text is not trimmed, so a leading space before us gives none.
    EXPECT_EQ(ClockViewModel::coarseCountryCode(u"Springfield, USA"_s), u"US"_s);
    EXPECT_EQ(ClockViewModel::coarseCountryCode(u"Belarusa"_s), u"US"_s) << "ends with usa";
    EXPECT_EQ(ClockViewModel::coarseCountryCode(u" us"_s), std::nullopt) << "not trimmed";

    // Expected true for any text with a digit, an Arabic-Indic one included, and for a road name
    // followed by a further comma part. A name standing alone, blank text or no text gives false.
    const std::pair<std::optional<QString>, bool> streets[] = {
        {u"12 High Road"_s, true}, {u"High Road, Leeds"_s, true}, {u"High Road 12"_s, true},
        {u"High Road"_s, false},   {u"Stonegate"_s, false},       {u"٣ Main"_s, true},
        {u"Riverside"_s, false},   {std::nullopt, false},         {u"  "_s, false},
    };
    for (const auto &[text, street] : streets)
        EXPECT_EQ(ClockViewModel::looksLikeStreetAddress(text), street)
            << text.value_or(u"none"_s).toStdString();
}
