// Finding the place to load: the fixed address through the maps lookups,
// the places known from before, and the cached bundle of another place.

#include "RootFixture.h"

#include "network/GoogleMapsClient.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The coordinates stored with the fixed address "London". A bundle at 51.5 shows that these stored
// coordinates were used, and a bundle at 51.5072 shows that the geocode answer was used.
constexpr double londonLat = 51.5;
constexpr double londonLon = -0.12;

// Adds helpers over RootTest that store a fixed address and run the manual coordinate resolution
// to its end.
class PlaceResolutionTest : public RootTest
{
protected:
    // Turns the fixed address on and stores all four of its parts, so each test starts from a
    // known address. placeId defaults to none, so only the tests that pass one have a place
    // identifier.
    void fixedAddress(const QString &city, double lat, double lon, const QString &placeId = {})
    {
        settings->setUseManualLocation(true);
        settings->setManualCity(city);
        settings->setManualPlaceId(placeId);
        settings->setManualLat(lat);
        settings->setManualLon(lon);
    }
    // Runs resolveManualCoordinates to completion and returns its coordinates, or nullopt if it
    // finds none. retries counts the tries after the first: resolve(0) makes one geocode, as the
    // autocomplete test checks.
    std::optional<std::pair<double, double>> resolve(int retries)
    {
        return run(controller.resolveManualCoordinates(retries));
    }
};

// One row of the paced test. PrintTo makes gtest print the name in its reports instead of the
// struct's bytes.
struct PacedCase {
    const char *name;
    friend void PrintTo(const PacedCase &c, std::ostream *out) { *out << c.name; }
    // The start-up path (two retries) or the everyday one (one).
    bool startUp;
    // The last try finds the place.
    bool lastTryFinds;
    // Geocode requests expected in all, one more than the retries: 3 on the start-up path, 2 on
    // the everyday one.
    int tries;
};

class PacedGeocoding : public PlaceResolutionTest, public ::testing::WithParamInterface<PacedCase>
{
};

} // namespace

// Each pass of the loop waits for one try's answer and checks that nothing has loaded. It then
// steps 399 ms and checks that no new try went out. The last 1 ms reaches exactly 400 ms, so the
// next try goes out.
TEST_P(PacedGeocoding, TriesAreFourHundredMillisecondsApartThenTheLoadFollows)
{
    const PacedCase c = GetParam();
    // Set before the terms are accepted, so no reaction of its own runs.
    fixedAddress(u"London"_s, londonLat, londonLon);
    acceptTerms();

    // The task starts here and keeps running while the loop steps the clock. It is awaited only
    // once the last try has been seen.
    QCoro::Task<> task
        = c.startUp ? controller.loadFromKnownLocation(false) : controller.resolveAndLoad(false);
    // Runs once per pause, so tries - 1 times. With 3 tries, pauses follow try 1 and try 2.
    for (int tried = 1; tried < c.tries; ++tried) {
        // The answer is in and the pause has begun.
        ASSERT_TRUE(eventually([&] { return geocodes() == tried && Http::underWay() == 0; }))
            << c.name << ": try " << tried;
        EXPECT_EQ(engine.lastLat(), std::nullopt) << c.name << ": nothing loads meanwhile";
        // The answer is swapped in just before the final pause, so only the last request finds the
        // place. With tries 3, it is set when tried is 2, and the third geocode gets "London, UK".
        if (c.lastTryFinds && tried == c.tries - 1)
            server.onGet(geocodePath, geocodeAnswer(51.5072, -0.1276, u"London, UK"_s));
        clock.advance(399ms);
        // Lets a try that came too early show up before the count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(geocodes(), tried) << c.name << ": not before 400 ms";
        clock.advance(1ms);
    }
    // The final try has to go out before the task is awaited, or run would block on the paused
    // clock.
    ASSERT_TRUE(eventually([&] { return geocodes() >= c.tries; })) << c.name;
    run(std::move(task));
    // Counts only the requests for the text "London", so the lookup that the write-back starts
    // under the new name is not counted here.
    EXPECT_EQ(geocodes(u"London"_s), c.tries) << c.name << ": no try more";
    // A place written back is looked up once more by its own reaction, which
    // finds it where it is and loads it.
    ASSERT_TRUE(settle());

    // A bundle comes out whether the lookup found the place or not.
    ASSERT_TRUE(engine.bundle().isValid()) << c.name;
    if (c.lastTryFinds) {
        EXPECT_EQ(engine.bundle()->location.lat, 51.5072) << c.name;
        EXPECT_EQ(settings->manualLat(), 51.5072) << c.name << ": written back";
        EXPECT_EQ(settings->manualCity(), u"London, UK"_s) << c.name;
    } else {
        // When every try fails, the stored coordinates are loaded and the settings are left as
        // they were.
        EXPECT_EQ(engine.bundle()->location.lat, londonLat) << c.name << ": the stored place";
        EXPECT_EQ(engine.bundle()->location.lon, londonLon) << c.name;
        EXPECT_EQ(settings->manualCity(), u"London"_s) << c.name << ": nothing written";
    }
}

