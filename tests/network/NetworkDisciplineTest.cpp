/*
 * Tests NetworkDiscipline's cache entries. Each key maps to an entry in the shared CacheStore
 * holding optional data and a stamp in seconds since 1970. isFresh, canReuse, loadData,
 * loadCodable and stamp read these entries back. The Freshness fixture gives each test a temporary
 * home and a virtual clock. Several tests call CacheStore::resetShared to drop the in-memory
 * store, so entries are read back from their files as a new process would read them. The final
 * tests fix the JSON shape of CachedGeo and CachedAlerts and the contents of the provider and
 * interval tables.
 */
#include "network/NetworkDiscipline.h"
#include "platform/CacheStore.h"
#include "platform/Preferences.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

class Freshness : public ::testing::Test
{
protected:
    // Writes the stamp now minus seconds under the entry key without adding data. A negative value
    // puts the stamp in the future.
    void stampSecondsAgo(const QString &key, double seconds)
    {
        CacheStore::shared().touch(NetworkDiscipline::entryKey(key),
                                   clock.secondsSince1970() - seconds);
    }
    // The file behind an entry, so a test can damage it on disk.
    static QString entryFile(const QString &key)
    {
        return CacheStore::shared().pathOf(NetworkDiscipline::entryKey(key));
    }

    TempHome home;
    VirtualClock clock;
};

} // namespace

// A key that was never stored is stale for any maximum, even 1e12 seconds.
TEST_F(Freshness, AKeyNeverStoredIsStaleAndHasNoData)
{
    for (const double maxAge : {0.0, 1.0, 3600.0, 1e12}) {
        EXPECT_FALSE(NetworkDiscipline::isFresh(u"geo.40.713,-74.006"_s, maxAge)) << maxAge;
    }
    EXPECT_FALSE(NetworkDiscipline::loadData(u"geo.40.713,-74.006"_s).has_value());
    EXPECT_FALSE(NetworkDiscipline::loadCodable<CachedGeo>(u"geo.40.713,-74.006"_s).has_value());
}

// An entry is fresh when now minus stamp is less than maxAge, so an age equal to the maximum is
// stale. A future stamp gives a negative age, which counts as fresh. A zero maximum never counts
// as fresh.
TEST_F(Freshness, TheAgeDecidesStrictlyAgainstTheMaximum)
{
    struct Case {
        const char *name;
        double stampAge; // seconds before now
        double maxAge;
        bool fresh;
    };
    const Case cases[] = {
        {"age equal to the maximum", 3600, 3600, false},
        {"one second younger", 3599, 3600, true},
        {"one second older", 3601, 3600, false},
        {"just stored", 0, 3600, true},
        {"a stamp from the future, the clock was set back", -86400, 3600, true},
        {"a zero maximum age", 0, 0, false},
    };
    for (const Case &c : cases) {
        stampSecondsAgo(u"k"_s, c.stampAge);
        EXPECT_EQ(NetworkDiscipline::isFresh(u"k"_s, c.maxAge), c.fresh) << c.name;
    }
}

// Stamps of 0, -5 and NaN are rejected even against a huge maximum. The last check repeats this
// after reloading from the file.
TEST_F(Freshness, AStampOfZeroNegativeOrNotANumberIsNeverFresh)
{
    CacheStore &store = CacheStore::shared();
    const QString key = NetworkDiscipline::entryKey(u"k"_s);
    store.store(key, {QByteArray("{}"), 0});
    EXPECT_FALSE(NetworkDiscipline::isFresh(u"k"_s, 1e12));
    store.store(key, {QByteArray("{}"), -5});
    EXPECT_FALSE(NetworkDiscipline::isFresh(u"k"_s, 1e12));
    store.store(key, {QByteArray("{}"), std::nan("")});
    EXPECT_FALSE(NetworkDiscipline::isFresh(u"k"_s, 1e12));
    CacheStore::resetShared();
    EXPECT_FALSE(NetworkDiscipline::isFresh(u"k"_s, 1e12)) << "read back from its file";
}

