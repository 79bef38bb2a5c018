/*
 * Implements the settings object. The constructor first clears what a new build or server left
 * behind, then fixes the device identifier, then loads every setting. Each load copies a
 * bare-named value from older builds into the device-scoped key, then reads that key or a
 * fallback. Setters go through assign, which updates the field and emits the change signal on a
 * real change. It then hands the value to store and write, which save it at once or queue it in
 * the pending list of an open WriteBatch. The outermost batch flushes that list in one setValues
 * call.
 */
#include "settings/AppSettings.h"

#include "model/DisplayFormat.h"
#include "network/APIClient.h"
#include "platform/Preferences.h"
#include "platform/UserAccount.h"
#include "settings/AppLanguage.h"
#include "settings/InstallCleanup.h"
#include "settings/SettingsFile.h"

#include <QLocale>

#include <algorithm>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The constructor restores this title at start-up whenever the loaded title is blank after
// trimming.
const QString defaultLearnAdhanButtonTitle = u"Learn Prayer"_s;

// The built-in learning-video link of earlier builds and its video identifier.
// No earlier build shipped one, so no stored link is taken for it.
const QString formerLearnVideoURL;
const QString formerLearnVideoId;

} // namespace

// The settings keep a copy of this snapshot in m_host, so later changes to the system languages or
// account names are not seen by that object.
AppSettings::HostInfo AppSettings::HostInfo::current()
{
    return {.preferredLanguages = QLocale::system().uiLanguages(),
            .accountFullName = UserAccount::fullName(),
            .computerName = UserAccount::computerName()};
}

// The keychain read is the only wait; the constructor then runs synchronously on what it returned.
QCoro::Task<std::unique_ptr<AppSettings>> AppSettings::create(HostInfo host)
{
    const KeychainIdentity keychain = co_await KeychainIdentity::read();
    co_return std::make_unique<AppSettings>(host, keychain);
}

AppSettings::AppSettings(const HostInfo &host, const KeychainIdentity &keychain, QObject *parent)
    : QObject(parent)
    , m_ud(Preferences::standard())
    , m_keychain(keychain)
    , m_host(host)
{
    // Before anything reads a preference: a new build or server starts clean.
    m_keychain = InstallCleanup::runIfNeededBeforeSettingsLoad(m_keychain);
    // The file holds settings only: an earlier build's caches move out.
    SettingsFile::tidy(m_ud);

    // While this is true, any assign reached during loading leaves the store alone. The legacy
    // copy and the alert range migration write to m_ud directly, so they are not held back by it.
    m_suppressWrites = true;
    // Fixed before load because every key that load reads is built from this identifier. Without
    // it, scopedKey would bootstrap the identifier lazily on the first read.
    m_cachedDeviceId = bootstrapDeviceId(m_ud, m_keychain);
    load();
    m_suppressWrites = false;

    // An absent name is filled once; a name the user emptied stays empty.
    if (!m_ud.contains(scopedKey(u"displayName"_s)))
        setDisplayName(suggestedAccountDisplayName(m_host.accountFullName, m_host.computerName));

    // Runs after load, so the stored link is in the field. Suppression is off again, so clearing
    // goes through the setter and is written.
    clearFormerDefaultLearnVideoLink();
    if (m_learnAdhanButtonTitle.trimmed().isEmpty())
        setLearnAdhanButtonTitle(defaultLearnAdhanButtonTitle);

    // These come last, so they see fully loaded fields and their setter calls write through.
    ensureLocalClockId();
    // No hints are passed, so only what can be mended from fields already stored is mended here.
    healIncompleteManualLocation(std::nullopt, std::nullopt);
}

AppSettings::~AppSettings() = default;

