// What the settings file holds: the user's settings and identity, never a
// cache, never keys the clock does not know.

#include "SettingsTestHome.h"

#include "local/LocalHijri.h"
#include "network/BundleCache.h"
#include "network/GoogleMapsClient.h"
#include "local/HijriAuthority.h"
#include "network/NasaSunImage.h"
#include "network/NetworkDiscipline.h"
#include "network/ThemeCache.h"
#include "platform/CacheStore.h"
#include "settings/SettingsFile.h"
#include "support/Fixtures.h"
#include "tools/Tasbih.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file reads as holding nothing.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What an earlier build kept in the settings file besides the settings.
void storeEarlierCaches(Preferences &prefs, const QByteArray &bundle)
{
    // Every key here should match SettingsFile::isLegacyCacheKey: the bundle and its place,
    // geocode and logo network caches, the theme, the Hijri authority answer, the sun image day
    // and the seen emergency ids, several of them scoped to DEVICE-A.
    prefs.setData(u"cachedBundle.DEVICE-A"_s, bundle);
    prefs.setDouble(u"cachedBundleLat.DEVICE-A"_s, 24.4672);
    prefs.setDouble(u"cachedBundleLon.DEVICE-A"_s, 39.6112);
    prefs.setData(u"netCache.v1.data.geo.24.467,39.611"_s, R"({"tzOffsetHours":3,"streetViewOK":true})");
    prefs.setDouble(u"netCache.v1.ts.geo.24.467,39.611"_s, 1773504000.5);
    // A time stamp with no data, which after the move keeps its stamp while loadData finds
    // nothing.
    prefs.setDouble(u"netCache.v1.ts.branding.logos"_s, 1773500000);
    prefs.setData(u"adminTheme.v1"_s, R"({"moon_size":140})");
    prefs.setDouble(u"adminTheme.v1.ts"_s, 1773400000);
    prefs.setInteger(u"hijri.authority.dayOffset"_s, -1);
    prefs.setDouble(u"hijri.authority.syncedAt"_s, 1773300000);
    prefs.setString(u"hijri.authority.anchorGregorian"_s, u"2026-03-14"_s);
    prefs.setString(u"hijri.authority.hijriYMD"_s, u"1447-09-24"_s);
    prefs.setString(u"hijri.authority.source"_s, u"ummalqura"_s);
    prefs.setString(u"nasaSun.cachedDay"_s, u"20260314"_s);
    prefs.setData(u"seenEmergencyIds.DEVICE-A"_s, R"(["nws.1","usgs.2"])");
}

} // namespace

TEST(SettingsFile, AnEarlierBuildsCachesMoveOutOfTheSettingsFileWithNothingLost)
{
    SettingsHome home;
    // Marked before anything is stored, so the construction below migrates these values instead of
    // treating the file as one from another build.
    home.markCleanupDone();
    Preferences &prefs = home.prefs();
    prefs.setString(u"deviceId"_s, u"DEVICE-A"_s);
    prefs.setString(scopedKey(u"DEVICE-A"_s, u"method"_s), u"Karachi"_s);
    prefs.setString(GoogleMapsClient::apiKeyPreference(), u"AIza-kept"_s);
    const QByteArray bundle = Fixtures::read(u"model/bundle_full.json"_s);
    storeEarlierCaches(prefs, bundle);
    // Flushes the writer and rereads, so the caches sit on disk as an earlier build would have
    // left them.
    home.restart();

    // Constructing the settings is what moves the caches, and the method read back shows that the
    // user's own setting survived the move.
    AppSettings settings(testHost(), keptIdentity());
    EXPECT_EQ(settings.method(), u"Karachi"_s);

    // Nothing of them is left in the file, on disk as in memory.
    home.restart();
    // Checked through the reloaded keys and again in the raw file bytes, so a key removed only in
    // memory would still fail.
    for (const QString &key : home.prefs().keys())
        EXPECT_FALSE(SettingsFile::isLegacyCacheKey(key)) << qPrintable(key);
    const QByteArray onDisk = fileBytes(Preferences::standardPath());
    // "hijri" covers every hijri.authority key, and "seen" covers seenEmergencyIds.
    for (const char *word : {"cachedBundle", "netCache", "adminTheme", "hijri", "nasaSun", "seen"})
        EXPECT_FALSE(onDisk.contains(word)) << word;
    // The API key is stored beside the caches and must not be taken for one.
    EXPECT_EQ(home.prefs().string(GoogleMapsClient::apiKeyPreference()), u"AIza-kept"_s);

    // Every value is where the clock now looks for it, with its time stamp.
    EXPECT_EQ(BundleCache::bundle(u"DEVICE-A"_s), bundle);
    EXPECT_EQ(BundleCache::place(u"DEVICE-A"_s), (BundleCache::Place{24.4672, 39.6112}));
    // The geocode JSON comes back decoded into its typed form with its values intact: an offset of
    // 3 hours and street view true.
    EXPECT_EQ(NetworkDiscipline::loadCodable<CachedGeo>(u"geo.24.467,39.611"_s),
              (CachedGeo{.tzOffsetHours = 3, .streetViewOK = true}));
    EXPECT_EQ(NetworkDiscipline::stamp(u"geo.24.467,39.611"_s), 1773504000.5);
    EXPECT_EQ(NetworkDiscipline::stamp(u"branding.logos"_s), 1773500000);
    EXPECT_FALSE(NetworkDiscipline::loadData(u"branding.logos"_s).has_value());
    EXPECT_EQ(ThemeCache::cached()->moonSize, 140);
    EXPECT_EQ(CacheStore::shared().stamp(ThemeCache::entryKey), 1773400000);
    EXPECT_EQ(HijriAuthority::storedOffset(), -1);
    EXPECT_EQ(HijriAuthority::syncedAt(), 1773300000);
    // The Hijri answer is stored as a single entry, and only its date text is checked.
    EXPECT_TRUE(CacheStore::shared().data(HijriAuthority::answerKey)->contains("1447-09-24"));
    EXPECT_EQ(CacheStore::shared().data(NasaSunImage::cachedDayKey), "20260314");
    EXPECT_EQ(CacheStore::shared().data(u"seenEmergencyIds.DEVICE-A"_s), R"(["nws.1","usgs.2"])");
}