// Names the instances by index, because gtest names cannot hold the spaces and commas in the case
// names.
INSTANTIATE_TEST_SUITE_P(Paths, PacedGeocoding,
                         ::testing::Values(PacedCase{"start-up, every try fails", true, false, 3},
                                           PacedCase{"start-up, two fail, the third finds", true,
                                                     true, 3},
                                           PacedCase{"everyday, every try fails", false, false, 2}),
                         [](const auto &info) { return std::to_string(info.index); });

TEST_F(PlaceResolutionTest, APlaceIdentifierIsAskedAloneAndAPlaceThatHardlyMovedWritesNothing)
{
    fixedAddress(u"12 King Street"_s, 53.7979, -1.5493, u"  ChIJ-king-street\t"_s);
    // The spies show whether a resolution wrote the place back.
    QSignalSpy latWrites(settings.get(), &AppSettings::manualLatChanged);
    QSignalSpy cityWrites(settings.get(), &AppSettings::manualCityChanged);

    // This answer is 0.00005 off in both latitude and longitude from the stored 53.7979, -1.5493.
    // The resolution returns the answer's coordinates but writes nothing back.
    server.onGet(placePath, placeAnswer(53.79795, -1.54925, u"12 King St, Leeds"_s));
    EXPECT_EQ(resolve(2), std::pair(53.79795, -1.54925));
    ASSERT_EQ(server.count(placePath), 1);
    EXPECT_EQ(server.received().last().query.queryItemValue(u"place_id"_s), u"ChIJ-king-street"_s)
        << "the identifier without its blanks";
    EXPECT_EQ(geocodes(), 0);
    EXPECT_EQ(server.count(autocompletePath), 0);
    EXPECT_EQ(latWrites.size(), 0) << "0.00005° is the same place";
    EXPECT_EQ(cityWrites.size(), 0);

    // This answer moves the latitude by 0.0031, which is enough for both the coordinates and the
    // town name to be written back.
    server.onGet(placePath, placeAnswer(53.801, -1.5493, u"12 King St, Leeds"_s));
    EXPECT_EQ(resolve(2), std::pair(53.801, -1.5493));
    EXPECT_EQ(settings->manualLat(), 53.801);
    EXPECT_EQ(settings->manualCity(), u"12 King St, Leeds"_s);
    EXPECT_EQ(settings->manualPlaceId(), u"  ChIJ-king-street\t"_s) << "left as stored";
}

