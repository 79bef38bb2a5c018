/*
 * Tests InstallCleanup, which runs before settings load. When the recorded build number or server
 * host differs from the current one, it wipes non-durable preferences, support files and caches
 * but keeps identifiers, place, consent, display name and recordings. EarlierBuild seeds a home
 * shaped like a previous build's, with two device scopes, files and an unrelated keychain item,
 * then restarts so the next load reads everything from disk. WatchingKeychain snapshots the
 * preferences file at every keychain write, to show durable keys stay on disk while a slow keyring
 * call is in progress. Further cases cover lost markers, symbolic links, durable-key matching and
 * leftover .part files.
 */
#include "SettingsTestHome.h"

#include "local/LocalHijri.h"
#include "local/HijriAuthority.h"
#include "platform/CacheStore.h"
#include "platform/KeychainStore.h"
#include "platform/Preferences.h"
#include "settings/AppSettings.h"
#include "settings/InstallCleanup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Creates parent folders first. A failed ASSERT here returns from this helper only, not from the
// calling test.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A missing or unreadable file reads as an empty array, so comparisons against content fail
// instead of throwing.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A clock of an earlier build: two device scopes with settings, caches and
// the user's own recordings on disk.
struct EarlierBuild {
    // support and caches are the app's own subfolders under the test's data and cache homes.
    explicit EarlierBuild(const SettingsHome &home)
        : support(home.dataHome() + "/Sorvane")
        , caches(home.cacheHome() + "/Sorvane")
    {
        Preferences &prefs = home.prefs();
        // Only the build marker differs from the current values; the host marker matches, so a
        // wipe is due because of the build alone.
        prefs.setString("sorvane.lastLocalWipeBuild", "earlier-build");
        prefs.setString("sorvane.lastLocalWipeServerHost", InstallCleanup::currentServerHost());
        prefs.setString("deviceId", "DEVICE-A");
        // Both scopes get the same durable and non-durable settings, so the tests can check the
        // wipe treats every scope alike.
        for (const QString id : {"DEVICE-A", "DEVICE-B"}) {
            prefs.setString(scopedKey(id, "method"), "Makkah");
            prefs.setString(scopedKey(id, "notifyMode"), "beep");
            prefs.setBool(scopedKey(id, "useManualLocation"), true);
            prefs.setString(scopedKey(id, "manualCity"), "12 King Street, Leeds");
            prefs.setString(scopedKey(id, "manualPlaceId"), "place-" + id);
            prefs.setDouble(scopedKey(id, "manualLat"), 53.7997);
            prefs.setDouble(scopedKey(id, "manualLon"), -1.5492);
            prefs.setDouble(scopedKey(id, "manualTzOffsetHours"), 0.0);
            prefs.setDouble(scopedKey(id, "lastKnownLat"), 53.8);
            prefs.setDouble(scopedKey(id, "lastKnownLon"), -1.55);
            prefs.setBool(scopedKey(id, "acceptedPrivacy"), true);
            prefs.setString(scopedKey(id, "displayName"), "Amina at " + id);
        }
        // Only DEVICE-A has a clock identifier; any clock identifier in DEVICE-B would come from
        // the cleanup itself.
        prefs.setString(scopedKey("DEVICE-A", "clockId"), "clk-aaaa1111");
        // Cache-style keys that the wipe is expected to remove.
        prefs.setString("cachedBundle.DEVICE-A", "{}");
        prefs.setDouble("netCache.v1.ts.weather.x", 1.7e9);
        prefs.setInteger("hijri.authority.dayOffset", 1);

        writeFile(support + "/AdhanAudio/fajr.mp3", QByteArray(4000, 'f'));
        writeFile(support + "/AdhanAudio/regular.mp3", QByteArray(5000, 'r'));
        writeFile(support + "/DialLogos/logo_01.png", "png");
        writeFile(support + "/DialLogos/manifest.json", "{}");
        writeFile(support + "/blessings.json", "{}");
        writeFile(caches + "/http/entry", "cached");
        // An unrelated keychain item shows whether the keychain file is mistaken for a cache.
        putInKeychain("unrelated.account", "kept");
        // Reloads from disk so the seeded state is what the next start reads.
        home.restart();
    }

