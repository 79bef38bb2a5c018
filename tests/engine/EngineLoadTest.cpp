// Loads, the scheduled and day-change refreshes, and the bundle cache.

#include "engine/EngineFixture.h"

#include "network/BundleCache.h"
#include "network/Http.h"
#include "network/ThemeCache.h"
#include "platform/CacheStore.h"
#include "platform/Preferences.h"

#include <QFile>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Coordinates of a second place; because they differ from nyLat, each test can tell which load's
// result was shown, stored or cached.
constexpr double makkahLat = 21.4225;
constexpr double makkahLon = 39.8262;

// Fixture over EngineTest for the shared engine. Its helpers either await a load through run, or
// poll through waitUntil until the engine is neither loading nor refreshing.
class EngineLoadTest : public EngineTest
{
protected:
    // Loads with the fixture's settings and awaits the task. force and city go straight to
    // engine.load: later tests use them to let a forced load overtake a running one, and to show
    // when a caller's town is used or ignored.
    void load(double lat, double lon, bool force = false,
              std::optional<QString> city = std::nullopt)
    {
        run(engine.load(lat, lon, *settings, force, std::move(city)));
    }
    // Until no load and no refresh test is under way.
    bool settled()
    {
        return waitUntil([this] { return !engine.loading() && !engine.refreshing(); });
    }
    // The bundle cache, its place and the check-in are looked up per device, so assertions read
    // them by this id.
    QString deviceId() const { return settings->deviceId(); }
    // One request waits for its answer to be released, and nothing else is
    // under way: virtual time may move without cutting any request short.
    bool heldAlone() const { return server.waitingForRelease() == 1 && Http::underWay() == 1; }
};

// The theme decoded from the same fixture file the theme route answers with; tests compare it with
// the theme merged into shown and cached bundles.
ThemeConfig fixtureTheme()
{
    return *Json::decode<ThemeConfig>(Fixtures::read(u"network/theme.json"_s));
}

} // namespace

TEST_F(EngineLoadTest, AFinishedLoadShowsStoresCachesSchedulesAndChecksIn)
{
    acceptTerms();
    // A stale error text set before the load must be cleared once the load finishes.
    engine.setErrorText(u"Set your city"_s);
    // Two emissions are expected: one as the load starts and one as it ends.
    QSignalSpy loading(&engine, &ClockViewModel::loadingChanged);
    load(nyLat, nyLon);

    ASSERT_TRUE(engine.bundle().isValid());
    const ClockBundle &shown = *engine.bundle();
    EXPECT_EQ(shown.location.city, u"New York"_s);
    EXPECT_EQ(shown.date.gregorian, u"2026-03-14"_s);
    EXPECT_EQ(shown.theme, fixtureTheme()) << "the server's theme is merged in";
    EXPECT_TRUE(engine.errorText().isEmpty());
    EXPECT_FALSE(engine.loading());
    EXPECT_EQ(loading.size(), 2);
    EXPECT_FALSE(engine.serverOnline());

    EXPECT_EQ(settings->lastKnownLat(), nyLat);
    EXPECT_EQ(settings->lastKnownLon(), nyLon);

    EXPECT_EQ(ClockViewModel::loadCachedBundleAny(deviceId()), shown)
        << "the cache holds the bundle with its merges";
    EXPECT_EQ(BundleCache::place(deviceId()), (BundleCache::Place{nyLat, nyLon}));
    // Scans every preferences key, so a bundle written into the settings file instead of the cache
    // store would fail here.
    for (const QString &key : Preferences::standard().keys())
        EXPECT_FALSE(key.contains(u"cachedBundle"_s)) << "the settings file holds no cache";

    EXPECT_EQ(notices.configured, 1);
    ASSERT_EQ(notices.reschedules.size(), 1);
    EXPECT_EQ(notices.reschedules[0].mode, u"adhan"_s);
    EXPECT_EQ(notices.reschedules[0].highLat, u"angle"_s);
    // The reschedule gets the bundle before the server's theme is merged. Its theme is therefore
    // the defaults, while the shown bundle has the fixture theme; the prayers still match.
    EXPECT_EQ(notices.reschedules[0].bundle.theme, ThemeCache::defaults())
        << "the bundle as built";
    EXPECT_EQ(notices.reschedules[0].bundle.prayers, shown.prayers);

    ASSERT_EQ(checkins(), 1);
    const QJsonObject body = lastCheckinBody();
    EXPECT_EQ(body.value(u"city"_s), u"New York"_s);
    EXPECT_EQ(body.value(u"country"_s), u"US"_s);
    EXPECT_FALSE(body.contains(u"lat"_s)) << "a known town keeps the spot private";
    EXPECT_FALSE(body.contains(u"lon"_s));
    // A check-in that went through marks the device as registered.
    EXPECT_TRUE(settings->hasRegisteredWithServer());
}

