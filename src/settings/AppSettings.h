#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class Preferences;

// The user's settings. Each lives in the object and is written through to the
// standard preferences store at every assignment, under
// "profile.<device identifier>.<name>", so one preferences file can hold the
// settings of several device identities side by side. Reading never touches
// the store. Construction first clears out what a new build or server left
// behind, then loads every setting (with its one-time migrations) and makes
// sure the clock has its identifiers.
//
// Lives on the main thread; other threads may only read.
class AppSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString lang READ lang WRITE setLang NOTIFY langChanged)
    Q_PROPERTY(QString adhanLang READ adhanLang WRITE setAdhanLang NOTIFY adhanLangChanged)
    Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY methodChanged)
    Q_PROPERTY(int asr READ asr WRITE setAsr NOTIFY asrChanged)
    Q_PROPERTY(QString highLat READ highLat WRITE setHighLat NOTIFY highLatChanged)
    Q_PROPERTY(bool use24HourClock READ use24HourClock WRITE setUse24HourClock NOTIFY
                   use24HourClockChanged)
    Q_PROPERTY(QString unitsMode READ unitsMode WRITE setUnitsMode NOTIFY unitsModeChanged)
    Q_PROPERTY(bool effectiveMetric READ effectiveMetric NOTIFY unitsModeChanged)
    Q_PROPERTY(int logoRotateIndex READ logoRotateIndex WRITE setLogoRotateIndex NOTIFY
                   logoRotateIndexChanged)
    Q_PROPERTY(int adhanLength READ adhanLength WRITE setAdhanLength NOTIFY adhanLengthChanged)
    Q_PROPERTY(QString notifyMode READ notifyMode WRITE setNotifyMode NOTIFY notifyModeChanged)
    Q_PROPERTY(bool vibrate READ vibrate WRITE setVibrate NOTIFY vibrateChanged)
    Q_PROPERTY(bool emergencyAlarm READ emergencyAlarm WRITE setEmergencyAlarm NOTIFY
                   emergencyAlarmChanged)
    Q_PROPERTY(QString alertsScope READ alertsScope WRITE setAlertsScope NOTIFY alertsScopeChanged)
    Q_PROPERTY(bool useManualLocation READ useManualLocation WRITE setUseManualLocation NOTIFY
                   useManualLocationChanged)
    Q_PROPERTY(QString manualCity READ manualCity WRITE setManualCity NOTIFY manualCityChanged)
    Q_PROPERTY(
        QString manualPlaceId READ manualPlaceId WRITE setManualPlaceId NOTIFY manualPlaceIdChanged)
    Q_PROPERTY(double manualLat READ manualLat WRITE setManualLat NOTIFY manualLatChanged)
    Q_PROPERTY(double manualLon READ manualLon WRITE setManualLon NOTIFY manualLonChanged)
    Q_PROPERTY(double manualTzOffsetHours READ manualTzOffsetHours WRITE setManualTzOffsetHours
                   NOTIFY manualTzOffsetHoursChanged)
    Q_PROPERTY(QString manualTimeZoneId READ manualTimeZoneId WRITE setManualTimeZoneId NOTIFY
                   manualTimeZoneIdChanged)
    Q_PROPERTY(QString clockId READ clockId WRITE setClockId NOTIFY clockIdChanged)
    Q_PROPERTY(
        double lastKnownLat READ lastKnownLat WRITE setLastKnownLat NOTIFY lastKnownLatChanged)
    Q_PROPERTY(
        double lastKnownLon READ lastKnownLon WRITE setLastKnownLon NOTIFY lastKnownLonChanged)
    Q_PROPERTY(bool hasRegisteredWithServer READ hasRegisteredWithServer WRITE
                   setHasRegisteredWithServer NOTIFY hasRegisteredWithServerChanged)
    Q_PROPERTY(bool acceptedPrivacy READ acceptedPrivacy WRITE setAcceptedPrivacy NOTIFY
                   acceptedPrivacyChanged)
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(bool showBlessingsSplash READ showBlessingsSplash WRITE setShowBlessingsSplash NOTIFY
                   showBlessingsSplashChanged)
    Q_PROPERTY(int prayerRefreshHours READ prayerRefreshHours WRITE setPrayerRefreshHours NOTIFY
                   prayerRefreshHoursChanged)
    Q_PROPERTY(int weatherRefreshHours READ weatherRefreshHours WRITE setWeatherRefreshHours NOTIFY
                   weatherRefreshHoursChanged)
    Q_PROPERTY(int nasaRefreshHours READ nasaRefreshHours WRITE setNasaRefreshHours NOTIFY
                   nasaRefreshHoursChanged)
    Q_PROPERTY(int alertsRefreshHours READ alertsRefreshHours WRITE setAlertsRefreshHours NOTIFY
                   alertsRefreshHoursChanged)
    Q_PROPERTY(int geoRefreshHours READ geoRefreshHours WRITE setGeoRefreshHours NOTIFY
                   geoRefreshHoursChanged)
    Q_PROPERTY(QString weatherSourceMode READ weatherSourceMode WRITE setWeatherSourceMode NOTIFY
                   weatherSourceModeChanged)
    Q_PROPERTY(QString weatherProviderId READ weatherProviderId WRITE setWeatherProviderId NOTIFY
                   weatherProviderIdChanged)
    Q_PROPERTY(QString weatherCustomURL READ weatherCustomURL WRITE setWeatherCustomURL NOTIFY
                   weatherCustomURLChanged)
    Q_PROPERTY(QString learnAdhanButtonTitle READ learnAdhanButtonTitle WRITE
                   setLearnAdhanButtonTitle NOTIFY learnAdhanButtonTitleChanged)
    Q_PROPERTY(QString learnAdhanVideoURL READ learnAdhanVideoURL WRITE setLearnAdhanVideoURL NOTIFY
                   learnAdhanVideoURLChanged)
    Q_PROPERTY(QString quranTranslationLang READ quranTranslationLang WRITE setQuranTranslationLang
                   NOTIFY quranTranslationLangChanged)
    Q_PROPERTY(
        QString quranTextSize READ quranTextSize WRITE setQuranTextSize NOTIFY quranTextSizeChanged)
    Q_PROPERTY(QString quranBrowseTab READ quranBrowseTab WRITE setQuranBrowseTab NOTIFY
                   quranBrowseTabChanged)
    Q_PROPERTY(int quranResumeSurah READ quranResumeSurah WRITE setQuranResumeSurah NOTIFY
                   quranResumeSurahChanged)
    Q_PROPERTY(int quranResumeAyah READ quranResumeAyah WRITE setQuranResumeAyah NOTIFY
                   quranResumeAyahChanged)
    Q_PROPERTY(QString deviceId READ deviceId CONSTANT)

