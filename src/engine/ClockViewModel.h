#pragma once

#include "model/BundleModels.h"
#include "model/BundleRef.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class AppSettings;
class EngineNotices;

// The clock engine. It ticks once a second on Clock::shared(): sets the
// time, keeps the shown bundle's next prayer current and fires the adhan in
// the first minute of each prayer at the bundle's place. Once a minute it
// keeps the dial logos current, refreshes the day's bundle after the
// shortest refresh interval (at least an hour) and reloads when the place's
// day changes. A load turns a place into the bundle on screen and brings
// everything that hangs on it up to date: the stored place, the logo and
// theme, the blessings, the cached bundle, the prayer notifications, the
// notices of new severe alerts and the presence check-in.
//
// There is one engine per process (shared()): a window that closes and
// opens again finds the same engine, with its loop still ticking and its
// record of the adhans already played, so nothing is left ticking orphaned
// and no adhan is fired twice by two engines. Lives on the main thread.
class ClockViewModel : public QObject
{
    Q_OBJECT
    // The bundle on screen; not valid while there is none (the loading view).
    Q_PROPERTY(BundleRef bundle READ bundle NOTIFY bundleChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // Shown by the loading view; empty for none.
    Q_PROPERTY(QString errorText READ errorText WRITE setErrorText NOTIFY errorTextChanged)
    // The time of the last tick, in UTC.
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(bool serverOnline READ serverOnline NOTIFY serverOnlineChanged)
    // Width over height of the face's content, as the face measured it.
    Q_PROPERTY(double faceAspect READ faceAspect WRITE setFaceAspect NOTIFY faceAspectChanged)
    // The dial logo's file; empty for none.
    Q_PROPERTY(QUrl dialLogoURL READ dialLogoURL NOTIFY dialLogoURLChanged)

public:
    // The prayers whose time fires the adhan, in order ("sunrise" never does).
    static const QStringList adhanPrayers;
    // How many emergency identities the seen store keeps.
    static constexpr qsizetype seenEmergencyLimit = 200;

    // The process's engine.
    static ClockViewModel &shared();
    // A separate engine, for tests and benchmarks; the application uses shared().
    explicit ClockViewModel(QObject *parent = nullptr);
    ~ClockViewModel() override;

    BundleRef bundle() const { return m_bundle; }
    bool loading() const { return m_runningLoads > 0; }
    QString errorText() const { return m_errorText; }
    QDateTime now() const { return m_now; }
    bool serverOnline() const { return m_serverOnline; }
    double faceAspect() const { return m_faceAspect; }
    QUrl dialLogoURL() const { return m_dialLogoURL; }

    // The place resolution publishes a cached bundle, or none when the cached
    // place is stale.
    void setBundle(const BundleRef &bundle);
    void setErrorText(const QString &text);
    void setFaceAspect(double aspect);

    // The coordinates of the latest load request, also of one turned away.
    std::optional<double> lastLat() const { return m_lastLat; }
    std::optional<double> lastLon() const { return m_lastLon; }
    // The notify mode the adhan test obeys, and the play length and language
    // of the adhan: taken from the settings when the loop starts (before its
    // first tick) and kept following them; the root view also sets the mode.
    QString adhanNotifyMode() const { return m_adhanNotifyMode; }
    void setAdhanNotifyMode(const QString &mode);
    // Where prayer notifications and alert notices go; none by default.
    void setNotices(EngineNotices &notices);
    EngineNotices &notices() const { return *m_notices; }

    // ---- The one-second loop ------------------------------------------------

    // Starts the loop, or, when it runs already, lets it carry on with these
    // settings: one loop per engine, whatever the number of windows shown.
    // The adhan's mode, length and language follow these settings from now on.
    void startTicking(AppSettings &settings);
    // Ends the loop at its next wake; for the end of the process and tests.
    void stopTicking();
    bool isTicking() const { return m_loopStop != nullptr; }
    // Whether the once-a-minute refresh or a day-change load is under way.
    bool refreshing() const { return m_maintaining || m_followingDay; }
    // One second's work of the loop: the time, the next prayer, the adhan test.
    void tick();

    // ---- Loading ------------------------------------------------------------

    // The day's bundle for the place, built on the device, then everything
    // that hangs on it. Turned away while another load runs, unless forced.
    // A forced load that a newer one overtakes ends without publishing,
    // storing, caching or rescheduling anything. The settings must outlive it.
    QCoro::Task<> load(double lat, double lon, AppSettings &settings, bool force,
                       std::optional<QString> cityOverride);
    // A forced load at the fixed address, else at the last requested place;
    // nothing when neither is known.
    QCoro::Task<> reload(AppSettings &settings);
    // Shows the cached bundle at once, with the cached (or default) theme, and
    // starts the dial-logo pick.
    void hydrateFromCache(AppSettings &settings);

    // The bundle cache of a device identity (BundleCache).
    static std::optional<ClockBundle> loadCachedBundleAny(const QString &deviceId);
    static void clearCachedBundle(const QString &deviceId);

    // ---- Adhan --------------------------------------------------------------

    // Plays the prayer's adhan with its text and rak'at unless, unforced, the
    // mode is "off" or it already played that day. The day is the prayer's
    // own at the place (the day of its latest time so far), whatever day the
    // bundle on screen is of: a bundle still of yesterday, after a night
    // asleep, neither blocks today's prayers nor plays yesterday's twice.
    void triggerAdhan(const QString &prayer, const ClockBundle &bundle, bool force);
    // The face's play button: the next prayer's adhan ("sunrise" plays
    // dhuhr's), or the regular one without a bundle.
    Q_INVOKABLE void testPlay();

    // ---- Severe alerts ------------------------------------------------------

    // One notice per severe alert not told about before, and the emergency
    // alarm for the first when the user wants it.
    void handleEmergencyAlerts(const ClockBundle &bundle, AppSettings &settings);
    static QString seenEmergencyKey(const QString &deviceId);
    // The stored identities, oldest first; a value that is not a list of
    // texts reads as none.
    static QStringList seenEmergencyIds(const QString &deviceId);

    // ---- Dial logo and theme ------------------------------------------------

    // Starts pickLogoForSessionAsync and returns at once.
    void pickLogoForSession(AppSettings &settings, bool force);
    // The dial logo from the cached branding, else from the bundle's.
    QCoro::Task<> pickLogoForSessionAsync(AppSettings &settings, bool force);
    // Brings the logo and "no Street View" caches up to date, then picks.
    QCoro::Task<> syncDialLogos(AppSettings &settings, bool force);
    // Puts the server's (else the cached, else the default) theme in the bundle.
    QCoro::Task<> syncTheme(bool force);
    // Whether a logo was picked since the window was last opened fresh; the
    // application clears it when it launches or reopens its window.
    bool logoSessionPicked() const { return m_logoSessionPicked; }
    void setLogoSessionPicked(bool picked) { m_logoSessionPicked = picked; }

    // ---- Presence check-in ------------------------------------------------

    // Tells the maker's server the clock runs: at most once per 20 s after an
    // accepted check-in (unless forced), never offline. Coordinates and
    // bundle may be absent; the last known ones stand in.
    QCoro::Task<> presencePing(AppSettings &settings, std::optional<double> lat,
                               std::optional<double> lon, BundleRef bundle, bool force);
    static QString appVersion();
    // The city of an address text, nothing when no part of it is one.
    static std::optional<QString> coarseCityName(const std::optional<QString> &text);
    // A country code found in free text ("United Kingdom" → "GB").
    static std::optional<QString> coarseCountryCode(const std::optional<QString> &text);
    // Two letters upper-cased, else the code found in the text.
    static std::optional<QString> normalizeCountryCode(const std::optional<QString> &text);
    static bool looksLikeStreetAddress(const std::optional<QString> &text);

Q_SIGNALS:
    void bundleChanged();
    void loadingChanged();
    void errorTextChanged();
    void nowChanged();
    void serverOnlineChanged();
    void faceAspectChanged();
    void dialLogoURLChanged();

private:
    void publish(ClockBundle bundle);
    void setNow(const QDateTime &now);
    void setServerOnline(bool online);
    void setDialLogoURL(const QUrl &url);
    void loadStarted();
    void loadEnded();

    static QCoro::Task<> runLoop(QPointer<ClockViewModel> self, std::shared_ptr<bool> stopped);
    // Copies the adhan's settings and follows their changes.
    void followSettings(AppSettings &settings);
    // Whether the place's day moved on past the day last loaded for.
    bool dayChangePending() const;
    // The day-change load, beside the ticking loop and beside the upkeep.
    QCoro::Task<> followDay(QPointer<AppSettings> settings);
    // The once-a-minute logo sync and refresh test, beside the ticking loop.
    QCoro::Task<> maintain(QPointer<AppSettings> settings);
    void checkPrayerTriggers();
    QCoro::Task<> maybeRefreshIfDue(AppSettings &settings);
    QString civilDayString(const ClockBundle &bundle) const;
    // Whether the day-change load ran (not turned away, a place known).
    QCoro::Task<bool> softLocalTick(AppSettings &settings);
    bool isFridayNow(const ClockBundle &bundle) const;
    // "yyyy-MM-dd" at the place of the prayer's latest time at or before
    // now (today's date for a key without a readable time).
    QString prayerDay(const QString &prayer, const ClockBundle &bundle) const;
    bool isCurrentLoad(quint64 generation) const { return generation == m_loadGeneration; }
    QCoro::Task<> applyDialLogo(Branding branding, AppSettings &settings, bool force);
    // Puts the branding into the bundle on screen, if any.
    void mergeBranding(const Branding &branding);
    static void cacheBundle(const ClockBundle &bundle, const QString &deviceId);

    BundleRef m_bundle;
    int m_runningLoads = 0;
    QString m_errorText;
    QDateTime m_now;
    bool m_serverOnline = false;
    double m_faceAspect = 64.0 / 43.0;
    QUrl m_dialLogoURL;

    EngineNotices *m_notices;
    std::shared_ptr<bool> m_loopStop;
    QPointer<AppSettings> m_tickSettings;
    QList<QMetaObject::Connection> m_settingsWatches;
    bool m_maintaining = false;
    bool m_followingDay = false;
    std::optional<QString> m_lastDay;

    std::optional<double> m_lastLat;
    std::optional<double> m_lastLon;
    // On the clock's monotonic reading: a wall clock set back postpones nothing.
    std::optional<std::chrono::milliseconds> m_lastFullRefreshAt;
    quint64 m_loadGeneration = 0;
    // "yyyy-MM-dd/prayer" of each adhan played, by the prayer's own day at
    // the place; only yesterday's and later are kept.
    QSet<QString> m_fired;
    int m_adhanMaxSeconds = 0;
    QString m_adhanLang = QStringLiteral("ar");
    QString m_adhanNotifyMode = QStringLiteral("adhan");
    bool m_logoSessionPicked = false;
    std::optional<std::chrono::milliseconds> m_lastPresencePingAt;
};