TEST_F(EngineLoadTest, AStreetAddressGivesTheBuilderItsTownAndTheStoreTheWholeText)
{
    const QString address = u"10 Downing St, London, United Kingdom"_s;
    // With manual location on, the typed address decides the town, and the city passed to load
    // plays no part.
    settings->setUseManualLocation(true);
    settings->setManualCity(address);
    load(51.5034, -0.1276, false, u"Ignored"_s);
    EXPECT_EQ(engine.bundle()->location.city, u"London"_s);
    EXPECT_EQ(settings->manualCity(), address);
    EXPECT_EQ(settings->lastKnownLat(), 51.5034);

    // The surrounding spaces and the newline are expected to be trimmed away.
    settings->setManualCity(u"  Westminster \n"_s);
    load(51.4975, -0.1357);
    EXPECT_EQ(engine.bundle()->location.city, u"Westminster"_s) << "a town is taken as typed";

    // Typed coordinates have no town: the title gives both numbers, short.
    settings->setManualCity(u"21.4225, 39.8262"_s);
    load(makkahLat, makkahLon);
    // Each number is rounded to two decimals and given its hemisphere letter: 21.4225 becomes
    // 21.42°N and 39.8262 becomes 39.83°E.
    EXPECT_EQ(engine.bundle()->location.city, u"21.42°N 39.83°E"_s);
    EXPECT_EQ(settings->manualCity(), u"21.4225, 39.8262"_s) << "the field keeps what was typed";

    // With manual location off, the city argument given to load names the place.
    settings->setUseManualLocation(false);
    load(nyLat, nyLon, false, u"Brooklyn"_s);
    EXPECT_EQ(engine.bundle()->location.city, u"Brooklyn"_s) << "the caller's town";
}

TEST_F(EngineLoadTest, ALoadWhileOneRunsIsTurnedAwayUnlessForcedButKeepsItsPlace)
{
    acceptTerms();
    // The date request is held until server.release, so the first load stays under way.
    server.onGet(hijriPath, fixture("network/hijri_date.json").whenReleased());
    // Kept as a task rather than awaited, so the test can act while it waits.
    QCoro::Task<> first = engine.load(nyLat, nyLon, *settings, false, std::nullopt);
    ASSERT_TRUE(waitUntil([this] { return heldAlone(); }));
    EXPECT_TRUE(engine.loading());

    // An unforced load during a running one returns without fetching, yet lastLat takes its
    // coordinates.
    load(makkahLat, makkahLon);
    EXPECT_EQ(engine.lastLat(), makkahLat) << "turned away, yet remembered";
    EXPECT_EQ(server.count(hijriPath), 1) << "it asked nothing";

    // The held answer is swapped for an immediate one before the release, so the later reload's
    // request on this path is not held again.
    server.onGet(hijriPath, fixture("network/hijri_date.json"));
    server.release();
    run(std::move(first));
    EXPECT_EQ(engine.bundle()->location.lat, nyLat);

    // The next refresh goes where the turned-away load wanted to go.
    run(engine.reload(*settings));
    // reload uses lastLat, which holds the turned-away coordinates, and stores them as the last
    // known place.
    EXPECT_EQ(engine.bundle()->location.lat, makkahLat);
    EXPECT_EQ(settings->lastKnownLat(), makkahLat);
}

