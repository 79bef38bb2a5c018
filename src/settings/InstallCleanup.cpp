#include "settings/InstallCleanup.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/CacheStore.h"
#include "platform/Diagnostics.h"
#include "platform/FileWriter.h"
#include "platform/KeychainStore.h"
#include "platform/Preferences.h"
#include "settings/AppSettings.h"
#include "settings/Server.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <optional>

using namespace Qt::StringLiterals;

namespace InstallCleanup {

namespace {

const QString buildMarker = u"sorvane.lastLocalWipeBuild"_s;
const QString serverMarker = u"sorvane.lastLocalWipeServerHost"_s;

// What is carried across the wipe.
struct DurableSnapshot {
    std::optional<QString> deviceId;
    std::optional<QString> clockId;
    QMap<QString, QVariant> scoped;
};

bool isClockIdKey(const QString &key)
{
    return key == u"clockId" || key.endsWith(u".clockId");
}

DurableSnapshot snapshotDurablePrefs(Preferences &ud, const AppSettings::KeychainIdentity &keychain)
{
    DurableSnapshot snapshot;

    if (const auto stored = ud.string(AppSettings::deviceIdKey()); stored && !stored->isEmpty())
        snapshot.deviceId = *stored;
    else if (keychain.deviceId && !keychain.deviceId->isEmpty())
        snapshot.deviceId = *keychain.deviceId;

    const QStringList keys = ud.keys();
    if (const auto &kept = keychain.clockId; kept && AppSettings::isValidClockId(*kept)) {
        snapshot.clockId = kept->trimmed();
    } else {
        for (const QString &key : keys) {
            if (!isClockIdKey(key))
                continue;
            const auto stored = ud.string(key);
            if (stored && AppSettings::isValidClockId(*stored)) {
                snapshot.clockId = stored->trimmed();
                break;
            }
        }
    }

    for (const QString &key : keys) {
        if (isDurableKey(key))
            snapshot.scoped.insert(key, ud.object(key));
    }
    return snapshot;
}

void removeEntry(const QFileInfo &entry)
{
    // A link is removed itself, never followed.
    if (entry.isDir() && !entry.isSymLink())
        QDir(entry.absoluteFilePath()).removeRecursively();
    else
        QFile::remove(entry.absoluteFilePath());
}

void wipeDiskCaches()
{
    // The application-support folder holds rebuildable caches (dial logos,
    // the "no Street View" picture, blessings, Qur'an editions), but also the
    // recordings the user imported and the private keychain file: those stay.
    const QStringList kept = {u"AdhanAudio"_s, FileKeychainStore::standardFolderName()};
    const QDir support(AppPaths::applicationSupport());
    if (support.exists()) {
        const QFileInfoList entries = support.entryInfoList(QDir::AllEntries | QDir::Hidden
                                                            | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            if (!kept.contains(entry.fileName()))
                removeEntry(entry);
        }
    }
    // Every cached file of the application, the network layer's included;
    // none still on its way to the disk comes back after, unless the disk
    // holds it past the bound (a start that never ends would cost more).
    CacheStore::shared().flush(std::chrono::seconds(5));
    removeEntry(QFileInfo(AppPaths::caches()));
    CacheStore::shared().forgetAll();
}

void restoreDurablePrefs(const DurableSnapshot &snapshot, Preferences &ud,
                         AppSettings::KeychainIdentity &keychain)
{
    const QString deviceId = snapshot.deviceId.value_or(QString());
    if (!deviceId.isEmpty()) {
        ud.setString(AppSettings::deviceIdKey(), deviceId);
        keychain.keepDeviceId(deviceId);
    }
    for (auto it = snapshot.scoped.cbegin(); it != snapshot.scoped.cend(); ++it) {
        if (!isClockIdKey(it.key()))
            ud.setObject(it.key(), it.value());
    }
    const QString clockId = snapshot.clockId.value_or(QString());
    if (!clockId.isEmpty()) {
        if (AppSettings::isValidClockId(clockId))
            keychain.keepClockId(clockId);
        ud.setString(u"clockId"_s, clockId);
        if (!deviceId.isEmpty())
            ud.setString(u"profile."_s + deviceId + u".clockId"_s, clockId);
    }
}

} // namespace

QString currentBuildNumber()
{
    const QString build = QStringLiteral(SORVANE_BUILD_NUMBER);
    return build.isEmpty() ? u"0"_s : build;
}

QString currentServerHost()
{
    const QUrl base = Server::baseURL();
    return base.host().isEmpty() ? base.toString() : base.host();
}

const QStringList &durableSuffixes()
{
    // The maps key ("config.googleMapsApiKey") is the user's configuration,
    // not a cache: without it every maps lookup falls back.
    static const QStringList names = {
        u"clockId"_s,          u"acceptedPrivacy"_s,     u"useManualLocation"_s,
        u"manualCity"_s,       u"manualPlaceId"_s,       u"manualLat"_s,
        u"manualLon"_s,        u"manualTzOffsetHours"_s, u"lastKnownLat"_s,
        u"lastKnownLon"_s,     u"displayName"_s,         u"googleMapsApiKey"_s,
        u"manualTimeZoneId"_s,
    };
    return names;
}

bool isDurableKey(const QString &key)
{
    for (const QString &name : durableSuffixes()) {
        if (key == name || key.endsWith(u'.' + name))
            return true;
    }
    return false;
}

namespace {

void removeLeftovers()
{
    // Temporary files of writes a crash cut off, beside every file the clock
    // keeps there: the keychain folder, the Qur'an texts, the cached assets
    // and entries, the notification sounds. A folder listing is the disk's
    // work, done on the writer's thread.
    FileWriter::shared().submit(FileWriter::Kind::Cache, u"leftovers"_s,
                                [support = AppPaths::applicationSupport(),
                                 caches = AppPaths::caches()] {
                                    AtomicFile::removeLeftoversUnder(support);
                                    AtomicFile::removeLeftoversUnder(caches);
                                });
}

} // namespace

AppSettings::KeychainIdentity runIfNeededBeforeSettingsLoad(AppSettings::KeychainIdentity keychain)
{
    removeLeftovers();
    Preferences &ud = Preferences::standard();
    // A settings file this user cannot read is not a fresh one: its markers
    // are unknown, and nothing this run does can be kept in it. The store
    // has told the user.
    if (ud.isFileOutOfReach())
        return keychain;
    const QString build = currentBuildNumber();
    const QString host = currentServerHost();
    const std::optional<QString> storedBuild = ud.string(buildMarker);
    const std::optional<QString> storedHost = ud.string(serverMarker);
    // The markers sort last in the file, so a cut-off file loses them first:
    // a missing marker beside other settings is damage, not a new build, and
    // costs the user nothing. Only a fresh file, or a marker that names
    // another build or server, starts clean.
    const bool freshFile = std::ranges::all_of(ud.keys(), [](const QString &key) {
        return key == buildMarker || key == serverMarker;
    });
    const bool sameBuild = storedBuild ? *storedBuild == build : !freshFile;
    const bool sameHost = storedHost ? *storedHost == host : !freshFile;
    if (sameBuild && sameHost) {
        if (!storedBuild || !storedHost) {
            Diagnostics::log(u"the settings file had lost its clean-up markers; settings kept"_s);
            ud.setValues({{buildMarker, build}, {serverMarker, host}});
        }
        return keychain;
    }

    Diagnostics::log(
        u"new build or server: clearing caches and settings, keeping identity and place"_s);
    const DurableSnapshot snapshot = snapshotDurablePrefs(ud, keychain);
    if (snapshot.clockId && AppSettings::isValidClockId(*snapshot.clockId))
        keychain.keepClockId(*snapshot.clockId);

    wipeDiskCaches();
    // What survives stays on disk throughout rather than being removed and
    // written back, so a clock closed half-way starts again with its
    // identity and address. Clock identifiers go; the current one is written
    // back below.
    ud.removeAllExcept([](const QString &key) {
        return key == AppSettings::deviceIdKey() || (isDurableKey(key) && !isClockIdKey(key));
    });
    restoreDurablePrefs(snapshot, ud, keychain);

    ud.setValues({{buildMarker, build}, {serverMarker, host}});
    return keychain;
}

} // namespace InstallCleanup