    QString support;
    QString caches;
};

// A keychain that, at every write, notes what another start of the clock
// would find in the preferences file at that moment. A keyring may take
// seconds to answer (or ask the user to unlock it), and the clock may be
// closed or killed meanwhile.
class WatchingKeychain final : public KeychainStore
{
public:
    explicit WatchingKeychain(QString keychainPath)
        : m_items(std::move(keychainPath))
    {}

    // Reads answer at once; only writes take a snapshot.
    QCoro::Task<std::optional<QByteArray>> data(QString account) override
    {
        co_return m_items.read(account);
    }
    QCoro::Task<bool> upsert(QString account, QByteArray value) override
    {
        // Opens a separate Preferences on the standard path, so the snapshot is the file on disk
        // at that moment, as another start of the clock would see it, not the in-memory copy.
        seenOnDisk.append(Preferences(Preferences::standardPath()).keys());
        co_return m_items.write(account, value);
    }

    QList<QStringList> seenOnDisk;

private:
    FileKeychainStore m_items;
};

} // namespace

// Method and notify mode fall back to their defaults, while place, consent, display name and clock
// identifier survive from DEVICE-A.
TEST(InstallCleanup, NewBuildResetsSettingsButKeepsIdentityPlaceConsentNameAndRecordings)
{
    SettingsHome home;
    const EarlierBuild earlier(home);

    AppSettings settings(testHost(), keptIdentity());
    EXPECT_EQ(settings.deviceId(), "DEVICE-A");
    EXPECT_EQ(settings.method(), "ISNA");
    EXPECT_EQ(settings.notifyMode(), "adhan");
    EXPECT_TRUE(settings.useManualLocation());
    EXPECT_EQ(settings.manualCity(), "12 King Street, Leeds");
    EXPECT_EQ(settings.manualPlaceId(), "place-DEVICE-A");
    EXPECT_DOUBLE_EQ(settings.manualLat(), 53.7997);
    EXPECT_DOUBLE_EQ(settings.manualLon(), -1.5492);
    EXPECT_DOUBLE_EQ(settings.lastKnownLat(), 53.8);
    EXPECT_TRUE(settings.acceptedPrivacy());
    EXPECT_EQ(settings.displayName(), "Amina at DEVICE-A");
    EXPECT_EQ(settings.clockId(), "clk-aaaa1111");

    Preferences &prefs = home.prefs();
    // A stored zero offset counts as a stored offset and must survive.
    EXPECT_TRUE(prefs.contains(scopedKey("DEVICE-A", "manualTzOffsetHours")))
        << "a stored offset of 0 is still a stored offset";
    // The other scope keeps its durable keys but loses method and its clock identifier.
    for (const char *name :
         {"manualCity", "manualLat", "manualLon", "acceptedPrivacy", "displayName"})
        EXPECT_TRUE(prefs.contains(scopedKey("DEVICE-B", name))) << "other scope keeps " << name;
    for (const char *key : {"cachedBundle.DEVICE-A", "netCache.v1.ts.weather.x",
                            "hijri.authority.dayOffset", "profile.DEVICE-B.method"})
        EXPECT_FALSE(prefs.contains(key)) << key;
    EXPECT_FALSE(prefs.contains(scopedKey("DEVICE-B", "clockId")))
        << "clock identifiers of other scopes are gone";
    // The build marker is brought up to date, so the next start does not wipe again.
    EXPECT_EQ(prefs.string("sorvane.lastLocalWipeBuild"), InstallCleanup::currentBuildNumber());

    // Recordings survive byte for byte; logos, the blessings file and the whole caches folder are
    // removed.
    EXPECT_EQ(readFile(earlier.support + "/AdhanAudio/fajr.mp3"), QByteArray(4000, 'f'));
    EXPECT_EQ(readFile(earlier.support + "/AdhanAudio/regular.mp3"), QByteArray(5000, 'r'));
    EXPECT_FALSE(QFileInfo::exists(earlier.support + "/DialLogos"));
    EXPECT_FALSE(QFileInfo::exists(earlier.support + "/blessings.json"));
    EXPECT_FALSE(QFileInfo::exists(earlier.caches));
    EXPECT_EQ(keychainItem("sorvane.clockId"), "clk-aaaa1111");
    EXPECT_EQ(keychainItem("sorvane.deviceId"), "DEVICE-A");
    // Both identifiers are mirrored to the keychain, and the keychain file itself is left alone.
    EXPECT_EQ(keychainItem("unrelated.account"), "kept") << "the private keychain file is no cache";
}