TEST_F(EngineLoadTest, OfTwoOverlappingForcedLoadsOnlyTheNewerLeavesATrace)
{
    acceptTerms();
    // The held forecast stalls the older forced load midway.
    server.onGet(forecastPath, fixture("network/openmeteo_forecast.json").whenReleased());
    QCoro::Task<> older = engine.load(nyLat, nyLon, *settings, true, std::nullopt);
    ASSERT_TRUE(waitUntil([this] { return heldAlone(); }));

    server.onGet(forecastPath, fixture("network/openmeteo_forecast.json"));
    // A forced load is not turned away. Its forecast answers at once, so it finishes and shows its
    // bundle while the older load still waits.
    load(makkahLat, makkahLon, true);
    EXPECT_EQ(engine.bundle()->location.lat, makkahLat);
    EXPECT_TRUE(engine.loading()) << "the older load still runs";

    // The spy is attached after the newer load has published, so any emission could only come from
    // the older one.
    QSignalSpy published(&engine, &ClockViewModel::bundleChanged);
    server.release();
    run(std::move(older));
    EXPECT_FALSE(engine.loading());
    EXPECT_EQ(published.size(), 0) << "the overtaken load never shows its bundle";

    // Each record checked here holds the newer load's place: the shown bundle, lastLat, settings,
    // cache, cached place and reschedule. Reschedules and check-ins each count one.
    EXPECT_EQ(engine.bundle()->location.lat, makkahLat);
    EXPECT_EQ(engine.lastLat(), makkahLat);
    EXPECT_EQ(settings->lastKnownLat(), makkahLat);
    EXPECT_EQ(settings->lastKnownLon(), makkahLon);
    EXPECT_EQ(ClockViewModel::loadCachedBundleAny(deviceId())->location.lat, makkahLat);
    EXPECT_EQ(BundleCache::place(deviceId())->lat, makkahLat);
    ASSERT_EQ(notices.reschedules.size(), 1);
    EXPECT_EQ(notices.reschedules[0].bundle.location.lat, makkahLat);
    EXPECT_EQ(checkins(), 1);
}

TEST_F(EngineLoadTest, TheCachedBundleShowsAtOnceWithTheThemeInForce)
{
    load(nyLat, nyLon);
    const std::optional<ClockBundle> cached = ClockViewModel::loadCachedBundleAny(deviceId());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->theme, ThemeCache::defaults())
        << "no server before the terms are accepted, no theme cached";

    // A theme stored afterwards is laid over the cached bundle when a new view model hydrates from
    // the cache.
    ThemeCache::store(fixtureTheme());
    ClockViewModel reopened;
    reopened.hydrateFromCache(*settings);
    ASSERT_TRUE(reopened.bundle().isValid());
    EXPECT_EQ(reopened.bundle()->theme, fixtureTheme());
    // Apart from the theme, the hydrated bundle must equal the cached one field for field.
    ClockBundle sameButTheme = *reopened.bundle();
    sameButTheme.theme = cached->theme;
    EXPECT_EQ(sameButTheme, *cached);

    // Without a cached theme, hydration falls back to the defaults.
    CacheStore::shared().remove(ThemeCache::entryKey);
    ClockViewModel second;
    second.hydrateFromCache(*settings);
    EXPECT_EQ(second.bundle()->theme, ThemeCache::defaults());

    // Valid JSON that no longer reads as a bundle, stored under the same device and place.
    BundleCache::store(QByteArrayLiteral(R"({"location": "broken"})"), {nyLat, nyLon},
                       deviceId());
    ClockViewModel broken;
    broken.hydrateFromCache(*settings);
    EXPECT_FALSE(broken.bundle().isValid()) << "a cache that no longer reads shows nothing";

    // Clearing must remove both the bundle and its recorded place.
    ClockViewModel::clearCachedBundle(deviceId());
    EXPECT_FALSE(ClockViewModel::loadCachedBundleAny(deviceId()));
    EXPECT_FALSE(BundleCache::place(deviceId()));
    // A store opened afresh, before and after the writer has removed the files.
    CacheStore::resetShared();
    EXPECT_FALSE(ClockViewModel::loadCachedBundleAny(deviceId()));
    // flush must succeed before the bundle's file is checked on disk.
    ASSERT_TRUE(CacheStore::shared().flush());
    EXPECT_FALSE(QFile::exists(CacheStore::shared().pathOf(BundleCache::bundleKey(deviceId()))));
}