// Includes alertsScopeCityDefault, which load reaches through migrateAlertsScopeOnce rather than a
// loadX call.
const QStringList &AppSettings::settingNames()
{
    // Every name load() reads: a name missing here would be dropped from the
    // settings file at the next start.
    static const QStringList names = {
        u"lang"_s,
        u"adhanLang"_s,
        u"method"_s,
        u"asr"_s,
        u"highLat"_s,
        u"use24HourClock"_s,
        u"unitsMode"_s,
        u"logoRotateIndex"_s,
        u"adhanLength"_s,
        u"notifyMode"_s,
        u"vibrate"_s,
        u"emergencyAlarm"_s,
        u"alertsScope"_s,
        u"alertsScopeCityDefault"_s,
        u"useManualLocation"_s,
        u"manualCity"_s,
        u"manualPlaceId"_s,
        u"manualLat"_s,
        u"manualLon"_s,
        u"manualTzOffsetHours"_s,
        u"manualTimeZoneId"_s,
        u"clockId"_s,
        u"lastKnownLat"_s,
        u"lastKnownLon"_s,
        u"hasRegisteredWithServer"_s,
        u"acceptedPrivacy"_s,
        u"displayName"_s,
        u"showBlessingsSplash"_s,
        u"prayerRefreshHours"_s,
        u"weatherRefreshHours"_s,
        u"nasaRefreshHours"_s,
        u"alertsRefreshHours"_s,
        u"geoRefreshHours"_s,
        u"weatherSourceMode"_s,
        u"weatherProviderId"_s,
        u"weatherCustomURL"_s,
        u"learnAdhanButtonTitle"_s,
        u"learnAdhanVideoURL"_s,
        u"quranTranslationLang"_s,
        u"quranTextSize"_s,
        u"quranBrowseTab"_s,
        u"quranResumeSurah"_s,
        u"quranResumeAyah"_s,
    };
    return names;
}

void AppSettings::load()
{
    // The language default depends on the host: a user with no stored lang and preferences
    // ["de-AT"] gets "de".
    const QString defaultLang = Locale::preferredLanguageCode(m_host.preferredLanguages);

    m_lang = loadText(u"lang"_s, defaultLang);
    m_adhanLang = loadText(u"adhanLang"_s, u"ar"_s);
    m_method = loadText(u"method"_s, u"ISNA"_s);
    m_asr = loadInteger(u"asr"_s, 1);
    m_highLat = loadText(u"highLat"_s, u"angle"_s);
    m_use24HourClock = loadBool(u"use24HourClock"_s, false);
    m_unitsMode = loadText(u"unitsMode"_s, u"auto"_s);
    m_logoRotateIndex = loadInteger(u"logoRotateIndex"_s, 0);
    m_adhanLength = loadInteger(u"adhanLength"_s, 0);
    m_notifyMode = loadText(u"notifyMode"_s, u"adhan"_s);
    m_vibrate = loadBool(u"vibrate"_s, true);
    m_emergencyAlarm = loadBool(u"emergencyAlarm"_s, false);
    m_alertsScope = loadText(u"alertsScope"_s, u"city"_s);
    // Must follow the alertsScope load, because the migration inspects m_alertsScope.
    migrateAlertsScopeOnce();
    m_useManualLocation = loadBool(u"useManualLocation"_s, false);
    m_manualCity = loadText(u"manualCity"_s, QString());
    m_manualPlaceId = loadText(u"manualPlaceId"_s, QString());
    m_manualLat = loadDouble(u"manualLat"_s, 0);
    m_manualLon = loadDouble(u"manualLon"_s, 0);
    m_manualTzOffsetHours = loadDouble(u"manualTzOffsetHours"_s, 0);
    m_manualTimeZoneId = loadText(u"manualTimeZoneId"_s, QString());
    m_clockId = loadText(u"clockId"_s, QString());
    m_lastKnownLat = loadDouble(u"lastKnownLat"_s, 0);
    m_lastKnownLon = loadDouble(u"lastKnownLon"_s, 0);
    m_hasRegisteredWithServer = loadBool(u"hasRegisteredWithServer"_s, false);
    m_acceptedPrivacy = loadBool(u"acceptedPrivacy"_s, false);
    // Keeps the API client's terms flag in step with the loaded value, as setAcceptedPrivacy does
    // on later changes.
    APIClient::setTermsAccepted(m_acceptedPrivacy);
    m_displayName = loadText(u"displayName"_s, QString());
    m_showBlessingsSplash = loadBool(u"showBlessingsSplash"_s, true);
    m_prayerRefreshHours = loadInteger(u"prayerRefreshHours"_s, 12);
    m_weatherRefreshHours = loadInteger(u"weatherRefreshHours"_s, 4);
    m_nasaRefreshHours = loadInteger(u"nasaRefreshHours"_s, 12);
    m_alertsRefreshHours = loadInteger(u"alertsRefreshHours"_s, 4);
    m_geoRefreshHours = loadInteger(u"geoRefreshHours"_s, 24);
    m_weatherSourceMode = loadText(u"weatherSourceMode"_s, u"auto"_s);
    m_weatherProviderId = loadText(u"weatherProviderId"_s, u"openmeteo"_s);
    m_weatherCustomURL = loadText(u"weatherCustomURL"_s, QString());
    m_learnAdhanButtonTitle = loadText(u"learnAdhanButtonTitle"_s, u"Learn Prayer"_s);
    m_learnAdhanVideoURL = loadText(u"learnAdhanVideoURL"_s, QString());
    m_quranTranslationLang = loadText(u"quranTranslationLang"_s, u"en"_s);
    m_quranTextSize = loadText(u"quranTextSize"_s, u"huge"_s);
    m_quranBrowseTab = loadText(u"quranBrowseTab"_s, u"para"_s);
    m_quranResumeSurah = loadInteger(u"quranResumeSurah"_s, 1);
    m_quranResumeAyah = loadInteger(u"quranResumeAyah"_s, 1);
}