public:
    // What the machine says about its user: the preferred languages, the
    // account's full name and the computer's name.
    struct HostInfo {
        QStringList preferredLanguages;
        QString accountFullName;
        QString computerName;

        static HostInfo current();
    };

    // What the keychain holds of the clock's identity. It is read once,
    // asynchronously, before the settings are built, and every write this
    // process makes to those two items goes through it, so after start-up
    // nothing (no setter, no lookup) waits on the keyring.
    struct KeychainIdentity {
        // The raw items; nothing when absent, empty or unreadable.
        std::optional<QString> deviceId;
        std::optional<QString> clockId;

        static QCoro::Task<KeychainIdentity> read();
        // Each notes the value and hands it to the keychain without waiting;
        // writes reach the keychain in the order they were made.
        void keepDeviceId(const QString &value);
        void keepClockId(const QString &value);
    };

    // Reads the keychain, then builds the settings: the start-up path.
    static QCoro::Task<std::unique_ptr<AppSettings>> create(HostInfo host);
    // Builds the settings from what the keychain was found to hold; never
    // waits on the keychain.
    AppSettings(const HostInfo &host, const KeychainIdentity &keychain, QObject *parent = nullptr);
    ~AppSettings() override;

    QString lang() const { return m_lang; }
    QString adhanLang() const { return m_adhanLang; }
    QString method() const { return m_method; }
    int asr() const { return m_asr; }
    QString highLat() const { return m_highLat; }
    bool use24HourClock() const { return m_use24HourClock; }
    QString unitsMode() const { return m_unitsMode; }
    // Metric units, by the setting or else by the current locale.
    bool effectiveMetric() const;
    int logoRotateIndex() const { return m_logoRotateIndex; }
    int adhanLength() const { return m_adhanLength; }
    QString notifyMode() const { return m_notifyMode; }
    bool vibrate() const { return m_vibrate; }
    bool emergencyAlarm() const { return m_emergencyAlarm; }
    QString alertsScope() const { return m_alertsScope; }
    bool useManualLocation() const { return m_useManualLocation; }
    QString manualCity() const { return m_manualCity; }
    QString manualPlaceId() const { return m_manualPlaceId; }
    double manualLat() const { return m_manualLat; }
    double manualLon() const { return m_manualLon; }
    double manualTzOffsetHours() const { return m_manualTzOffsetHours; }
    // The fixed address's time zone ("Europe/London"), "" when none is known;
    // while known it decides each day's offset, and the stored offset only
    // stands in for it.
    QString manualTimeZoneId() const { return m_manualTimeZoneId; }
    QString clockId() const { return m_clockId; }
    double lastKnownLat() const { return m_lastKnownLat; }
    double lastKnownLon() const { return m_lastKnownLon; }
    bool hasRegisteredWithServer() const { return m_hasRegisteredWithServer; }
    bool acceptedPrivacy() const { return m_acceptedPrivacy; }
    QString displayName() const { return m_displayName; }
    bool showBlessingsSplash() const { return m_showBlessingsSplash; }
    int prayerRefreshHours() const { return m_prayerRefreshHours; }
    int weatherRefreshHours() const { return m_weatherRefreshHours; }
    int nasaRefreshHours() const { return m_nasaRefreshHours; }
    int alertsRefreshHours() const { return m_alertsRefreshHours; }
    int geoRefreshHours() const { return m_geoRefreshHours; }
    QString weatherSourceMode() const { return m_weatherSourceMode; }
    QString weatherProviderId() const { return m_weatherProviderId; }
    QString weatherCustomURL() const { return m_weatherCustomURL; }
    QString learnAdhanButtonTitle() const { return m_learnAdhanButtonTitle; }
    QString learnAdhanVideoURL() const { return m_learnAdhanVideoURL; }
    QString quranTranslationLang() const { return m_quranTranslationLang; }
    QString quranTextSize() const { return m_quranTextSize; }
    QString quranBrowseTab() const { return m_quranBrowseTab; }
    int quranResumeSurah() const { return m_quranResumeSurah; }
    int quranResumeAyah() const { return m_quranResumeAyah; }

    void setLang(const QString &value);
    void setAdhanLang(const QString &value);
    void setMethod(const QString &value);
    void setAsr(int value);
    void setHighLat(const QString &value);
    void setUse24HourClock(bool value);
    void setUnitsMode(const QString &value);
    void setLogoRotateIndex(int value);
    void setAdhanLength(int value);
    void setNotifyMode(const QString &value);
    void setVibrate(bool value);
    void setEmergencyAlarm(bool value);
    void setAlertsScope(const QString &value);
    void setUseManualLocation(bool value);
    void setManualCity(const QString &value);
    void setManualPlaceId(const QString &value);
    void setManualLat(double value);
    void setManualLon(double value);
    void setManualTzOffsetHours(double value);
    void setManualTimeZoneId(const QString &value);
    void setClockId(const QString &value);
    void setLastKnownLat(double value);
    void setLastKnownLon(double value);
    void setHasRegisteredWithServer(bool value);
    void setAcceptedPrivacy(bool value);
    void setDisplayName(const QString &value);
    void setShowBlessingsSplash(bool value);
    void setPrayerRefreshHours(int value);
    void setWeatherRefreshHours(int value);
    void setNasaRefreshHours(int value);
    void setAlertsRefreshHours(int value);
    void setGeoRefreshHours(int value);
    void setWeatherSourceMode(const QString &value);
    void setWeatherProviderId(const QString &value);
    void setWeatherCustomURL(const QString &value);
    void setLearnAdhanButtonTitle(const QString &value);
    void setLearnAdhanVideoURL(const QString &value);
    void setQuranTranslationLang(const QString &value);
    void setQuranTextSize(const QString &value);
    void setQuranBrowseTab(const QString &value);
    void setQuranResumeSurah(int value);
    void setQuranResumeAyah(int value);

    // ---- Identity -------------------------------------------------------

    // The device identifier that scopes this clock's preferences; fixed for
    // the life of the process.
    QString deviceId();
    // A valid clock identifier, stored in the setting and the keychain; found
    // there, in the preferences (any device scope) or made anew.
    QString ensureLocalClockId();
    // Sets the display name to the account's name again.
    void refillDisplayNameFromAccount();

    static QString suggestedAccountDisplayName();
    static QString suggestedAccountDisplayName(const QString &accountFullName,
                                               const QString &computerName);
    // The name as it may be sent: no control characters, no e-mail address or
    // cloud account, at most 80 characters.
    static QString sanitizeDisplayName(const QString &name);

    // "clk-" and at least 8 more characters, after trimming.
    static bool isValidClockId(const QString &candidate);
    // "clk-" and 8 lowercase hexadecimal digits.
    static QString makeClockId();
    // A new UUID in upper-case text form.
    static QString makeDeviceId();

    // Keychain accounts and the unscoped preference of the device identifier.
    static QString deviceIdAccount();
    static QString clockIdAccount();
    static QString deviceIdKey();
    // The name of every setting this store keeps under a scoped key (and
    // earlier builds kept under the bare name), with the marker of the
    // one-time alert range migration.
    static const QStringList &settingNames();

    // Whether a stored learning-video link is only a copy of a built-in link
    // the clock once had (equal to it, or naming the same video).
    static bool isFormerDefaultLearnVideoLink(const QString &stored, const QString &formerURL,
                                              const QString &formerVideoId);

    // ---- Fixed address and its server copy -----------------------------
    //
    // The fixed address is useManualLocation, manualCity, manualPlaceId,
    // manualLat, manualLon, manualTzOffsetHours and manualTimeZoneId; lastKnownLat and
    // lastKnownLon hold the last place a bundle was built for. A coordinate
    // within 0.001 of 0 counts as missing. The server keeps a copy of the
    // address under the clock identifier, so it survives a reinstall and
    // moves with the identifier to another computer. Only picking an address
    // uploads it; a repair, a resolved place or a download never does.

    // The fixed address is in use and has a coordinate (either one suffices).
    bool hasManualCoordinates() const;
    // An offset is stored for the fixed address (0 included). A new address
    // picked or pulled without one has none, so its offset is looked up.
    bool hasManualTimezone();
    // In use, with an address text and a coordinate.
    bool hasUsableFixedAddress() const;

    // Mends a fixed address that lost parts of itself: coordinates from the
    // last place, the address from the city hint, the offset from the offset
    // hint (0 only when the place lies within a degree of (0, 0)), the zone
    // from the zone hint when none is stored.
    void healIncompleteManualLocation(const std::optional<QString> &cityHint,
                                      std::optional<double> tzHint,
                                      const std::optional<QString> &zoneHint = std::nullopt);
    // The address the user picked: stored, and uploaded in the background.
    // An offset or zone it does not bring is forgotten, not carried over.
    void rememberFixedLocation(const QString &city, double lat, double lon,
                               const std::optional<QString> &placeId,
                               std::optional<double> tzOffsetHours,
                               const std::optional<QString> &timeZoneId = std::nullopt);
    // The place a bundle was just built for. A resolved text without a digit
    // never replaces a stored address that has one (a street line is worth
    // more than a town name).
    void persistResolvedLocation(const std::optional<QString> &city, double lat, double lon,
                                 const std::optional<QString> &placeId,
                                 std::optional<double> tzOffsetHours,
                                 const std::optional<QString> &timeZoneId = std::nullopt);
    // Writes every location field together, whatever suppresses single writes.
    void flushLocationFieldsToDisk();
    // A short place name from an address line: the first piece after the
    // first comma that is 2 to 39 characters long and does not begin with a
    // digit, else the first piece; nothing for a text without pieces. Typed
    // coordinates give their short name ("21.42°N 39.83°E").
    static std::optional<QString> cityHint(const QString &text);

    // Uploads the fixed address; whether the server accepted it.
    QCoro::Task<bool> pushSavedAddressToServer();
    // Takes the server's copy of the address (and its clock identifier) unless
    // a complete local street address would give way to a mere town name;
    // whether a usable fixed address is in place.
    QCoro::Task<bool> pullSavedAddressFromServer(bool force);
    // Takes a clock identifier the user typed ("clk-" and at least 8 more,
    // any case) and pulls its address; false for anything else. The
    // identifier stays even when the server has no address for it.
    QCoro::Task<bool> reclaimClockId(QString typed);

