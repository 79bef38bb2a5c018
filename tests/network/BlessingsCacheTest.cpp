/*
 * Checks how a blessings set is decoded from JSON, the built-in three-card set, card ordering, and
 * the disk cache that syncs with the fake server's /v1/blessings path. The helpers below build a
 * one-card set, serve it, write it straight into the cache file or read that file back. Each cache
 * test arranges disk and server state, runs one sync, and then compares both the returned set and
 * what was left on disk. That comparison separates "returned but not stored" from "stored".
 */
#include "network/BlessingsCache.h"
#include "support/Fixtures.h"
#include "support/ScopedEnvironment.h"

#include "DiskCacheFixture.h"

#include <QFile>
#include <QJsonDocument>

using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;

namespace {

// Returns nullopt when the JSON is rejected as a whole, which is how the tests below tell a
// refused body from an accepted one.
std::optional<BlessingsConfig> decode(const QByteArray &json)
{
    return Json::decode<BlessingsConfig>(json);
}

// Only version, stamp and the English text vary, so two sets from this helper compare equal
// exactly when those three match. The transliteration stays empty, which the encoding test relies
// on to see empty texts dropped.
BlessingsConfig set(qint64 version, const QString &updatedAt, const QString &english)
{
    BlessingsConfig config;
    config.version = version;
    config.updatedAt = updatedAt;
    config.cards = {{.id = u"alhamdulillah"_s, .arabic = u"الحمد لله"_s, .english = english}};
    return config;
}

class BlessingsCacheTest : public DiskCacheFixture
{
protected:
    // Each call re-registers the GET answer, and the multi-step test below relies on the latest
    // answer being the one served.
    void serve(const QByteArray &body, int status = 200)
    {
        server.onGet(u"/v1/blessings"_s, Answer::json(body, status));
    }
    void serve(const BlessingsConfig &config) { serve(*Json::encode(config)); }
    // Writes the cache file directly, without a sync, to stand for a set kept from an earlier run.
    static void store(const BlessingsConfig &config)
    {
        QFile file(BlessingsCache::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*Json::encode(config));
    }
    // Yields nullopt both when the file is missing and when its contents no longer decode, so a
    // corrupt file and no file look alike here.
    static std::optional<BlessingsConfig> onDisk()
    {
        QFile file(BlessingsCache::filePath());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return decode(file.readAll());
    }
    static BlessingsConfig sync(bool force) { return run(BlessingsCache::sync(force)); }
};

} // namespace

TEST(Blessings, TheBuiltInSetHasItsThreeCardsInOrder)
{
    const BlessingsConfig &defaults = BlessingsConfig::defaults();
    EXPECT_EQ(defaults.version, 1);
    EXPECT_TRUE(defaults.updatedAt.isEmpty());
    EXPECT_TRUE(defaults.appEnabled);
    EXPECT_TRUE(defaults.websiteEnabled);
    ASSERT_EQ(defaults.cards.size(), 3);
    EXPECT_EQ(defaults.cards[0], (BlessingsCard{.id = u"alhamdulillah"_s,
                                                .arabic = u"الحمد لله"_s,
                                                .transliteration = u"Alhamdulillah"_s,
                                                .english = u"All praise is due to Allah"_s}));
    EXPECT_EQ(defaults.cards[1], (BlessingsCard{.id = u"mashallah"_s,
                                                .arabic = u"ما شاء الله"_s,
                                                .transliteration = u"Mashallah"_s,
                                                .english = u"What Allah has willed"_s}));
    EXPECT_EQ(defaults.cards[2],
              (BlessingsCard{.id = u"fi_sabilillah"_s,
                             .arabic = u"في سبيل الله"_s,
                             .transliteration = u"Fi sabilillah"_s,
                             .english = u"For the sake of Allah"_s,
                             .authorDuaArabic = u"جزاهم الله خيراً"_s,
                             .authorDuaEnglish = u"May Allah reward the author"_s}));
    // With the built-in set, ordering changes nothing, so its three cards are already in the fixed
    // order.
    EXPECT_EQ(defaults.orderedCards(), defaults.cards);
}