// Builds "profile.<id>.<name>": identifier ABC and name lang give "profile.ABC.lang". The
// identifier is fetched once and cached, so every key in the process shares one scope.
QString AppSettings::scopedKey(const QString &name)
{
    if (!m_cachedDeviceId)
        m_cachedDeviceId = bootstrapDeviceId(m_ud, m_keychain);
    return u"profile."_s + *m_cachedDeviceId + u'.' + name;
}

// Copies a bare-named value into the scoped key only while the scoped key is absent, so a value
// already in the scope is never overwritten. The bare key itself is left in place.
void AppSettings::migrateLegacyIfNeeded(Preferences &ud, const QString &name,
                                        const QString &deviceId)
{
    const QString scoped = u"profile."_s + deviceId + u'.' + name;
    // A forced identity is a deliberate fresh scope: nothing of older builds
    // flows into it.
    if (ud.contains(scoped) || envDeviceId() || !ud.contains(name))
        return;
    ud.setObject(scoped, ud.object(name));
}

QString AppSettings::loadText(const QString &name, const QString &fallback)
{
    // Migration runs before the read, so a value from an older build wins over the fallback.
    migrateLegacyIfNeeded(m_ud, name, deviceId());
    return m_ud.string(scopedKey(name)).value_or(fallback);
}

