/*
 * Sorts the settings file's keys. isKnownKey says which ones the clock still reads, and
 * isLegacyCacheKey picks out what earlier builds cached there. tidy() first copies each legacy
 * cache entry into the cache store under the store's key with a freshness stamp, and removes the
 * moved keys in one call. It then keeps only known keys. moveCachesOut runs first, while the
 * legacy values are still there to be read.
 */
#include "settings/SettingsFile.h"

#include "network/BundleCache.h"
#include "network/GoogleMapsClient.h"
#include "network/HijriAuthorityStore.h"
#include "network/NasaSunImage.h"
#include "network/NetworkDiscipline.h"
#include "network/ThemeCache.h"
#include "platform/CacheStore.h"
#include "platform/Clock.h"
#include "platform/Diagnostics.h"
#include "platform/Preferences.h"
#include "settings/AppSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using namespace Qt::StringLiterals;

namespace SettingsFile {

namespace {

// The names earlier builds used in the settings file.
const QString netDataPrefix = u"netCache.v1.data."_s;
const QString netStampPrefix = u"netCache.v1.ts."_s;
const QString bundlePrefix = u"cachedBundle."_s;
const QString bundleLatPrefix = u"cachedBundleLat."_s;
const QString bundleLonPrefix = u"cachedBundleLon."_s;
const QString seenEmergencyPrefix = u"seenEmergencyIds."_s;
const QString themeStamp = u"adminTheme.v1.ts"_s;
const QString hijriPrefix = u"hijri.authority."_s;
const QString hijriSyncedAt = u"hijri.authority.syncedAt"_s;

// Keys the clock keeps outside the settings of AppSettings.
const QStringList &unscopedKeys()
{
    // Built once, on the first call, and shared by every later caller.
    static const QStringList keys = {
        AppSettings::deviceIdKey(),
        u"clockId"_s,
        u"sorvane.lastLocalWipeBuild"_s,
        u"sorvane.lastLocalWipeServerHost"_s,
        GoogleMapsClient::apiKeyPreference(),
        // The tasbih's count (Tasbih::countKey): the user's own counting.
        u"sorvane.tasbih.count"_s,
    };
    return keys;
}

double now()
{
    return Clock::shared().secondsSince1970();
}

// A stamp as an earlier build stored it; now when it has none.
double stampOr(const Preferences &ud, const QString &key, double fallback)
{
    // Any stamp not above zero counts as absent: a stored 1.7e9 gives 1.7e9, while 0 or -5 gives
    // the fallback.
    const double stamp = ud.doubleValue(key);
    return stamp > 0 ? stamp : fallback;
}

} // namespace

bool isKnownKey(const QString &key)
{
    // Both sets are built once from the lists, so each lookup is a hash check.
    static const QSet<QString> unscoped(unscopedKeys().cbegin(), unscopedKeys().cend());
    static const QSet<QString> names(AppSettings::settingNames().cbegin(),
                                     AppSettings::settingNames().cend());
    if (unscoped.contains(key) || names.contains(key))
        return true;
    if (!key.startsWith(u"profile."))
        return false;
    // Example: for "profile.abc.name" the last dot is at 11 and "name" is checked against the
    // setting names. "profile.name" (dot at 7) and "profile..name" (dot at 8) fail, because at
    // least one character must stand between "profile." and the last dot.
    const qsizetype dot = key.lastIndexOf(u'.');
    // "profile." + a device identifier + "." + a setting's name.
    return dot > 8 && names.contains(key.mid(dot + 1));
}

const QStringList &legacyCacheKeys()
{
    static const QStringList keys = {
        ThemeCache::entryKey, themeStamp, NasaSunImage::cachedDayKey,
    };
    return keys;
}

const QStringList &legacyCachePrefixes()
{
    static const QStringList prefixes = {
        netDataPrefix,       netStampPrefix, bundlePrefix, bundleLatPrefix, bundleLonPrefix,
        seenEmergencyPrefix, hijriPrefix,
    };
    return prefixes;
}

bool isLegacyCacheKey(const QString &key)
{
    if (legacyCacheKeys().contains(key))
        return true;
    for (const QString &prefix : legacyCachePrefixes()) {
        if (key.startsWith(prefix))
            return true;
    }
    return false;
}

void moveCachesOut(Preferences &ud)
{
    // The keys are collected before anything is stored, so the file is read whole and then changed
    // by a single removal at the end.
    QStringList moving;
    for (const QString &key : ud.keys()) {
        if (isLegacyCacheKey(key))
            moving.append(key);
    }
    // With nothing to move, nothing is written and nothing is logged.
    if (moving.isEmpty())
        return;

    CacheStore &cache = CacheStore::shared();
    QSet<QString> bundlePlaces;
    bool hijri = false;
    for (const QString &key : std::as_const(moving)) {
        if (key.startsWith(netDataPrefix)) {
            const QString name = key.mid(netDataPrefix.size());
            // Data is stored with the stamp from its matching ts key, or 0 when there is none.
            cache.store(NetworkDiscipline::entryKey(name),
                        {ud.data(key), stampOr(ud, netStampPrefix + name, 0)});
        } else if (key.startsWith(netStampPrefix)) {
            // A stamp without data (the picture caches' "last asked").
            const QString name = key.mid(netStampPrefix.size());
            // Only stamps without data are stored here; a stamp that has data was already carried
            // by the data branch.
            if (!ud.contains(netDataPrefix + name))
                cache.store(NetworkDiscipline::entryKey(name), {std::nullopt, ud.doubleValue(key)});
        } else if (key.startsWith(bundleLatPrefix) || key.startsWith(bundleLonPrefix)) {
            // The Lat and Lon prefixes are the same length, so one mid() cuts the device
            // identifier from either, and the set keeps it once when both keys exist.
            bundlePlaces.insert(key.mid(bundleLatPrefix.size()));
        } else if (key.startsWith(bundlePrefix)) {
            // No stamp was kept for bundles, so a bundle that has data is stamped with the current
            // time.
            if (const auto bundle = ud.data(key))
                cache.store(BundleCache::bundleKey(key.mid(bundlePrefix.size())), {*bundle, now()});
        } else if (key.startsWith(seenEmergencyPrefix)) {
            cache.store(key, {ud.data(key), now()});
        } else if (key == ThemeCache::entryKey) {
            cache.store(key, {ud.data(key), stampOr(ud, themeStamp, 0)});
        } else if (key == NasaSunImage::cachedDayKey) {
            // The day text is stored as UTF-8 bytes; a missing value becomes empty bytes.
            cache.store(key, {ud.string(key).value_or(QString()).toUtf8(), now()});
        } else if (key.startsWith(hijriPrefix)) {
            // Hijri keys are only noted here; their values are gathered together after the loop.
            hijri = true;
        }
    }
    for (const QString &deviceId : std::as_const(bundlePlaces)) {
        BundleCache::storePlace({ud.doubleValue(bundleLatPrefix + deviceId),
                                 ud.doubleValue(bundleLonPrefix + deviceId)},
                                deviceId);
    }
    if (hijri) {
        // The sync time stamps both the kept offset and the stored answer.
        const double syncedAt = ud.doubleValue(hijriSyncedAt);
        const QString offsetKey = QString(HijriAuthority::dayOffsetKey);
        if (ud.contains(offsetKey))
            HijriAuthority::keepOffset(ud.integer(offsetKey), syncedAt);
        QJsonObject answer;
        // Only these three fields are copied into a compact JSON answer, and an answer with none
        // of them is not stored.
        for (const QString &name : {u"anchorGregorian"_s, u"hijriYMD"_s, u"source"_s}) {
            if (const auto value = ud.string(hijriPrefix + name))
                answer.insert(name, *value);
        }
        if (!answer.isEmpty())
            cache.store(HijriAuthority::answerKey,
                        {QJsonDocument(answer).toJson(QJsonDocument::Compact), syncedAt});
    }

    const QSet<QString> moved(moving.cbegin(), moving.cend());
    // The predicate keeps every key that was not moved, so all moved keys, including the stamp
    // keys read above, leave the file in one call.
    ud.removeAllExcept([&moved](const QString &key) { return !moved.contains(key); });
    Diagnostics::log(u"moved %1 cached values out of the settings file"_s.arg(moving.size()));
}

void tidy(Preferences &ud)
{
    moveCachesOut(ud);
    // isKnownKey decides which of the remaining keys the file keeps.
    ud.keepOnlyKnownKeys(&isKnownKey);
}

} // namespace SettingsFile
