/*
 * Tests ThemeCache::sync. Unless forced, it returns the stored theme while its stamp is under 900
 * seconds old; otherwise it asks the fake server's /v1/theme and stores a good answer stamped with
 * the virtual clock. A failed request leaves the stored theme and stamp as they were and returns
 * the stored theme whatever its age. A missing or damaged entry makes even an unforced sync ask
 * the server. The fixture serves themes that differ only in moonSize and reads the stamp straight
 * from CacheStore, and the last two tests check that the default sun image follows the sun service
 * address.
 */
#include "network/ThemeCache.h"
#include "platform/CacheStore.h"
#include "platform/Preferences.h"
#include "support/ScopedEnvironment.h"

#include <QFile>

#include "ServerFixture.h"

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;

namespace {

class ThemeCacheTest : public ServerFixture
{
protected:
    static std::optional<ThemeConfig> sync(bool force) { return run(ThemeCache::sync(force)); }
    static double storedStamp()
    {
        return CacheStore::shared().stamp(ThemeCache::entryKey);
    }

    static ThemeConfig theme(qint64 moonSize)
    {
        ThemeConfig config;
        config.moonSize = moonSize;
        return config;
    }
    void serveTheme(qint64 moonSize)
    {
        // Each call replaces the answer on this path, so the next request gets the newest theme.
        server.onGet(u"/v1/theme"_s, Answer::json(*Json::encode(theme(moonSize))));
    }
};

} // namespace

TEST_F(ThemeCacheTest, TheThemeIsCachedForFifteenMinutesAndServedOffline)
{
    serveTheme(140);
    EXPECT_EQ(sync(false), theme(140));
    EXPECT_EQ(ThemeCache::cached(), theme(140));
    EXPECT_EQ(storedStamp(), clock.secondsSince1970());
    const double firstStamp = storedStamp();

    serveTheme(150);
    // 899 seconds is one short of the 900-second limit; the next second makes the entry stale.
    clock.advance(899s);
    EXPECT_EQ(sync(false), theme(140)) << "still fresh: the server is not asked";
    EXPECT_EQ(server.count(u"/v1/theme"_s), 1);

    clock.advance(1s);
    EXPECT_EQ(sync(false), theme(150)) << "exactly 900 seconds old: asked again";
    EXPECT_EQ(server.count(u"/v1/theme"_s), 2);
    EXPECT_GT(storedStamp(), firstStamp);

    // Offline from here on: the last theme stays in use, whatever its age.
    server.stop();
    const double lastStamp = storedStamp();
    clock.advance(24h);
    EXPECT_EQ(sync(false), theme(150));
    EXPECT_EQ(sync(true), theme(150));
    EXPECT_EQ(storedStamp(), lastStamp) << "a failed request leaves the stamp alone";

    // Resetting the shared store simulates a restart, so the theme must come back from what was
    // written.
    CacheStore::resetShared();
    EXPECT_EQ(ThemeCache::cached(), theme(150)) << "and it survives a restart";
    EXPECT_EQ(Preferences::standard().keys(), QStringList()) << "outside the settings file";
}

TEST_F(ThemeCacheTest, AForcedSyncAsksEvenOneSecondAfterTheLastStore)
{
    serveTheme(100);
    EXPECT_EQ(sync(false), theme(100));
    serveTheme(101);
    clock.advance(1s);
    EXPECT_EQ(sync(true), theme(101));
    EXPECT_EQ(server.count(u"/v1/theme"_s), 2);
    EXPECT_EQ(ThemeCache::cached(), theme(101));
}

TEST_F(ThemeCacheTest, AFreshStampWithoutAUsableThemeAsksTheServer)
{
    struct Case {
        const char *name;
        std::function<void()> damage;
    };
    // Rewrites the entry with its existing stamp, so only the bytes are damaged and the stamp
    // still counts as fresh.
    const auto storeFresh = [](const QByteArray &bytes) {
        CacheStore::shared().store(ThemeCache::entryKey,
                                   {bytes, CacheStore::shared().stamp(ThemeCache::entryKey)});
    };
    const Case cases[] = {
        {"the theme removed", [] { CacheStore::shared().remove(ThemeCache::entryKey); }},
        {"the theme corrupt", [&] { storeFresh("{\"moon_size\":"); }},
        {"the theme of the wrong type", [&] { storeFresh(R"({"moon_size":"big"})"); }},
        {"the theme's file cut off",
         [] {
             // Flushing puts the entry on disk, so cutting 4 bytes damages the stored file, and
             // the reset makes the store read it back.
             ASSERT_TRUE(CacheStore::shared().flush());
             QFile file(CacheStore::shared().pathOf(ThemeCache::entryKey));
             ASSERT_TRUE(file.resize(file.size() - 4));
             CacheStore::resetShared();
         }},
    };
    for (const Case &c : cases) {
        ThemeCache::store(theme(7));
        c.damage();
        // Clearing the log lets the request count below hold for this case alone.
        server.clearLog();
        serveTheme(8);
        EXPECT_EQ(sync(false), theme(8)) << c.name;
        EXPECT_EQ(server.count(u"/v1/theme"_s), 1) << c.name;
        EXPECT_EQ(ThemeCache::cached(), theme(8)) << c.name;
    }
}