// maxAge multiplies max(hours, 1) by 3600: -3, 0 and 1 all give 3600, and 2 gives 7200. canReuse
// applies the same rule, so with 0 hours an entry is reusable at 3599 s and no longer at 3600 s.
TEST_F(Freshness, HoursBelowOneCountAsOneHour)
{
    const std::pair<qint64, double> cases[]
        = {{-3, 3600}, {0, 3600}, {1, 3600}, {2, 7200}, {12, 43200}, {24, 86400}};
    for (const auto &[hours, seconds] : cases)
        EXPECT_EQ(NetworkDiscipline::maxAge(hours), seconds) << hours;

    NetworkDiscipline::storeData("{}", u"k"_s);
    clock.advance(3599s);
    EXPECT_TRUE(NetworkDiscipline::canReuse(u"k"_s, 0, false));
    clock.advance(1s);
    EXPECT_FALSE(NetworkDiscipline::canReuse(u"k"_s, 0, false)) << "an hour old, with 0 hours";
    EXPECT_FALSE(NetworkDiscipline::canReuse(u"k"_s, -1, false));
    EXPECT_TRUE(NetworkDiscipline::canReuse(u"k"_s, 2, false));
}

// With force set, canReuse is false even for an entry that is just one second old.
TEST_F(Freshness, AForcedRefreshNeverReusesAnEntry)
{
    NetworkDiscipline::storeData("{}", u"k"_s);
    EXPECT_TRUE(NetworkDiscipline::canReuse(u"k"_s, 24, false));
    EXPECT_FALSE(NetworkDiscipline::canReuse(u"k"_s, 24, true));
}

// storeData stamps the entry with the current clock. After flush, the entry lives in its own file
// named after its key with a "net." prefix, and Preferences stays empty.
TEST_F(Freshness, StoredDataIsFreshAtOnceAndSurvivesARestart)
{
    const QByteArray bytes = R"({"items":[{"type":"earthquake","magnitude":5.2}]})";
    NetworkDiscipline::storeData(bytes, u"alerts.us.40.713,-74.006"_s);
    EXPECT_TRUE(NetworkDiscipline::isFresh(u"alerts.us.40.713,-74.006"_s, 3600));
    EXPECT_EQ(NetworkDiscipline::loadData(u"alerts.us.40.713,-74.006"_s), bytes);
    EXPECT_EQ(NetworkDiscipline::stamp(u"alerts.us.40.713,-74.006"_s), clock.secondsSince1970());
    ASSERT_TRUE(CacheStore::shared().flush());
    EXPECT_TRUE(QFile::exists(home.cacheHome() + u"/Sorvane/Entries/net.alerts.us.40.713,-74.006"_s))
        << "each entry is a file of its own among the caches";
    EXPECT_EQ(Preferences::standard().keys(), QStringList()) << "nothing in the settings file";

    // A new process reads the entry back from its file.
    clock.advance(1500ms);
    // After 1.5 s and a reload, the entry is fresh against 1.6 s but not against 1.5 s. The stamp
    // therefore keeps sub-second precision in the file, and the strict comparison still applies.
    CacheStore::resetShared();
    EXPECT_EQ(NetworkDiscipline::loadData(u"alerts.us.40.713,-74.006"_s), bytes);
    EXPECT_TRUE(NetworkDiscipline::isFresh(u"alerts.us.40.713,-74.006"_s, 1.6));
    EXPECT_FALSE(NetworkDiscipline::isFresh(u"alerts.us.40.713,-74.006"_s, 1.5));
    const auto alerts = NetworkDiscipline::loadCodable<CachedAlerts>(u"alerts.us.40.713,-74.006"_s);
    ASSERT_TRUE(alerts.has_value());
    ASSERT_EQ(alerts->items.size(), 1);
    EXPECT_EQ(alerts->items[0].magnitude, 5.2);
}