int AppSettings::loadInteger(const QString &name, int fallback)
{
    migrateLegacyIfNeeded(m_ud, name, deviceId());
    const QString key = scopedKey(name);
    // A missing key gives the fallback. A present one is clamped: a stored 3000000000 reads as
    // 2147483647, and -3000000000 as -2147483648.
    if (!m_ud.contains(key))
        return fallback;
    // A value beyond int saturates rather than wrapping round.
    return int(std::clamp<qint64>(m_ud.integer(key), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

bool AppSettings::loadBool(const QString &name, bool fallback)
{
    migrateLegacyIfNeeded(m_ud, name, deviceId());
    const QString key = scopedKey(name);
    // Presence is checked first, so a stored false comes back as false instead of a true fallback
    // such as vibrate's.
    return m_ud.contains(key) ? m_ud.boolean(key) : fallback;
}

double AppSettings::loadDouble(const QString &name, double fallback)
{
    migrateLegacyIfNeeded(m_ud, name, deviceId());
    const QString key = scopedKey(name);
    return m_ud.contains(key) ? m_ud.doubleValue(key) : fallback;
}

void AppSettings::migrateAlertsScopeOnce()
{
    // Older builds defaulted the alert range to "region"; once per scope such
    // a value becomes the new default.
    const QString marker = u"alertsScopeCityDefault"_s;
    // The marker also goes through the legacy copy, so a marker an older build set under the bare
    // name counts for this scope too.
    migrateLegacyIfNeeded(m_ud, marker, deviceId());
    const QString markerKey = scopedKey(marker);
    // Once the marker is true nothing changes, so a user who later picks "region" keeps it.
    if (m_ud.contains(markerKey) && m_ud.boolean(markerKey))
        return;
    if (m_alertsScope == u"region") {
        // Writes straight to the store, bypassing assign. No alertsScopeChanged is emitted, and
        // m_suppressWrites does not hold the write back.
        m_ud.setString(scopedKey(u"alertsScope"_s), u"city"_s);
        m_alertsScope = u"city"_s;
    }
    // The marker is set even when no change was needed, so the check runs once per scope.
    m_ud.setBool(markerKey, true);
}

// Compares after trimming and lowercasing: a stored " ABC " equals a formerURL of "abc". Failing
// that, any stored link containing the video id matches. An empty stored link never matches, and
// an empty formerURL or formerVideoId turns its own test off.
bool AppSettings::isFormerDefaultLearnVideoLink(const QString &stored, const QString &formerURL,
                                                const QString &formerVideoId)
{
    const QString link = stored.trimmed().toLower();
    if (link.isEmpty())
        return false;
    if (!formerURL.isEmpty() && link == formerURL.toLower())
        return true;
    return !formerVideoId.isEmpty() && link.contains(formerVideoId.toLower());
}

void AppSettings::clearFormerDefaultLearnVideoLink()
{
    // Clearing goes through the setter, so the empty link is written and learnAdhanVideoURLChanged
    // is emitted.
    if (isFormerDefaultLearnVideoLink(m_learnAdhanVideoURL, formerLearnVideoURL,
                                      formerLearnVideoId))
        setLearnAdhanVideoURL(QString());
}

template<typename T>
void AppSettings::assign(T &field, const T &value, const QString &name,
                         void (AppSettings::*changed)())
{
    // The comparison is made before the field is overwritten. The signal is emitted only after the
    // field holds the new value, so a receiver reads the new value.
    const bool differs = !(field == value);
    field = value;
    if (differs)
        Q_EMIT(this->*changed)();
    // Written even when unchanged: an assignment makes the key present.
    if (!m_suppressWrites)
        store(name, value);
}

// Each overload wraps its value in a QVariant of a fixed type; assign picks the overload by the
// field's type.
void AppSettings::store(const QString &name, const QString &value)
{
    write(name, value);
}

// Widened to qint64, the same width loadInteger clamps from when reading back.
void AppSettings::store(const QString &name, int value)
{
    write(name, qint64(value));
}

void AppSettings::store(const QString &name, bool value)
{
    write(name, value);
}

void AppSettings::store(const QString &name, double value)
{
    write(name, value);
}

void AppSettings::write(const QString &name, const QVariant &value)
{
    const QString key = scopedKey(name);
    // With no batch open, each write is its own setValues call with a single pair.
    if (m_batchDepth == 0) {
        m_ud.setValues({{key, value}});
        return;
    }
    // The last write of a key within the batch is the one that lands.
    for (auto &[pendingKey, pendingValue] : m_batch) {
        if (pendingKey == key) {
            pendingValue = value;
            return;
        }
    }
    m_batch.append({key, value});
}

bool AppSettings::isStored(const QString &name)
{
    const QString key = scopedKey(name);
    // The pending batch is checked before the store because it is newer. An invalid pending value
    // is a removal, so false is reported even while the store still has the key.
    for (const auto &[pendingKey, pendingValue] : std::as_const(m_batch)) {
        if (pendingKey == key)
            return pendingValue.isValid();
    }
    return m_ud.contains(key);
}

AppSettings::WriteBatch::WriteBatch(AppSettings &settings)
    : m_settings(settings)
{
    // Only the depth is counted here; write sees the nonzero depth and diverts into m_batch.
    ++m_settings.m_batchDepth;
}

AppSettings::WriteBatch::~WriteBatch()
{
    // Only the outermost batch flushes. With two nested batches, the inner destructor takes the
    // depth from 2 to 1 and returns. An empty batch skips the store call.
    if (--m_settings.m_batchDepth > 0 || m_settings.m_batch.isEmpty())
        return;
    // std::exchange empties m_batch before setValues runs, so the next batch starts with nothing
    // left over.
    m_settings.m_ud.setValues(std::exchange(m_settings.m_batch, {}));
}

void AppSettings::setLang(const QString &value)
{
    assign(m_lang, value, u"lang"_s, &AppSettings::langChanged);
}

void AppSettings::setAdhanLang(const QString &value)
{
    assign(m_adhanLang, value, u"adhanLang"_s, &AppSettings::adhanLangChanged);
}

void AppSettings::setMethod(const QString &value)
{
    assign(m_method, value, u"method"_s, &AppSettings::methodChanged);
}

void AppSettings::setAsr(int value)
{
    assign(m_asr, value, u"asr"_s, &AppSettings::asrChanged);
}

void AppSettings::setHighLat(const QString &value)
{
    assign(m_highLat, value, u"highLat"_s, &AppSettings::highLatChanged);
}

void AppSettings::setUse24HourClock(bool value)
{
    assign(m_use24HourClock, value, u"use24HourClock"_s, &AppSettings::use24HourClockChanged);
}

// The property reuses unitsModeChanged as its notifier, since its value follows m_unitsMode.
bool AppSettings::effectiveMetric() const
{
    return DisplayFormat::effectiveMetric(m_unitsMode);
}

void AppSettings::setUnitsMode(const QString &value)
{
    assign(m_unitsMode, value, u"unitsMode"_s, &AppSettings::unitsModeChanged);
}

void AppSettings::setLogoRotateIndex(int value)
{
    assign(m_logoRotateIndex, value, u"logoRotateIndex"_s, &AppSettings::logoRotateIndexChanged);
}

void AppSettings::setAdhanLength(int value)
{
    assign(m_adhanLength, value, u"adhanLength"_s, &AppSettings::adhanLengthChanged);
}

void AppSettings::setNotifyMode(const QString &value)
{
    assign(m_notifyMode, value, u"notifyMode"_s, &AppSettings::notifyModeChanged);
}

void AppSettings::setVibrate(bool value)
{
    assign(m_vibrate, value, u"vibrate"_s, &AppSettings::vibrateChanged);
}

void AppSettings::setEmergencyAlarm(bool value)
{
    assign(m_emergencyAlarm, value, u"emergencyAlarm"_s, &AppSettings::emergencyAlarmChanged);
}

void AppSettings::setAlertsScope(const QString &value)
{
    assign(m_alertsScope, value, u"alertsScope"_s, &AppSettings::alertsScopeChanged);
}

void AppSettings::setUseManualLocation(bool value)
{
    assign(m_useManualLocation, value, u"useManualLocation"_s,
           &AppSettings::useManualLocationChanged);
}

void AppSettings::setManualCity(const QString &value)
{
    assign(m_manualCity, value, u"manualCity"_s, &AppSettings::manualCityChanged);
}

void AppSettings::setManualPlaceId(const QString &value)
{
    assign(m_manualPlaceId, value, u"manualPlaceId"_s, &AppSettings::manualPlaceIdChanged);
}

void AppSettings::setManualLat(double value)
{
    assign(m_manualLat, value, u"manualLat"_s, &AppSettings::manualLatChanged);
}

void AppSettings::setManualLon(double value)
{
    assign(m_manualLon, value, u"manualLon"_s, &AppSettings::manualLonChanged);
}

void AppSettings::setManualTzOffsetHours(double value)
{
    assign(m_manualTzOffsetHours, value, u"manualTzOffsetHours"_s,
           &AppSettings::manualTzOffsetHoursChanged);
}

void AppSettings::setManualTimeZoneId(const QString &value)
{
    assign(m_manualTimeZoneId, value, u"manualTimeZoneId"_s, &AppSettings::manualTimeZoneIdChanged);
}

void AppSettings::setClockId(const QString &value)
{
    assign(m_clockId, value, u"clockId"_s, &AppSettings::clockIdChanged);
    // Called on every call, changed or not, and only after the field and the preference are
    // updated.
    persistClockIdToKeychain(value);
}

void AppSettings::setLastKnownLat(double value)
{
    assign(m_lastKnownLat, value, u"lastKnownLat"_s, &AppSettings::lastKnownLatChanged);
}

void AppSettings::setLastKnownLon(double value)
{
    assign(m_lastKnownLon, value, u"lastKnownLon"_s, &AppSettings::lastKnownLonChanged);
}

void AppSettings::setHasRegisteredWithServer(bool value)
{
    assign(m_hasRegisteredWithServer, value, u"hasRegisteredWithServer"_s,
           &AppSettings::hasRegisteredWithServerChanged);
}

void AppSettings::setAcceptedPrivacy(bool value)
{
    // The server's client learns it first: whoever reacts to the change may
    // already want to reach the server.
    APIClient::setTermsAccepted(value);
    assign(m_acceptedPrivacy, value, u"acceptedPrivacy"_s, &AppSettings::acceptedPrivacyChanged);
}

void AppSettings::setDisplayName(const QString &value)
{
    assign(m_displayName, value, u"displayName"_s, &AppSettings::displayNameChanged);
}

void AppSettings::setShowBlessingsSplash(bool value)
{
    assign(m_showBlessingsSplash, value, u"showBlessingsSplash"_s,
           &AppSettings::showBlessingsSplashChanged);
}

// The value is stored as given; no range is applied, and loadInteger only clamps to int when it
// reads the value back.
void AppSettings::setPrayerRefreshHours(int value)
{
    assign(m_prayerRefreshHours, value, u"prayerRefreshHours"_s,
           &AppSettings::prayerRefreshHoursChanged);
}

void AppSettings::setWeatherRefreshHours(int value)
{
    assign(m_weatherRefreshHours, value, u"weatherRefreshHours"_s,
           &AppSettings::weatherRefreshHoursChanged);
}

void AppSettings::setNasaRefreshHours(int value)
{
    assign(m_nasaRefreshHours, value, u"nasaRefreshHours"_s, &AppSettings::nasaRefreshHoursChanged);
}

void AppSettings::setAlertsRefreshHours(int value)
{
    assign(m_alertsRefreshHours, value, u"alertsRefreshHours"_s,
           &AppSettings::alertsRefreshHoursChanged);
}

void AppSettings::setGeoRefreshHours(int value)
{
    assign(m_geoRefreshHours, value, u"geoRefreshHours"_s, &AppSettings::geoRefreshHoursChanged);
}

void AppSettings::setWeatherSourceMode(const QString &value)
{
    assign(m_weatherSourceMode, value, u"weatherSourceMode"_s,
           &AppSettings::weatherSourceModeChanged);
}

void AppSettings::setWeatherProviderId(const QString &value)
{
    assign(m_weatherProviderId, value, u"weatherProviderId"_s,
           &AppSettings::weatherProviderIdChanged);
}

void AppSettings::setWeatherCustomURL(const QString &value)
{
    assign(m_weatherCustomURL, value, u"weatherCustomURL"_s, &AppSettings::weatherCustomURLChanged);
}

void AppSettings::setLearnAdhanButtonTitle(const QString &value)
{
    assign(m_learnAdhanButtonTitle, value, u"learnAdhanButtonTitle"_s,
           &AppSettings::learnAdhanButtonTitleChanged);
}

// Also reached from clearFormerDefaultLearnVideoLink at construction, which passes an empty
// string.
void AppSettings::setLearnAdhanVideoURL(const QString &value)
{
    assign(m_learnAdhanVideoURL, value, u"learnAdhanVideoURL"_s,
           &AppSettings::learnAdhanVideoURLChanged);
}

void AppSettings::setQuranTranslationLang(const QString &value)
{
    assign(m_quranTranslationLang, value, u"quranTranslationLang"_s,
           &AppSettings::quranTranslationLangChanged);
}

void AppSettings::setQuranTextSize(const QString &value)
{
    assign(m_quranTextSize, value, u"quranTextSize"_s, &AppSettings::quranTextSizeChanged);
}

void AppSettings::setQuranBrowseTab(const QString &value)
{
    assign(m_quranBrowseTab, value, u"quranBrowseTab"_s, &AppSettings::quranBrowseTabChanged);
}

void AppSettings::setQuranResumeSurah(int value)
{
    assign(m_quranResumeSurah, value, u"quranResumeSurah"_s, &AppSettings::quranResumeSurahChanged);
}

// Saved under a separate key from the surah. Outside a batch, the two setters give two separate
// store writes.
void AppSettings::setQuranResumeAyah(int value)
{
    assign(m_quranResumeAyah, value, u"quranResumeAyah"_s, &AppSettings::quranResumeAyahChanged);
}