Q_SIGNALS:
    void langChanged();
    void adhanLangChanged();
    void methodChanged();
    void asrChanged();
    void highLatChanged();
    void use24HourClockChanged();
    void unitsModeChanged();
    void logoRotateIndexChanged();
    void adhanLengthChanged();
    void notifyModeChanged();
    void vibrateChanged();
    void emergencyAlarmChanged();
    void alertsScopeChanged();
    void useManualLocationChanged();
    void manualCityChanged();
    void manualPlaceIdChanged();
    void manualLatChanged();
    void manualLonChanged();
    void manualTzOffsetHoursChanged();
    void manualTimeZoneIdChanged();
    void clockIdChanged();
    void lastKnownLatChanged();
    void lastKnownLonChanged();
    void hasRegisteredWithServerChanged();
    void acceptedPrivacyChanged();
    void displayNameChanged();
    void showBlessingsSplashChanged();
    void prayerRefreshHoursChanged();
    void weatherRefreshHoursChanged();
    void nasaRefreshHoursChanged();
    void alertsRefreshHoursChanged();
    void geoRefreshHoursChanged();
    void weatherSourceModeChanged();
    void weatherProviderIdChanged();
    void weatherCustomURLChanged();
    void learnAdhanButtonTitleChanged();
    void learnAdhanVideoURLChanged();
    void quranTranslationLangChanged();
    void quranTextSizeChanged();
    void quranBrowseTabChanged();
    void quranResumeSurahChanged();
    void quranResumeAyahChanged();