TEST_F(EngineLoadTest, TheFullRefreshFollowsTheShortestIntervalButNeverUnderAnHour)
{
    acceptTerms();
    // Each case gives the five refresh intervals in hours and the expected full-refresh period.
    // That period is their smallest value, 4 in the first case; in the second, the zero for alerts
    // still expects 1 hour.
    struct Case {
        int prayer, weather, alerts, nasa, geo;
        int everyHours;
    };
    for (const Case c : {Case{12, 4, 4, 12, 24, 4}, Case{12, 4, 0, 12, 24, 1}}) {
        settings->setPrayerRefreshHours(c.prayer);
        settings->setWeatherRefreshHours(c.weather);
        settings->setAlertsRefreshHours(c.alerts);
        settings->setNasaRefreshHours(c.nasa);
        settings->setGeoRefreshHours(c.geo);
        // A fresh model per case, so no refresh timing carries over. It shares the fixture's
        // notices, and the count is cleared before this case's load.
        ClockViewModel fresh;
        fresh.setNotices(notices);
        notices.reschedules.clear();
        run(fresh.load(nyLat, nyLon, *settings, false, std::nullopt));
        // The interval is measured from this instant, just after the load finished.
        const QDateTime loaded = clock.now();
        fresh.startTicking(*settings);
        const auto settledFresh = [&fresh] {
            return waitUntil([&fresh] { return !fresh.loading() && !fresh.refreshing(); });
        };

        // Tick 60 falls a second before the interval is over.
        ticks(58);
        tickAfter(std::chrono::hours(c.everyHours) - 60s);
        ASSERT_TRUE(settledFresh());
        // So far only the load's own reschedule: no full refresh before the interval is over.
        EXPECT_EQ(notices.reschedules.size(), 1) << c.everyHours;

        // Tick 120 falls after it.
        ticks(60);
        // In the first case, 4 × 3600 = 14400 seconds must have passed since the load.
        EXPECT_GE(loaded.secsTo(clock.now()), c.everyHours * 3600);
        ASSERT_TRUE(settledFresh());
        EXPECT_EQ(notices.reschedules.size(), 2) << c.everyHours;
        fresh.stopTicking();
        tickAfter();
    }
}