// A configured service key in preferences survives the wipe. The missing method key proves the
// wipe did run.
TEST(InstallCleanup, TheConfiguredMapsKeySurvivesANewBuild)
{
    SettingsHome home;
    const EarlierBuild earlier(home);
    home.prefs().setString("config.googleMapsApiKey", "AIza-kept");
    home.restart();

    AppSettings settings(testHost(), keptIdentity());
    EXPECT_EQ(home.prefs().string("config.googleMapsApiKey"), "AIza-kept");
    EXPECT_FALSE(home.prefs().contains("profile.DEVICE-A.method")) << "the wipe did run";
}

// With markers matching the current build and host, nothing is removed and no keychain file is
// ever created.
TEST(InstallCleanup, SameBuildAndServerChangeNothing)
{
    SettingsHome home;
    home.markCleanupDone();
    home.prefs().setString("profile.DEVICE-A.method", "Makkah");
    home.prefs().setString("cachedBundle.DEVICE-A", "{}");
    writeFile(home.dataHome() + "/Sorvane/DialLogos/logo_01.png", "png");
    writeFile(home.cacheHome() + "/Sorvane/http/entry", "cached");
    const QStringList keysBefore = home.prefs().keys();

    InstallCleanup::runIfNeededBeforeSettingsLoad(keptIdentity());

    EXPECT_EQ(home.prefs().keys(), keysBefore);
    EXPECT_EQ(home.prefs().string("profile.DEVICE-A.method"), "Makkah");
    EXPECT_TRUE(QFileInfo::exists(home.dataHome() + "/Sorvane/DialLogos/logo_01.png"));
    EXPECT_TRUE(QFileInfo::exists(home.cacheHome() + "/Sorvane/http/entry"));
    EXPECT_FALSE(QFileInfo::exists(home.keychainPath())) << "nothing reached the keychain";
}

TEST(InstallCleanup, AnotherServerHostStartsClean)
{
    SettingsHome home;
    // currentServerHost takes only the host from the endpoint URL, without the scheme, port or
    // path.
    ScopedEnv server("SORVANE_ENDPOINT_SERVER", QByteArray("https://clock.example:8443/api"));
    EXPECT_EQ(InstallCleanup::currentServerHost(), "clock.example");
    home.prefs().setString("sorvane.lastLocalWipeBuild", InstallCleanup::currentBuildNumber());
    home.prefs().setString("sorvane.lastLocalWipeServerHost", "old.example");
    home.prefs().setString("profile.DEVICE-A.method", "Makkah");

    // The build matches but the host marker names another server, which alone triggers the wipe.
    InstallCleanup::runIfNeededBeforeSettingsLoad(keptIdentity());

    EXPECT_FALSE(home.prefs().contains("profile.DEVICE-A.method"));
    EXPECT_EQ(home.prefs().string("sorvane.lastLocalWipeServerHost"), "clock.example");
}