TEST_F(ThemeCacheTest, AnEmptyObjectIsStoredAsAThemeWithNothingSet)
{
    server.onGet(u"/v1/theme"_s, Answer::json("{}"));
    EXPECT_EQ(sync(false), ThemeConfig{});
    EXPECT_EQ(ThemeCache::cached(), ThemeConfig{});
}

TEST_F(ThemeCacheTest, WithNothingStoredAndNoServerThereIsNoTheme)
{
    // Points the server address at one that refuses connections, so every request fails.
    qputenv("SORVANE_ENDPOINT_SERVER", FakeHttpServer::refusingUrl().toEncoded());
    EXPECT_FALSE(sync(false).has_value());
    EXPECT_FALSE(sync(true).has_value());
    EXPECT_FALSE(CacheStore::shared().entry(ThemeCache::entryKey).has_value());
}

TEST_F(ThemeCacheTest, EveryBrokenAnswerEndsInTheStoredThemeWithNothingNewCached)
{
    // The theme and bundle answers are paired by index, since both lists come from brokenAnswers
    // in the same order.
    const auto themeAnswers = brokenAnswers(*Json::encode(theme(99)));
    const auto bundleAnswers = brokenAnswers(Fixtures::read(u"model/bundle_full.json"_s));
    for (qsizetype i = 0; i < themeAnswers.size(); ++i) {
        server.onGet(u"/v1/theme"_s, themeAnswers[i].answer);
        server.onGet(u"/v1/bundle"_s, bundleAnswers[i].answer);

        // With nothing stored, a broken answer must give no theme and leave nothing stored.
        CacheStore::shared().remove(ThemeCache::entryKey);
        EXPECT_FALSE(sync(true).has_value()) << themeAnswers[i].name;
        EXPECT_FALSE(CacheStore::shared().entry(ThemeCache::entryKey).has_value())
            << themeAnswers[i].name;

        // With a theme stored an hour ago, a failed sync returns it and keeps its old stamp.
        ThemeCache::store(theme(5));
        const double stamp = storedStamp();
        clock.advance(1h);
        EXPECT_EQ(sync(false), theme(5)) << themeAnswers[i].name;
        EXPECT_EQ(storedStamp(), stamp) << themeAnswers[i].name;
    }
}

TEST(ThemeCache, TheDefaultsFillEveryField)
{
    const ThemeConfig defaults = ThemeCache::defaults();
    EXPECT_EQ(defaults.moonInClock, true);
    EXPECT_EQ(defaults.sunInClock, true);
    EXPECT_EQ(defaults.moonSize, 120);
    EXPECT_EQ(defaults.sunSize, 120);
    ASSERT_TRUE(defaults.sunImageUrl);
    EXPECT_TRUE(defaults.sunImageUrl->endsWith("/assets/img/latest/latest_256_0193.jpg"));
    EXPECT_TRUE(defaults.sunImageUrl->startsWith("https://"));
}

TEST(ThemeCache, DefaultSunPictureComesFromTheSunServiceAddress)
{
    {
        const ScopedEnv sdo{"SORVANE_ENDPOINT_NASASDO", QByteArray("http://127.0.0.1:9")};
        EXPECT_EQ(ThemeCache::defaults().sunImageUrl,
                  "http://127.0.0.1:9/assets/img/latest/latest_256_0193.jpg")
            << "a replaced service address reaches the default theme too";
    }
    const ScopedEnv builtIn{"SORVANE_ENDPOINT_NASASDO", std::nullopt};
    EXPECT_EQ(ThemeCache::defaults().sunImageUrl,
              "https://sdo.gsfc.nasa.gov/assets/img/latest/latest_256_0193.jpg");
}