TEST(SettingsFile, KeysTheClockDoesNotKnowAreNotCarriedForward)
{
    SettingsHome home;
    {
        // An earlier file with the user's settings among many keys of no one's.
        QFile file(Preferences::standardPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\n");
        // 20000 lines of about 45 bytes each make a file of roughly 900 KB, far above the
        // 8000-byte bound checked later.
        for (int i = 0; i < 20000; ++i)
            file.write("junk.key" + QByteArray::number(i) + "=" + QByteArray(30, 'x') + "\n");
        file.write("config.googleMapsApiKey=AIza-kept\n"
                   "deviceId=DEVICE-A\n"
                   "profile.DEVICE-A.method=Karachi\n"
                   "profile.DEVICE-A.asr=2\n"
                   "sorvane.tasbih.count=99\n");
    }
    home.restart();
    home.markCleanupDone();
    // Shows the junk really loaded, so the drop checked later is the settings' doing.
    ASSERT_GT(home.prefs().keys().size(), 20000);

    AppSettings settings(testHost(), keptIdentity());
    // A fresh write, which must survive next to the carried-forward keys.
    settings.setNotifyMode(u"beep"_s);

    home.restart();
    const QStringList kept = home.prefs().keys();
    // Fewer than 100 keys and under 8000 bytes remain, yet the API key and the tasbih count, which
    // sit outside any profile scope, are still kept.
    EXPECT_LT(kept.size(), 100);
    for (const QString &key : kept)
        EXPECT_TRUE(SettingsFile::isKnownKey(key)) << qPrintable(key);
    home.prefs().sync();
    EXPECT_LT(QFileInfo(Preferences::standardPath()).size(), 8000);
    EXPECT_EQ(home.prefs().string(GoogleMapsClient::apiKeyPreference()), u"AIza-kept"_s);
    EXPECT_EQ(home.prefs().integer(Tasbih::countKey), 99);
    AppSettings again(testHost(), keptIdentity());
    EXPECT_EQ(again.method(), u"Karachi"_s);
    EXPECT_EQ(again.asr(), 2);
    EXPECT_EQ(again.notifyMode(), u"beep"_s);
}

TEST(SettingsFile, EverythingTheClockStoresInTheSettingsFileIsKeptByTheNextStart)
{
    SettingsHome home;
    auto settings = std::make_unique<AppSettings>(testHost(), keptIdentity());
    // Every setting written with a value of its own.
    const QMetaObject *meta = settings->metaObject();
    // Starting at propertyOffset skips the base class's properties, so only the properties
    // AppSettings declares itself are written.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isWritable())
            continue;
        QVariant value;
        switch (property.typeId()) {
        case QMetaType::QString:
            value = QString::fromLatin1(property.name()) + u"-set"_s;
            break;
        case QMetaType::Int:
            value = 7;
            break;
        case QMetaType::Bool:
            // Each boolean is flipped from its current value, so it ends up different from its
            // default.
            value = !property.read(settings.get()).toBool();
            break;
        case QMetaType::Double:
            value = 12.5;
            break;
        default:
            // Any other property type fails the test, so a setting of a new type has to be given a
            // value here.
            FAIL() << "a setting of an unexpected type: " << property.name();
        }
        ASSERT_TRUE(property.write(settings.get(), value)) << property.name();
    }
    home.prefs().setString(GoogleMapsClient::apiKeyPreference(), u"AIza-kept"_s);
    Tasbih::store(33);
    // The keys are listed while this settings object still exists, before it is destroyed and the
    // process restarts.
    const QStringList written = home.prefs().keys();
    settings.reset();

    home.restart();
    AppSettings next(testHost(), keptIdentity());
    // One more write after the restart, so the settings rewrite the file before the kept keys are
    // compared.
    next.setQuranResumeAyah(8);
    home.restart();
    const QStringList kept = home.prefs().keys();
    for (const QString &key : written)
        EXPECT_TRUE(kept.contains(key)) << qPrintable(key) << " was dropped";
    // Each setting name counts as known under a profile scope for any device id.
    for (const QString &name : AppSettings::settingNames())
        EXPECT_TRUE(SettingsFile::isKnownKey(scopedKey(u"ANY-DEVICE"_s, name))) << qPrintable(name);
}