// An empty home records both markers on the first run; the second run finds them current and
// leaves a non-durable key in place.
TEST(InstallCleanup, FirstStartRecordsTheMarkersAndLaterStartsDoNothing)
{
    SettingsHome home;
    InstallCleanup::runIfNeededBeforeSettingsLoad(keptIdentity());
    EXPECT_EQ(home.prefs().string("sorvane.lastLocalWipeBuild"),
              InstallCleanup::currentBuildNumber());
    EXPECT_EQ(home.prefs().string("sorvane.lastLocalWipeServerHost"),
              InstallCleanup::currentServerHost());
    home.prefs().setString("profile.DEVICE-A.method", "Makkah");
    InstallCleanup::runIfNeededBeforeSettingsLoad(keptIdentity());
    EXPECT_EQ(home.prefs().string("profile.DEVICE-A.method"), "Makkah");
}

// Unscoped legacy keys follow the same durable rule: manualCity stays and method goes.
TEST(InstallCleanup, UnscopedLegacyPlaceSurvives)
{
    SettingsHome home;
    home.prefs().setString("sorvane.lastLocalWipeBuild", "earlier-build");
    home.prefs().setString("manualCity", "Leeds");
    home.prefs().setString("method", "Makkah");
    InstallCleanup::runIfNeededBeforeSettingsLoad(keptIdentity());
    EXPECT_EQ(home.prefs().string("manualCity"), "Leeds");
    EXPECT_FALSE(home.prefs().contains("method"));
}

// Starting from a keychain alone, the cleanup restores the device identifier. It writes the clock
// identifier both unscoped and under the restored scope.
TEST(InstallCleanup, DeviceIdentifierComesBackFromTheKeychainAfterAReinstall)
{
    SettingsHome home;
    putInKeychain("sorvane.deviceId", "DEVICE-K");
    putInKeychain("sorvane.clockId", "clk-kkkk2222");
    InstallCleanup::runIfNeededBeforeSettingsLoad(keptIdentity());
    EXPECT_EQ(home.prefs().string("deviceId"), "DEVICE-K");
    EXPECT_EQ(home.prefs().string("clockId"), "clk-kkkk2222");
    EXPECT_EQ(home.prefs().string(scopedKey("DEVICE-K", "clockId")), "clk-kkkk2222");
}

// A padded clock identifier in another scope is trimmed. It is written to the keychain, the
// unscoped key and the current scope, and removed from its old scope.
TEST(InstallCleanup, ClockIdentifierOfAnotherScopeMovesToTheCurrentOne)
{
    SettingsHome home;
    home.prefs().setString("sorvane.lastLocalWipeBuild", "earlier-build");
    home.prefs().setString("deviceId", "DEVICE-A");
    home.prefs().setString(scopedKey("DEVICE-B", "clockId"), " clk-bbbb3333 ");
    InstallCleanup::runIfNeededBeforeSettingsLoad(keptIdentity());
    EXPECT_EQ(keychainItem("sorvane.clockId"), "clk-bbbb3333");
    EXPECT_EQ(home.prefs().string("clockId"), "clk-bbbb3333");
    EXPECT_EQ(home.prefs().string(scopedKey("DEVICE-A", "clockId")), "clk-bbbb3333");
    EXPECT_FALSE(home.prefs().contains(scopedKey("DEVICE-B", "clockId")));
}