private:
    QString scopedKey(const QString &name);
    static std::optional<QString> envDeviceId();
    static QString bootstrapDeviceId(Preferences &ud, KeychainIdentity &keychain);
    static void migrateLegacyIfNeeded(Preferences &ud, const QString &name,
                                      const QString &deviceId);
    std::optional<QString> loadClockIdFromKeychain() const;
    static std::optional<QString> loadClockIdFromUserDefaults(Preferences &ud,
                                                              const QString &deviceId);
    void persistClockIdToKeychain(const QString &clockId);

    void load();
    QString loadText(const QString &name, const QString &fallback);
    int loadInteger(const QString &name, int fallback);
    bool loadBool(const QString &name, bool fallback);
    double loadDouble(const QString &name, double fallback);
    void migrateAlertsScopeOnce();
    void clearFormerDefaultLearnVideoLink();
    // Forgets the fixed address's offset, key and all.
    void forgetManualTimezone();

    // Gathers the writes made while it lives into one write of the file, so
    // a change of place is on disk whole or not at all. Batches nest.
    class WriteBatch
    {
    public:
        explicit WriteBatch(AppSettings &settings);
        ~WriteBatch();
        WriteBatch(const WriteBatch &) = delete;
        WriteBatch &operator=(const WriteBatch &) = delete;

    private:
        AppSettings &m_settings;
    };

    template<typename T>
    void assign(T &field, const T &value, const QString &name, void (AppSettings::*changed)());
    // Writes at once, or with the open batch; an invalid value removes the key.
    void write(const QString &name, const QVariant &value);
    // Whether a value is stored, or about to be with the open batch.
    bool isStored(const QString &name);
    void store(const QString &name, const QString &value);
    void store(const QString &name, int value);
    void store(const QString &name, bool value);
    void store(const QString &name, double value);

    Preferences &m_ud;
    int m_batchDepth = 0;
    QList<std::pair<QString, QVariant>> m_batch;
    KeychainIdentity m_keychain;
    std::optional<QString> m_cachedDeviceId;
    bool m_suppressWrites = false;
    HostInfo m_host;

    QString m_lang;
    QString m_adhanLang;
    QString m_method;
    int m_asr = 1;
    QString m_highLat;
    bool m_use24HourClock = false;
    QString m_unitsMode;
    int m_logoRotateIndex = 0;
    int m_adhanLength = 0;
    QString m_notifyMode;
    bool m_vibrate = true;
    bool m_emergencyAlarm = false;
    QString m_alertsScope;
    bool m_useManualLocation = false;
    QString m_manualCity;
    QString m_manualPlaceId;
    double m_manualLat = 0;
    double m_manualLon = 0;
    double m_manualTzOffsetHours = 0;
    QString m_manualTimeZoneId;
    QString m_clockId;
    double m_lastKnownLat = 0;
    double m_lastKnownLon = 0;
    bool m_hasRegisteredWithServer = false;
    bool m_acceptedPrivacy = false;
    QString m_displayName;
    bool m_showBlessingsSplash = true;
    int m_prayerRefreshHours = 12;
    int m_weatherRefreshHours = 4;
    int m_nasaRefreshHours = 12;
    int m_alertsRefreshHours = 4;
    int m_geoRefreshHours = 24;
    QString m_weatherSourceMode;
    QString m_weatherProviderId;
    QString m_weatherCustomURL;
    QString m_learnAdhanButtonTitle;
    QString m_learnAdhanVideoURL;
    QString m_quranTranslationLang;
    QString m_quranTextSize;
    QString m_quranBrowseTab;
    int m_quranResumeSurah = 1;
    int m_quranResumeAyah = 1;
};