TEST(Blessings, TheVersionIsANumberOrDecimalTextAndOtherwiseOne)
{
    struct Case {
        const char *json;
        qint64 version;
    };
    // Only a JSON integer, or text made of an optional sign and ASCII digits that fits in qint64,
    // is accepted. Anything else becomes 1: "9223372036854775808" is one past the qint64 maximum,
    // 3.5 is not whole, " 3" has a leading space, and "٣" is a non-ASCII digit.
    const Case cases[] = {
        {R"({"version":3})", 3},
        {R"({"version":"3"})", 3},
        {R"({"version":"+7"})", 7},
        {R"({"version":"-2"})", -2},
        {R"({"version":"9223372036854775807"})", 9223372036854775807},
        {R"({"version":"9223372036854775808"})", 1},
        {R"({"version":"3a"})", 1},
        {R"({"version":" 3"})", 1},
        {R"({"version":"٣"})", 1},
        {R"({"version":""})", 1},
        {R"({"version":"+"})", 1},
        {R"({"version":null})", 1},
        {R"({})", 1},
        {R"({"version":3.5})", 1},
        {R"({"version":true})", 1},
    };
    for (const Case &c : cases) {
        const auto config = decode(c.json);
        // A bad version never fails the set, unlike the wrongly typed fields in the next test.
        ASSERT_TRUE(config.has_value()) << c.json;
        EXPECT_EQ(config->version, c.version) << c.json;
    }
}

TEST(Blessings, AValueOfTheWrongKindFailsTheWholeSet)
{
    // Each entry has one field of the wrong JSON kind, or is not an object at all. Any one of
    // these throws out the whole set rather than just that field.
    const char *broken[] = {
        R"({"updated_at":20250401})",
        R"({"app_enabled":"false"})",
        R"({"website_enabled":0})",
        R"({"cards":{"id":"mashallah"}})",
        R"({"cards":[{"arabic":"ما شاء الله"}]})",
        R"({"cards":[{"id":null}]})",
        R"({"cards":[{"id":7}]})",
        R"({"cards":[{"id":"mashallah","english":["What"]}]})",
        R"({"cards":[{"id":"mashallah"}, "mashallah"]})",
        R"(["not an object"])",
    };
    for (const char *json : broken)
        EXPECT_FALSE(decode(json).has_value()) << json;

    // Null is read as absent, so app_enabled keeps its default of true and the card's Arabic text
    // stays empty.
    const auto nulls = decode(
        R"({"updated_at":null,"app_enabled":null,"cards":[{"id":"mashallah","arabic":null}]})");
    ASSERT_TRUE(nulls.has_value()) << "null reads as absent";
    EXPECT_TRUE(nulls->appEnabled);
    EXPECT_TRUE(nulls->updatedAt.isEmpty());
    EXPECT_EQ(nulls->cards, (QList<BlessingsCard>{{.id = u"mashallah"_s}}));
}

TEST(Blessings, EncodingLeavesEmptyTextsOutAndReadsBackTheSame)
{
    // Empty texts are left out when writing: with no stamp, "updated_at" is missing, and the card
    // has no transliteration or author-dua keys. QJsonObject lists keys sorted, hence the order in
    // the expected list.
    BlessingsConfig config = set(4, QString(), u"All praise"_s);
    config.appEnabled = false;
    const QJsonObject object = *config.toJson();
    EXPECT_FALSE(object.contains(u"updated_at"_s));
    const QJsonObject card = object.value(u"cards"_s).toArray().at(0).toObject();
    EXPECT_EQ(card.keys(), (QStringList{u"arabic"_s, u"english"_s, u"id"_s}));
    // Leaving empty fields out must not change the set once it is read back, with or without a
    // stamp.
    EXPECT_EQ(decode(*Json::encode(config)), config);

    config.updatedAt = u"2025-04-01T10:00:00Z"_s;
    EXPECT_EQ(decode(*Json::encode(config)), config);
}