TEST_F(PlaceResolutionTest, AutocompleteIsTheLastResortAndLeavesAnIdentifierForNextTime)
{
    // No identifier and zero coordinates, with no geocode answer set, so the lookup has to fall
    // through to autocomplete.
    fixedAddress(u"King Street Leeds"_s, 0, 0);
    server.onGet(autocompletePath, fixture("network/maps/autocomplete.json"));
    server.onGet(placePath, fixture("network/maps/place_details.json"));

    EXPECT_EQ(resolve(0), std::pair(53.7979438, -1.5493371));
    EXPECT_EQ(geocodes(u"King Street Leeds"_s), 1) << "no retry asked for, no pause";
    ASSERT_EQ(server.count(autocompletePath), 1);
    // received()[1] is the autocomplete request, sent after the geocode. It carries no location
    // item, so the search is not biased toward a place.
    EXPECT_FALSE(server.received()[1].query.hasQueryItem(u"location"_s)) << "no bias";
    EXPECT_EQ(settings->manualCity(), u"12 King St, Leeds LS1 2HL, UK"_s);
    EXPECT_EQ(settings->manualPlaceId(), u"ChIJ3xYdM5pZeUgRk2nqJQm8b5E"_s);
    EXPECT_EQ(settings->manualLat(), 53.7979438);
    EXPECT_EQ(settings->manualLon(), -1.5493371);

    // Clears the log so the counts below cover only the second resolution. That one should use the
    // identifier stored by the first.
    server.clearLog();
    EXPECT_EQ(resolve(0), std::pair(53.7979438, -1.5493371));
    EXPECT_EQ(server.count(placePath), 1) << "the stored identifier answers";
    EXPECT_EQ(geocodes(), 0);
    EXPECT_EQ(server.count(autocompletePath), 0);
}

TEST_F(PlaceResolutionTest, AnAddressTooShortToSearchWithNothingStoredLoadsNothing)
{
    // After trimming, the address is a single letter, too short to search for.
    fixedAddress(u" L\t"_s, 0, 0);
    acceptTerms();
    run(controller.resolveAndLoad(true));
    EXPECT_TRUE(server.received().isEmpty()) << "no lookup, no load";
    EXPECT_EQ(engine.lastLat(), std::nullopt);
    EXPECT_EQ(locationRequests(), 0) << "and no location request";
    EXPECT_TRUE(engine.errorText().isEmpty());

    // A last known place is now stored. settle lets the reactions to these writes finish before
    // the load is started.
    settings->setLastKnownLat(nyLat);
    settings->setLastKnownLon(nyLon);
    ASSERT_TRUE(settle());
    run(controller.resolveAndLoad(true));
    EXPECT_EQ(engine.lastLat(), nyLat) << "the last place stands in";
    EXPECT_EQ(geocodes(), 0);
}

TEST_F(PlaceResolutionTest, OnlyTheStartUpForcesTheLoadAtTheFixedPlace)
{
    // Without a maps key the stored coordinates answer at once; a load that
    // waits on the forecast is under way when each path loads.
    const ScopedEnv noMapsKey("SORVANE_GOOGLE_MAPS_KEY", std::nullopt);
    fixedAddress(u"London"_s, londonLat, londonLon);
    acceptTerms();
    // The forecast answer is held until release, so the first load stays under way.
    server.onGet(forecastPath, fixture("network/openmeteo_forecast.json").whenReleased());
    // A load at New York is started straight on the engine. It stands for a load already running
    // when the controller's paths are called.
    QCoro::Task<> running = engine.load(nyLat, nyLon, *settings, false, std::nullopt);
    ASSERT_TRUE(eventually([this] { return server.waitingForRelease() == 1; }));

    // The everyday path sees that a load is under way and sends no second forecast request.
    run(controller.resolveAndLoad(false));
    EXPECT_EQ(forecasts(), 1) << "the everyday path is turned away";

    // The start-up path loads anyway, so a second forecast request is held. The engine's last
    // place becomes London.
    QCoro::Task<> startUp = controller.loadFromKnownLocation(false);
    ASSERT_TRUE(eventually([this] { return server.waitingForRelease() == 2; }))
        << "the start-up path loads alongside";
    EXPECT_EQ(engine.lastLat(), londonLat);
    // New forecast requests are answered at once from now on. release lets both held requests
    // answer.
    server.onGet(forecastPath, fixture("network/openmeteo_forecast.json"));
    server.release();
    run(std::move(running));
    run(std::move(startUp));
    // The bundle left on screen is London's, the place the start-up path loaded.
    EXPECT_EQ(engine.bundle()->location.lat, londonLat);
}