// A key is durable when its last part exactly equals a named setting, either unscoped or after a
// "profile.<scope>." prefix. Extra leading or trailing characters fail, and deviceId is not in the
// durable list.
TEST(InstallCleanup, DurableKeysAreTheNamedSettingsInAnyScope)
{
    const struct {
        const char *key;
        bool durable;
    } cases[] = {
        {"manualCity", true},
        {"profile.DEVICE-A.manualCity", true},
        {"profile.DEVICE-A.displayName", true},
        {"profile.DEVICE-A.clockId", true},
        {"profile.DEVICE-A.manualTimeZoneId", true},
        {"profile.DEVICE-A.xmanualCity", false},
        {"manualCityX", false},
        {"profile.DEVICE-A.method", false},
        {"deviceId", false},
        {"cachedBundleLat.DEVICE-A", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InstallCleanup::isDurableKey(c.key), c.durable) << c.key;
}

TEST(InstallCleanup, LinksInTheSupportFolderAreRemovedNotFollowed)
{
    SettingsHome home;
    const QString outside = home.path() + "/outside";
    writeFile(outside + "/precious.txt", "keep");
    QDir().mkpath(home.dataHome() + "/Sorvane");
    // Creates a symbolic link inside the support folder that points outside the home's data.
    ASSERT_TRUE(QFile::link(outside, home.dataHome() + "/Sorvane/Linked"));
    // The link itself must be gone while the file it pointed to is untouched.
    InstallCleanup::runIfNeededBeforeSettingsLoad(keptIdentity());
    EXPECT_FALSE(QFileInfo(home.dataHome() + "/Sorvane/Linked").isSymLink());
    EXPECT_EQ(readFile(outside + "/precious.txt"), "keep");
}

// Fails if no keychain write happened at all. Otherwise every snapshot taken during a write must
// still hold the identity, place, consent and name keys.
TEST(InstallCleanup, IdentityPlaceAndConsentNeverLeaveTheDiskWhileItRuns)
{
    SettingsHome home;
    const EarlierBuild earlier(home);
    auto owned = std::make_unique<WatchingKeychain>(home.keychainPath());
    WatchingKeychain *keychain = owned.get();
    KeychainStore::setShared(std::move(owned));

    InstallCleanup::runIfNeededBeforeSettingsLoad(keptIdentity());

    ASSERT_FALSE(keychain->seenOnDisk.isEmpty());
    for (const QStringList &keys : std::as_const(keychain->seenOnDisk)) {
        for (const QString &key :
             {QString("deviceId"), scopedKey("DEVICE-A", "manualCity"),
              scopedKey("DEVICE-A", "manualLat"), scopedKey("DEVICE-A", "acceptedPrivacy"),
              scopedKey("DEVICE-B", "displayName")})
            EXPECT_TRUE(keys.contains(key)) << key.toStdString();
    }
    EXPECT_FALSE(home.prefs().contains(scopedKey("DEVICE-A", "method")));
    EXPECT_EQ(home.prefs().string(scopedKey("DEVICE-A", "manualCity")), "12 King Street, Leeds");
}

// With markers missing beside existing user settings, the cleanup treats the file as damaged, not
// as a new build. Nothing is wiped and both markers are written again. The extra text file checks
// that stored content survives too.
TEST(InstallCleanup, LostMarkersBesideTheUsersSettingsAreDamageNotANewBuild)
{
    // The markers sort last in the file: a file cut short loses them first.
    const struct {
        const char *name;
        std::optional<QString> build;
        std::optional<QString> host;
    } cases[] = {
        {"both markers lost", std::nullopt, std::nullopt},
        {"the server marker lost", InstallCleanup::currentBuildNumber(), std::nullopt},
        {"the build marker lost", std::nullopt, InstallCleanup::currentServerHost()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsHome home;
        const EarlierBuild earlier(home);
        Preferences &prefs = home.prefs();
        prefs.remove("sorvane.lastLocalWipeBuild");
        prefs.remove("sorvane.lastLocalWipeServerHost");
        if (c.build)
            prefs.setString("sorvane.lastLocalWipeBuild", *c.build);
        if (c.host)
            prefs.setString("sorvane.lastLocalWipeServerHost", *c.host);
        writeFile(earlier.support + "/Quran/quran-uthmani.json", QByteArray(20000, 'q'));
        home.restart();

        AppSettings settings(testHost(), keptIdentity());
        EXPECT_EQ(settings.method(), "Makkah") << "the user's method stays";
        EXPECT_EQ(settings.notifyMode(), "beep");
        EXPECT_EQ(readFile(earlier.support + "/Quran/quran-uthmani.json"), QByteArray(20000, 'q'))
            << "the stored Qur'an text stays";
        EXPECT_TRUE(QFileInfo::exists(earlier.support + "/DialLogos/logo_01.png"));
        EXPECT_EQ(home.prefs().string("sorvane.lastLocalWipeBuild"),
                  InstallCleanup::currentBuildNumber());
        EXPECT_EQ(home.prefs().string("sorvane.lastLocalWipeServerHost"),
                  InstallCleanup::currentServerHost())
            << "the markers are recorded again";
    }
}

// When the remaining marker names another build, the missing host marker does not prevent the
// wipe: method resets while the place stays.
TEST(InstallCleanup, AMarkerThatNamesAnotherBuildStillStartsCleanWhenTheOtherIsLost)
{
    SettingsHome home;
    const EarlierBuild earlier(home);
    home.prefs().remove("sorvane.lastLocalWipeServerHost");
    home.restart();
    AppSettings settings(testHost(), keptIdentity());
    EXPECT_EQ(settings.method(), "ISNA");
    EXPECT_EQ(settings.manualCity(), "12 King Street, Leeds");
    EXPECT_EQ(home.prefs().string("sorvane.lastLocalWipeServerHost"),
              InstallCleanup::currentServerHost());
}

TEST(InstallCleanup, CachesReadBeforeTheWipeAreForgottenWithTheirFiles)
{
    SettingsHome home;
    const EarlierBuild earlier(home);
    // Puts an offset into the in-memory authority before settings load, as a launch would have
    // read it.
    HijriAuthority::keepOffset(2, 1773300000);
    ASSERT_EQ(HijriAuthority::storedOffset(), 2) << "read into memory at launch";
    AppSettings settings(testHost(), keptIdentity());
    // Constructing AppSettings runs the cleanup, which must clear both the in-memory offset and
    // its cache entry, not only the file.
    EXPECT_EQ(HijriAuthority::storedOffset(), 0);
    EXPECT_FALSE(CacheStore::shared().entry(QString(HijriAuthority::dayOffsetKey)).has_value());
}

// Runs with markers already current and an empty identity, so this removal happens on every start,
// not only after a wipe. The .part files aged two hours are removed wherever they lie, the
// Keychain folder included. A .part only a minute old and the clock's regular files of the same
// age are kept.
TEST(InstallCleanup, EveryStartClearsTheTemporaryFilesACrashLeftBesideTheFilesItKeeps)
{
    SettingsHome home;
    home.markCleanupDone();
    const QString support = home.dataHome() + "/Sorvane";
    const QString caches = home.cacheHome() + "/Sorvane";
    // Writes the file, then moves its modification time back by ageSeconds.
    const auto leave = [](const QString &path, qint64 ageSeconds) {
        writeFile(path, "cut off");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds),
                         QFileDevice::FileModificationTime);
    };
    const QStringList cutOff{
        support + "/Keychain/.items.json.k3j2.part",
        support + "/Quran/.en.sahih.json.x81q.part",
        support + "/DialLogos/.logo_01.png.a0a0.part",
        support + "/NoStreetView/.picture.jpg.b1b1.part",
        caches + "/NotificationSounds/.adhan_fajr.wav.c2c2.part",
        caches + "/.nasa_sdo_sun_latest.jpg.d3d3.part",
    };
    for (const QString &path : cutOff)
        leave(path, 7200);
    // A write still under way, and files of the clock's own.
    const QStringList kept{
        support + "/Quran/.en.sahih.json.y92r.part",
        support + "/Quran/en.sahih.json",
        support + "/Keychain/items.json",
    };
    leave(kept[0], 60);
    leave(kept[1], 7200);
    leave(kept[2], 7200);

    InstallCleanup::runIfNeededBeforeSettingsLoad({});
    // Waits for FileWriter to finish its queued work before the existence checks.
    FileWriter::shared().waitUntilIdle();
    for (const QString &path : cutOff)
        EXPECT_FALSE(QFile::exists(path)) << qPrintable(path);
    for (const QString &path : kept)
        EXPECT_TRUE(QFile::exists(path)) << qPrintable(path);
}