// Ordering walks the fixed id order and takes the first card found for each id. It drops ids
// outside that order. Here the input mashallah(first), our_own, alhamdulillah, mashallah(second)
// gives alhamdulillah, then mashallah with "first".
TEST(Blessings, OrderedCardsFollowTheFixedOrderAndTheFirstOfEachId)
{
    BlessingsConfig config;
    config.cards = {{.id = u"mashallah"_s, .english = u"first"_s},
                    {.id = u"our_own"_s},
                    {.id = u"alhamdulillah"_s},
                    {.id = u"mashallah"_s, .english = u"second"_s}};
    const QList<BlessingsCard> ordered = config.orderedCards();
    ASSERT_EQ(ordered.size(), 2);
    EXPECT_EQ(ordered[0].id, u"alhamdulillah"_s);
    EXPECT_EQ(ordered[1].id, u"mashallah"_s);
    EXPECT_EQ(ordered[1].english, u"first"_s);
    // Looking up a single card by id also returns the first duplicate, and gives nullopt for an id
    // with no card.
    EXPECT_EQ(config.card(u"mashallah"_s)->english, u"first"_s);
    EXPECT_FALSE(config.card(u"fi_sabilillah"_s).has_value());
}

// Without a server, both a plain and a forced sync return the built-in set without writing it. So
// the built-in set never ends up on disk.
TEST_F(BlessingsCacheTest, OfflineWithNothingStoredTheBuiltInSetIsUsedAndNothingWritten)
{
    server.stop();
    EXPECT_EQ(sync(false), BlessingsConfig::defaults());
    EXPECT_EQ(sync(true), BlessingsConfig::defaults());
    EXPECT_FALSE(QFile::exists(BlessingsCache::filePath()));
    EXPECT_EQ(BlessingsCache::loadCached(), BlessingsConfig::defaults());
}

// When offline, even a forced sync falls back to the stored set rather than the built-in one.
TEST_F(BlessingsCacheTest, OfflineTheStoredSetIsServed)
{
    store(set(5, u"stamp"_s, u"stored"_s));
    server.stop();
    EXPECT_EQ(sync(true), set(5, u"stamp"_s, u"stored"_s));
    EXPECT_EQ(BlessingsCache::loadCached(), set(5, u"stamp"_s, u"stored"_s));
}

// Four steps run against one file. The first stores the set because the disk is empty. In the
// second, the same version with a non-empty stored stamp keeps the file unless forced. In the
// third, an unstamped file is always replaced. In the fourth, a new version is stored even with no
// cards.
TEST_F(BlessingsCacheTest, TheServersSetIsStoredUnlessItsVersionIsTheStampedOneOnDisk)
{
    serve(set(1, QString(), u"first"_s));
    EXPECT_EQ(sync(false), set(1, QString(), u"first"_s)) << "nothing on disk yet";
    EXPECT_EQ(onDisk(), set(1, QString(), u"first"_s));

    store(set(3, u"stamp"_s, u"stored"_s));
    serve(set(3, u"stamp-2"_s, u"changed"_s));
    // The server's set has a different stamp and text, yet version 3 matches a stamped file, so
    // the disk copy wins.
    EXPECT_EQ(sync(false), set(3, u"stamp"_s, u"stored"_s)) << "same version, stamped file";
    EXPECT_EQ(onDisk(), set(3, u"stamp"_s, u"stored"_s));
    EXPECT_EQ(sync(true), set(3, u"stamp-2"_s, u"changed"_s)) << "forced";
    EXPECT_EQ(onDisk(), set(3, u"stamp-2"_s, u"changed"_s));

    store(set(3, QString(), u"unstamped"_s));
    serve(set(3, QString(), u"server"_s));
    EXPECT_EQ(sync(false), set(3, QString(), u"server"_s)) << "a file without a stamp is replaced";
    EXPECT_EQ(onDisk(), set(3, QString(), u"server"_s));

    serve(R"({"version":"4","updated_at":"s4"})");
    // Text "4" is read as version 4, and the card-less set is written as is.
    EXPECT_TRUE(sync(false).cards.isEmpty()) << "another version without cards is stored";
    EXPECT_EQ(onDisk()->version, 4);
    // Reading the cache swaps an empty card list for the built-in set, even though sync returned
    // it empty.
    EXPECT_EQ(BlessingsCache::loadCached(), BlessingsConfig::defaults())
        << "but readers fall back to the built-in cards";
    // Five syncs ran and each one asked the server, including those that kept the file. The
    // version is compared only after fetching.
    EXPECT_EQ(server.count(u"/v1/blessings"_s), 5);
}