TEST_F(EngineLoadTest, BeforeTheTermsAreAcceptedTheTickFetchesNothing)
{
    // A fixed place gives a refresh coordinates to use once the terms allow it, without any prior
    // load.
    settings->setUseManualLocation(true);
    settings->setManualLat(nyLat);
    settings->setManualLon(nyLon);
    engine.startTicking(*settings);
    // Enough ticks to pass tick 60 and tick 120 without a single request.
    ticks(121);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(server.received().isEmpty()) << "no refresh, no logo sync";
    EXPECT_FALSE(engine.bundle().isValid());

    acceptTerms();
    // Sixty more ticks reach the next minute mark, where the refresh now loads the fixed place.
    ticks(60);
    ASSERT_TRUE(waitUntil([this] { return engine.bundle().isValid(); }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(engine.bundle()->location.lat, nyLat) << "the first refresh after them loads";
}

TEST_F(EngineLoadTest, TheClockKeepsTickingWhileARefreshWaitsOnTheNetwork)
{
    acceptTerms();
    // 12:29:00 in Makkah on 13 March; tick 60 is at 12:29:59.
    const QDateTime start = QDateTime(QDate(2026, 3, 13), QTime(9, 29), Qt::UTC);
    clock.set(start);
    // The shown bundle is three hours ahead of UTC with dhuhr at 12:30. The fixed place is New
    // York, so the refresh will replace it.
    ClockBundle makkah = bundleAt(3, u"2026-03-13"_s, {{u"dhuhr"_s, u"12:30"_s}});
    engine.setBundle(BundleRef(makkah));
    settings->setUseManualLocation(true);
    settings->setManualLat(nyLat);
    settings->setManualLon(nyLon);
    server.onGet(forecastPath, fixture("network/openmeteo_forecast.json").whenReleased());

    engine.startTicking(*settings);
    ticks(59);
    ASSERT_TRUE(waitUntil([this] { return heldAlone(); }))
        << "the first refresh test reloads the fixed place";
    EXPECT_TRUE(engine.refreshing());

    QSignalSpy ticked(&engine, &ClockViewModel::nowChanged);
    // Ticks 61 to 63 fall at 12:30:00 to 12:30:02. Now is 62 seconds past the start, and dhuhr
    // comes due while the refresh is still held.
    ticks(3);
    EXPECT_EQ(ticked.size(), 3);
    EXPECT_EQ(engine.now(), start.addSecs(62));
    EXPECT_EQ(adhansPlayed(), 1) << "dhuhr at 12:30:00 while the refresh waits";

    server.release();
    ASSERT_TRUE(settled());
    EXPECT_EQ(engine.bundle()->location.lat, nyLat);
}

TEST_F(EngineLoadTest, ADayChangeLoadThatCouldNotRunIsTriedAgain)
{
    acceptTerms();
    // 23:58:40 in New York on 14 March; tick n falls n - 1 seconds later.
    clock.set(QDateTime(QDate(2026, 3, 15), QTime(3, 58, 40), Qt::UTC));
    // Loaded before midnight, so the bundle carries the earlier day.
    load(nyLat, nyLon);
    ASSERT_EQ(engine.bundle()->date.gregorian, u"2026-03-14"_s);
    engine.startTicking(*settings);
    ticks(59);
    ASSERT_TRUE(settled()) << "tick 60 at 23:59:39: nothing to do";

    // A forced load starts before midnight and is still waiting at tick 120.
    server.onGet(forecastPath, fixture("network/openmeteo_forecast.json").whenReleased());
    // Forced, then held on the forecast, so it is still loading when midnight passes.
    QCoro::Task<> straddling = engine.load(nyLat, nyLon, *settings, true, std::nullopt);
    ASSERT_TRUE(waitUntil([this] { return heldAlone(); }));
    // Ticks 61 to 120 cross midnight while this load is still running, so the day-change load at
    // tick 120 cannot start.
    ticks(60);
    EXPECT_TRUE(engine.loading()) << "tick 120 at 00:00:39 could not load the new day";

    server.onGet(forecastPath, fixture("network/openmeteo_forecast.json"));
    server.release();
    run(std::move(straddling));
    EXPECT_EQ(engine.bundle()->date.gregorian, u"2026-03-14"_s)
        << "built before midnight, shown after it";

    // Tick 180 finds the new day still missing and loads it.
    ticks(60);
    ASSERT_TRUE(settled());
    EXPECT_EQ(engine.bundle()->date.gregorian, u"2026-03-15"_s) << "tick 180 tried again";
}

TEST_F(EngineLoadTest, TheNewDaysBundleDoesNotWaitBehindTheLogoSync)
{
    acceptTerms();
    // 23:58:40 in New York on 14 March; tick n falls n - 1 seconds later.
    clock.set(QDateTime(QDate(2026, 3, 15), QTime(3, 58, 40), Qt::UTC));
    load(nyLat, nyLon);
    ASSERT_EQ(engine.bundle()->date.gregorian, u"2026-03-14"_s);
    engine.startTicking(*settings);

    // The once-a-minute logo sync at 23:59:39 waits on a slow server.
    const QString brandingPath = u"/v1/branding"_s;
    server.onGet(brandingPath, Answer::json(R"({"logo_available": false})").whenReleased());
    ticks(59);
    // Waits until the sync has reached the server and is being held.
    ASSERT_TRUE(waitUntil([this] { return server.waitingForRelease() == 1; }));

    // Midnight: the new day's bundle comes at once, the sync still waiting.
    ticks(21);
    EXPECT_TRUE(waitUntil([this] { return engine.bundle()->date.gregorian == u"2026-03-15"_s; }));
    // The sync is still held while the new day shows, so the day-change load did not wait for it.
    EXPECT_EQ(server.waitingForRelease(), 1);

    server.release();
    ticks(1);
    ASSERT_TRUE(settled());
}

TEST_F(EngineLoadTest, AWallClockSetBackPostponesNoRefresh)
{
    acceptTerms();
    // With all five intervals at 4 hours, the full refresh comes every four hours.
    settings->setPrayerRefreshHours(4);
    settings->setWeatherRefreshHours(4);
    settings->setAlertsRefreshHours(4);
    settings->setNasaRefreshHours(4);
    settings->setGeoRefreshHours(4);
    load(nyLat, nyLon);
    ASSERT_EQ(notices.reschedules.size(), 1);
    engine.startTicking(*settings);

    // The system's clock is corrected two hours back; four hours pass.
    ticks(10);
    // Only the wall clock moves back two hours; elapsed time keeps running.
    clock.stepWallClock(-2h);
    ticks(48);
    tickAfter(4h - 60s);
    ASSERT_TRUE(settled());
    EXPECT_EQ(notices.reschedules.size(), 1) << "tick 60 falls a second before the 4 hours";
    ticks(60);
    ASSERT_TRUE(settled());
    EXPECT_EQ(notices.reschedules.size(), 2) << "tick 120: four hours have passed, whatever "
                                                "the wall clock says";
}

TEST_F(EngineLoadTest, TheCacheNeverBringsBackThePlaceALoadIsReplacing)
{
    acceptTerms();
    load(nyLat, nyLon);
    // The cache holds New York before the forced load begins.
    ASSERT_EQ(ClockViewModel::loadCachedBundleAny(deviceId())->location.lat, nyLat);

    // Makkah is on screen; the load still waits for the theme.
    server.onGet(u"/v1/theme"_s, fixture("network/theme.json").whenReleased());
    QCoro::Task<> makkah = engine.load(makkahLat, makkahLon, *settings, true, std::nullopt);
    ASSERT_TRUE(waitUntil([this] { return heldAlone(); }));
    ASSERT_EQ(engine.bundle()->location.lat, makkahLat);

    // The cache, read meanwhile (a window shown again), only fills an empty screen.
    engine.hydrateFromCache(*settings);
    EXPECT_EQ(engine.bundle()->location.lat, makkahLat) << "New York does not come back";

    server.onGet(u"/v1/theme"_s, fixture("network/theme.json"));
    server.release();
    run(std::move(makkah));
    EXPECT_EQ(engine.bundle()->location.lat, makkahLat);
    EXPECT_EQ(ClockViewModel::loadCachedBundleAny(deviceId())->location.lat, makkahLat)
        << "the place loaded is the place cached";
    // Two reschedules, one for each finished load, the last for the new place.
    ASSERT_EQ(notices.reschedules.size(), 2);
    EXPECT_EQ(notices.reschedules.last().bundle.location.lat, makkahLat);
}