TEST_F(PlaceResolutionTest, ACachedBundleMoreThanTwoHundredthsOfADegreeAwayIsDropped)
{
    // A cached place, and whether it must survive a purge against 24.47, 39.61.
    struct Case {
        double cachedLat, cachedLon;
        bool kept;
    };
    // Each coordinate is compared on its own, against 0.02. Rows 2 and 3 are each 0.03 off on one
    // axis and are dropped. Row 4 is 0.0199 off on both axes and is kept, although the
    // straight-line distance (about 0.028) is larger.
    for (const Case c : {Case{24.46, 39.60, true}, Case{24.44, 39.61, false},
                         Case{24.47, 39.64, false}, Case{24.4501, 39.6299, true}}) {
        // Each row caches and hydrates its own bundle, so a drop in one row cannot decide the
        // next.
        cacheBundleAt(c.cachedLat, c.cachedLon);
        engine.hydrateFromCache(*settings);
        ASSERT_TRUE(engine.bundle().isValid());

        // A purge drops three things together: the bundle in memory, the cached bundle and the
        // stored cached place.
        controller.purgeStaleLocationCacheIfNeeded(24.47, 39.61);
        EXPECT_EQ(engine.bundle().isValid(), c.kept) << c.cachedLat << ", " << c.cachedLon;
        EXPECT_EQ(bundleCached(), c.kept) << c.cachedLat << ", " << c.cachedLon;
        EXPECT_EQ(BundleCache::place(settings->deviceId()).has_value(), c.kept);
    }

    // With no bundle shown, the purge has nothing to compare and leaves things as they are.
    engine.setBundle(BundleRef());
    controller.purgeStaleLocationCacheIfNeeded(24.47, 39.61);
    EXPECT_FALSE(engine.bundle().isValid()) << "no cache, nothing to do";
}

TEST_F(PlaceResolutionTest, TypedCoordinatesWithoutAMapsKeyReplaceAStaleBundleWithTheLoadingView)
{
    const ScopedEnv noMapsKey("SORVANE_GOOGLE_MAPS_KEY", std::nullopt);
    // As the address field stores typed coordinates: the offset is the maps
    // client's fall-back, the zone unknown.
    const double fallback = GoogleMapsClient::fallbackOffsetHours(24.47, 39.61, clock.now());
    settings->rememberFixedLocation(u"24.47, 39.61"_s, 24.47, 39.61, std::nullopt, fallback);
    // Cached 0.03 south of the typed place, so this bundle belongs to another place and is shown
    // at start.
    cacheBundleAt(24.44, 39.61);
    engine.hydrateFromCache(*settings);
    acceptTerms();
    ASSERT_TRUE(controller.showsFace());

    // Held, so the state between the drop and the load can be checked.
    server.onGet(forecastPath, fixture("network/openmeteo_forecast.json").whenReleased());
    QCoro::Task<> task = controller.loadFromKnownLocation(true);
    ASSERT_TRUE(eventually([this] { return server.waitingForRelease() == 1; }));
    // The other place's bundle is gone from the screen and from the cache before the new forecast
    // answers.
    EXPECT_FALSE(engine.bundle().isValid());
    EXPECT_TRUE(controller.showsLoading()) << "not another place's prayer times meanwhile";
    EXPECT_FALSE(bundleCached());

    server.release();
    run(std::move(task));
    ASSERT_TRUE(engine.bundle().isValid());
    EXPECT_EQ(engine.bundle()->location.lat, 24.47);
    EXPECT_EQ(engine.bundle()->location.lon, 39.61);
    // With no maps key and no zone, the bundle carries the fall-back offset.
    EXPECT_EQ(engine.bundle()->location.tzOffsetHours, fallback);
    EXPECT_EQ(settings->manualCity(), u"24.47, 39.61"_s);
    EXPECT_EQ(geocodes(), 0);
    EXPECT_TRUE(controller.showsFace());
}

