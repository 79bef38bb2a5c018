#include "network/ThemeCache.h"
#include "platform/Preferences.h"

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
        return Preferences::standard().doubleValue(u"adminTheme.v1.ts"_s);
    }

    static ThemeConfig theme(qint64 moonSize)
    {
        ThemeConfig config;
        config.moonSize = moonSize;
        return config;
    }
    void serveTheme(qint64 moonSize)
    {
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

    Preferences::resetStandard();
    EXPECT_EQ(ThemeCache::cached(), theme(150)) << "and it survives a restart";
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
    const Case cases[] = {
        {"the theme removed", [] { Preferences::standard().remove(u"adminTheme.v1"_s); }},
        {"the theme corrupt",
         [] { Preferences::standard().setData(u"adminTheme.v1"_s, "{\"moon_size\":"); }},
        {"the theme of the wrong type",
         [] { Preferences::standard().setData(u"adminTheme.v1"_s, R"({"moon_size":"big"})"); }},
        {"the theme stored as text",
         [] { Preferences::standard().setString(u"adminTheme.v1"_s, u"{}"_s); }},
    };
    for (const Case &c : cases) {
        ThemeCache::store(theme(7));
        c.damage();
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
    qputenv("SORVANE_ENDPOINT_SERVER", FakeHttpServer::refusingUrl().toEncoded());
    EXPECT_FALSE(sync(false).has_value());
    EXPECT_FALSE(sync(true).has_value());
    EXPECT_FALSE(Preferences::standard().contains(u"adminTheme.v1"_s));
    EXPECT_FALSE(Preferences::standard().contains(u"adminTheme.v1.ts"_s));
}

TEST_F(ThemeCacheTest, EveryBrokenAnswerEndsInTheStoredThemeWithNothingNewCached)
{
    const auto themeAnswers = brokenAnswers(*Json::encode(theme(99)));
    const auto bundleAnswers = brokenAnswers(Fixtures::read(u"model/bundle_full.json"_s));
    for (qsizetype i = 0; i < themeAnswers.size(); ++i) {
        server.onGet(u"/v1/theme"_s, themeAnswers[i].answer);
        server.onGet(u"/v1/bundle"_s, bundleAnswers[i].answer);

        Preferences::standard().remove(u"adminTheme.v1"_s);
        Preferences::standard().remove(u"adminTheme.v1.ts"_s);
        EXPECT_FALSE(sync(true).has_value()) << themeAnswers[i].name;
        EXPECT_FALSE(Preferences::standard().contains(u"adminTheme.v1"_s)) << themeAnswers[i].name;
        EXPECT_FALSE(Preferences::standard().contains(u"adminTheme.v1.ts"_s))
            << themeAnswers[i].name;

        ThemeCache::store(theme(5));
        const double stamp = storedStamp();
        clock.advance(1h);
        EXPECT_EQ(sync(false), theme(5)) << themeAnswers[i].name;
        EXPECT_EQ(storedStamp(), stamp) << themeAnswers[i].name;
    }
}