// Each damage must make the entry read as absent and stale: truncation of the data or the header,
// an empty file, one changed data byte, an extra trailing byte, and plain JSON with no entry
// framing. The reader therefore checks the framing, the length and the content, not just whether
// the file parses.
TEST_F(Freshness, ADamagedOrCutOffEntryReadsAsNeverStored)
{
    const QByteArray bytes = R"({"items":[{"event":"Flood Warning"}]})";
    const struct {
        const char *name;
        std::function<QByteArray(QByteArray)> damage;
    } cases[] = {
        {"cut off in its data", [](QByteArray file) { return file.chopped(5); }},
        {"cut off in its header", [](QByteArray file) { return file.left(20); }},
        {"empty", [](const QByteArray &) { return QByteArray(); }},
        {"a byte of its data changed",
         [](QByteArray file) {
             // Data sits at the end of the file, as the chopped(5) case assumes, so size()-3
             // changes a data byte rather than the header.
             file[file.size() - 3] = 'X';
             return file;
         }},
        {"longer than it says", [](QByteArray file) { return file + "}"; }},
        {"not an entry at all", [](const QByteArray &) { return QByteArray("{\"items\":[]}"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stores the entry again, replacing the file damaged by the previous case.
        NetworkDiscipline::storeData(bytes, u"alerts.k"_s);
        ASSERT_TRUE(CacheStore::shared().flush());
        QFile file(entryFile(u"alerts.k"_s));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        file.close();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.damage(whole));
        file.close();

        CacheStore::resetShared();
        EXPECT_FALSE(NetworkDiscipline::loadData(u"alerts.k"_s).has_value());
        EXPECT_FALSE(NetworkDiscipline::isFresh(u"alerts.k"_s, 1e12));
    }
}

// touch writes a stamp without data, and the stamp survives a reload. Touching an entry that
// already has data keeps the data and moves only the stamp.
TEST_F(Freshness, AStampWithoutDataAnswersFreshnessButHasNoData)
{
    NetworkDiscipline::touch(u"branding.logos"_s);
    EXPECT_TRUE(NetworkDiscipline::isFresh(u"branding.logos"_s, 3600));
    EXPECT_FALSE(NetworkDiscipline::loadData(u"branding.logos"_s).has_value());
    CacheStore::resetShared();
    EXPECT_TRUE(NetworkDiscipline::isFresh(u"branding.logos"_s, 3600));
    EXPECT_FALSE(NetworkDiscipline::loadData(u"branding.logos"_s).has_value());

    // A later stamp keeps the data that is there.
    NetworkDiscipline::storeData("{}", u"geo.k"_s);
    clock.advance(10s);
    NetworkDiscipline::touch(u"geo.k"_s);
    EXPECT_EQ(NetworkDiscipline::loadData(u"geo.k"_s), "{}");
    EXPECT_EQ(NetworkDiscipline::stamp(u"geo.k"_s), clock.secondsSince1970());
}

// Keys that differ only in case are separate entries.
TEST_F(Freshness, KeysAreTakenVerbatimAndCaseSensitive)
{
    NetworkDiscipline::storeData("a", u"prayers.ISNA.a1.2026-03-14.40.713,-74.006"_s);
    NetworkDiscipline::storeData("b", u"prayers.isna.a1.2026-03-14.40.713,-74.006"_s);
    EXPECT_EQ(NetworkDiscipline::loadData(u"prayers.ISNA.a1.2026-03-14.40.713,-74.006"_s), "a");
    EXPECT_EQ(NetworkDiscipline::loadData(u"prayers.isna.a1.2026-03-14.40.713,-74.006"_s), "b");
}

// CachedAlerts decodes only when "items" is an array. A missing key, null, an object or non-JSON
// gives nullopt. An empty array gives zero items, and objects without fields still count as items.
TEST_F(Freshness, CachedAlertsNeedTheirItemsKey)
{
    struct Case {
        QByteArray stored;
        std::optional<qsizetype> items;
    };
    const Case cases[] = {
        {R"({})", std::nullopt},
        {R"({"items":null})", std::nullopt},
        {R"({"items":{}})", std::nullopt},
        {R"({"items":[]})", 0},
        {R"({"items":[{}, {"event":"Flood Warning"}]})", 2},
        {R"(<html>)", std::nullopt},
    };
    for (const Case &c : cases) {
        NetworkDiscipline::storeData(c.stored, u"alerts.k"_s);
        const auto alerts = NetworkDiscipline::loadCodable<CachedAlerts>(u"alerts.k"_s);
        EXPECT_EQ(alerts.has_value(), c.items.has_value()) << c.stored.constData();
        if (alerts && c.items) {
            EXPECT_EQ(alerts->items.size(), *c.items) << c.stored.constData();
        }
    }
}

// Absent place names are omitted from the JSON rather than written as null. QJsonObject::keys()
// returns sorted keys, which fixes the expected order.
TEST(CachedGeo, AbsentPlaceNamesAreLeftOutOfItsJson)
{
    const CachedGeo bare{.tzOffsetHours = -5, .streetViewOK = true};
    const auto bytes = Json::encode(bare);
    ASSERT_TRUE(bytes.has_value());
    const QJsonObject object = QJsonDocument::fromJson(*bytes).object();
    EXPECT_EQ(object.keys(), (QStringList{u"streetViewOK"_s, u"tzOffsetHours"_s}));

    const CachedGeo full{.city = u"New York"_s,
                         .country = u"US"_s,
                         .admin1 = u"New York"_s,
                         .tzOffsetHours = -4.5,
                         .streetViewOK = false};
    EXPECT_EQ(Json::decode<CachedGeo>(*Json::encode(full)), full);
    // A null city decodes as absent, while a missing tzOffsetHours makes decoding fail.
    EXPECT_EQ(Json::decode<CachedGeo>(R"({"city":null,"tzOffsetHours":1,"streetViewOK":true})"),
              (CachedGeo{.tzOffsetHours = 1, .streetViewOK = true}));
    EXPECT_FALSE(Json::decode<CachedGeo>(R"({"city":"Oslo","streetViewOK":true})").has_value())
        << "the offset is required";
}

// The table is fixed: five rows in this order. Only the automatic first row has no models value.
TEST(NetworkDisciplineTables, WeatherProvidersAreTheFiveFixedRowsInOrder)
{
    const auto &rows = NetworkDiscipline::weatherProviders();
    ASSERT_EQ(rows.size(), 5);
    const QStringList ids{u"openmeteo"_s, u"openmeteo_best"_s, u"openmeteo_gfs"_s,
                          u"openmeteo_ecmwf"_s, u"openmeteo_icon"_s};
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].id, ids[i]);
    EXPECT_EQ(rows[0].title, u"Open-Meteo (auto best)"_s);
    EXPECT_FALSE(rows[0].models.has_value()) << "the automatic source sends no models";
    EXPECT_EQ(rows[3].title, u"Open-Meteo ECMWF"_s);
    EXPECT_EQ(rows[3].models, u"ecmwf_ifs025"_s);
    EXPECT_EQ(rows[4].models, u"icon_seamless"_s);
}

// Eight interval rows in ascending hours, each label matching its hours.
TEST(NetworkDisciplineTables, IntervalChoicesAreTheEightFixedRowsInOrder)
{
    const auto &rows = NetworkDiscipline::intervalChoices();
    ASSERT_EQ(rows.size(), 8);
    QList<int> hours;
    for (const auto &row : rows)
        hours.append(row.hours);
    EXPECT_EQ(hours, (QList<int>{1, 2, 3, 4, 6, 8, 12, 24}));
    EXPECT_EQ(rows[0].label, u"Every 1 hour"_s);
    EXPECT_EQ(rows[1].label, u"Every 2 hours"_s);
    EXPECT_EQ(rows[6].label, QString::fromUtf8("Every 12 hours (≈2×/day)"));
    EXPECT_EQ(rows[7].label, u"Once a day"_s);
}