TEST_F(PlaceResolutionTest, KnownPlacesComeInOrderBeforeTheLiveFix)
{
    acceptTerms();
    // A live fix is present from the start. The log and the bundle are then cleared, so each row
    // begins with nothing shown.
    fixAt(48.8566, 2.3522);
    ASSERT_TRUE(eventually([this] { return location.coordinate().has_value(); }));
    ASSERT_TRUE(settle());
    server.clearLog();
    engine.setBundle(BundleRef());

    struct Case {
        const char *name;
        double lastKnownLat;
        std::optional<std::pair<double, double>> cached;
        std::optional<std::pair<double, double>> cachedKeysOnly;
        double expectedLat;
    };
    // Each row removes the source that the row before used. The expected latitude shows which of
    // the remaining sources wins.
    for (const Case &c :
         {Case{"the last resolved place", nyLat, std::pair(21.42, 39.83), std::nullopt, nyLat},
          Case{"the cached bundle", 0, std::pair(21.42, 39.83), std::nullopt, 21.42},
          Case{"the cached coordinates", 0, std::nullopt, std::pair(33.5, 36.3), 33.5},
          Case{"the live fix", 0, std::nullopt, std::nullopt, 48.8566}}) {
        settings->setLastKnownLat(c.lastKnownLat);
        // Rows without a last place set both halves to zero.
        settings->setLastKnownLon(c.lastKnownLat == 0 ? 0 : nyLon);
        const QString id = settings->deviceId();
        // Clears the previous row's cached bundle, so only this row's sources are present.
        ClockViewModel::clearCachedBundle(id);
        if (c.cached)
            cacheBundleAt(c.cached->first, c.cached->second);
        if (c.cachedKeysOnly)
            BundleCache::storePlace({c.cachedKeysOnly->first, c.cachedKeysOnly->second}, id);

        QCoro::Task<> task = controller.loadFromKnownLocation(true);
        // With a cached bundle and no last place, the bundle appears as soon as the task starts,
        // before the task is awaited.
        if (c.cached && c.lastKnownLat == 0) {
            ASSERT_TRUE(engine.bundle().isValid()) << c.name << ": shown at once";
            EXPECT_EQ(engine.bundle()->location.lat, c.cached->first) << c.name;
        }
        run(std::move(task));
        EXPECT_EQ(engine.lastLat(), c.expectedLat) << c.name;
        ASSERT_TRUE(settle()) << c.name;
    }
    // The fix was already present before the loop, so no row needed to ask for the device's
    // location.
    EXPECT_EQ(locationRequests(), 0) << "a place was always known";
}

TEST_F(PlaceResolutionTest, ABundleOfAnotherPlaceLendsTheFixedAddressNeitherTownNorOffset)
{
    // Lookups by town are not the point here.
    const ScopedEnv noMapsKey("SORVANE_GOOGLE_MAPS_KEY", std::nullopt);
    // A saved address that came without its offset, and the bundle of the
    // place the clock showed before (three hours east of UTC).
    fixedAddress(QString(), 53.7979, -1.5493);
    // The cached bundle of another place, hydrated onto the screen before the load.
    cacheBundleAt(21.42, 39.83);
    engine.hydrateFromCache(*settings);
    acceptTerms();
    ASSERT_TRUE(settle());

    // The load must take neither the town nor the offset from that bundle.
    run(controller.loadFromKnownLocation(true));
    EXPECT_TRUE(settings->manualCity().isEmpty()) << "not the other place's town";
    ASSERT_TRUE(engine.bundle().isValid());
    EXPECT_EQ(engine.bundle()->location.lat, 53.7979);
    EXPECT_NE(engine.bundle()->location.tzOffsetHours, 3) << "not the other place's offset";
    EXPECT_NE(settings->manualTzOffsetHours(), 3);

    // The bundle of the fixed place itself mends what is missing (at a later
    // start: the cache fills an empty screen only).
    cacheBundleAt(53.7979, -1.5493);
    // The screen is emptied first, because hydrating fills an empty screen only.
    engine.setBundle(BundleRef());
    engine.hydrateFromCache(*settings);
    run(controller.loadFromKnownLocation(true));
    EXPECT_EQ(settings->manualCity(), u"New York"_s) << "the town the fixture's bundle names";
}