TEST_F(BlessingsCacheTest, ABodyThatIsNoSetLeavesTheStoredOne)
{
    const BlessingsConfig stored = set(2, u"stamp"_s, u"stored"_s);
    struct Case {
        const char *name;
        Answer answer;
    };
    // Each body here fails to decode as a set: HTML, a wrongly typed field, truncated JSON, or
    // nothing at all. A forced sync must then return and keep the stored set.
    const Case cases[] = {
        {"an HTML error page", Answer::html(Fixtures::read(u"network/error_page.html"_s), 502)},
        {"a captive portal", Answer::html(Fixtures::read(u"network/captive_portal.html"_s))},
        {"app_enabled as text", Answer::json(R"({"version":9,"app_enabled":"no"})")},
        {"truncated JSON", Answer::json(R"({"version":9,"cards":[)")},
        {"an empty body", Answer::json("")},
    };
    for (const Case &c : cases) {
        // The file is stored again before each case, so every case starts from the same disk
        // state.
        store(stored);
        server.onGet(u"/v1/blessings"_s, c.answer);
        EXPECT_EQ(sync(true), stored) << c.name;
        EXPECT_EQ(onDisk(), stored) << c.name;
    }
}

TEST_F(BlessingsCacheTest, TheStatusDoesNotMatterOnlyTheBody)
{
    // A valid body under 404 is taken as the new set, because the status code is not checked.
    serve(*Json::encode(set(6, u"s"_s, u"from a 404"_s)), 404);
    EXPECT_EQ(sync(false), set(6, u"s"_s, u"from a 404"_s));
}

TEST_F(BlessingsCacheTest, ACorruptFileReadsAsTheBuiltInSetAndTheNextSyncRepairsIt)
{
    {
        QFile file(BlessingsCache::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The write stops inside a string, so the file cannot be decoded.
        file.write(R"({"version":3,"updated_at":"s","cards":[{"id":"alham)");
    }
    EXPECT_EQ(BlessingsCache::loadCached(), BlessingsConfig::defaults());
    serve(set(1, u"s"_s, u"repaired"_s));
    // The unreadable file gives no version to compare, so version 1 from the server replaces it
    // even though 1 is lower than the 3 in the file.
    EXPECT_EQ(sync(false), set(1, u"s"_s, u"repaired"_s));
    EXPECT_EQ(BlessingsCache::loadCached(), set(1, u"s"_s, u"repaired"_s));
}

TEST_F(BlessingsCacheTest, WithoutAServerNothingIsAskedAndTheStoredSetIsUsed)
{
    // With the server address set to empty, a forced sync makes no request and returns the stored
    // set.
    const ScopedEnv noServer("SORVANE_ENDPOINT_SERVER", QByteArray());
    store(set(8, u"s"_s, u"stored"_s));
    EXPECT_EQ(sync(true), set(8, u"s"_s, u"stored"_s));
    EXPECT_EQ(server.count(u"/v1/blessings"_s), 0);
}
