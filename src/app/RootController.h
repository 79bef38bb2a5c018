#pragma once

#include "adhan/AdhanPlayer.h"
#include "engine/ClockViewModel.h"
#include "settings/AppSettings.h"
#include "settings/LocationManager.h"
#include "settings_window/SettingsPane.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <utility>

class NetworkOnlineWatcher;

// What the main window does on its own initiative, without drawing anything:
// at start it shows what it knew, finds the place and loads the day's
// bundle; it answers the application coming back to the front, a new device
// fix, an edited fixed address, a refused location, the app-wide requests
// (play an adhan, open the notification settings, a reopened window) and a
// new notify mode, each with the least work that keeps the clock right. The
// root view binds to its flags (settings window, pane, status text, layers)
// and calls its actions; everything it decides is here.
//
// Nothing reaches the network before the privacy terms are accepted: until
// then the start-up only shows the cached bundle and mends the stored
// address, and no place is resolved or loaded. The rest of the start-up runs
// the moment the terms are accepted, and reads the settings as they stand
// then.
//
// Lives on the main thread. Its tasks hold it weakly: one that outlives it
// ends at its next wait.
class RootController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the one root controller")

    Q_PROPERTY(AppSettings *settings READ settings CONSTANT)
    Q_PROPERTY(ClockViewModel *engine READ engine CONSTANT)
    Q_PROPERTY(LocationManager *location READ location CONSTANT)
    Q_PROPERTY(AdhanPlayer *adhan READ adhan CONSTANT)

    // The layers of the window: the consent card until the terms are
    // accepted, then the clock face once a bundle is on screen, else the
    // loading view.
    Q_PROPERTY(bool showsConsent READ showsConsent NOTIFY layersChanged)
    Q_PROPERTY(bool showsFace READ showsFace NOTIFY layersChanged)
    Q_PROPERTY(bool showsLoading READ showsLoading NOTIFY layersChanged)
    // What the loading view says; empty for nothing.
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    // The same as the loading view takes it: undefined while there is
    // nothing to say, so the view shows its progress.
    Q_PROPERTY(QVariant loadingError READ loadingError NOTIFY statusTextChanged)

    // The settings window is asked for (the gear, the notification settings,
    // a start-up that knows no place); setting it false is the window
    // closing, which sends the pane back to General.
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)
    // Whether the settings window is on screen: asked for, and the clock
    // behind the consent card.
    Q_PROPERTY(bool settingsVisible READ settingsVisible NOTIFY settingsVisibleChanged)
    // The pane the settings window opens on.
    Q_PROPERTY(
        SettingsPanes::SettingsPane settingsPane READ settingsPane NOTIFY settingsPaneChanged)
    // Where the address search looks first: the bundle's place, else the
    // device's fix; undefined for none.
    Q_PROPERTY(QVariant biasLat READ biasLat NOTIFY biasChanged)
    Q_PROPERTY(QVariant biasLon READ biasLon NOTIFY biasChanged)
    Q_PROPERTY(QVariant biasCity READ biasCity NOTIFY biasChanged)
    Q_PROPERTY(QVariant biasCountry READ biasCountry NOTIFY biasChanged)
    // The "Method" picker's rows: [identifier, label] pairs.
    Q_PROPERTY(QVariantList settingsMethods READ settingsMethods CONSTANT)

public:
    // A stored coordinate counts as known when its magnitude exceeds this.
    static constexpr double knownCoordinate = 0.001;
    // A looked-up place replaces the fixed coordinates only when it moved more.
    static constexpr double writeBackDistance = 0.0001;
    // A cached bundle this far (in either coordinate) from the fixed place is dropped.
    static constexpr double staleCacheDistance = 0.02;
    // Shorter address texts are not looked up by text.
    static constexpr qsizetype minimumAddressLength = 2;
    static constexpr std::chrono::milliseconds geocodePause{400};

    static const QString noPlaceText;
    static const QString locationRefusedText;

    // What the controller drives; each missing one is the application's own
    // (the shared engine, a location service over the system's positioning,
    // the shared network watcher).
    struct Services {
        ClockViewModel *engine = nullptr;
        LocationManager *location = nullptr;
        NetworkOnlineWatcher *watcher = nullptr;
    };

    explicit RootController(AppSettings &settings, QObject *parent = nullptr);
    RootController(AppSettings &settings, Services services, QObject *parent = nullptr);
    ~RootController() override;

    AppSettings *settings() const { return m_settings; }
    ClockViewModel *engine() const { return m_engine; }
    LocationManager *location() const { return m_location; }
    AdhanPlayer *adhan() const;

    bool showsConsent() const;
    bool showsFace() const;
    bool showsLoading() const;
    QString statusText() const;
    QVariant loadingError() const;
    bool showSettings() const { return m_showSettings; }
    void setShowSettings(bool show);
    bool settingsVisible() const;
    SettingsPane settingsPane() const { return m_settingsPane; }
    QVariant biasLat() const;
    QVariant biasLon() const;
    QVariant biasCity() const;
    QVariant biasCountry() const;
    static QVariantList settingsMethods();

    // ---- What the root view calls ------------------------------------------

    // The window's content came on screen: the start-up sequence (at the
    // first showing only: a window opened again, by the tray or the alarm at
    // a prayer, finds the clock already started), the one-second tick and
    // the notification set-up.
    Q_INVOKABLE void viewShown();
    // The settings window's "Done", its closing (and its panes' own applies).
    Q_INVOKABLE void applySettings();
    // The loading view's retry: the place found and loaded again, or, with no
    // place to go on at all, the settings opened where one is set.
    Q_INVOKABLE void retry();
    // The loading view's way to the settings, on the Location pane.
    Q_INVOKABLE void openLocationSettings();
    // The application came to the front or left it.
    Q_INVOKABLE void setApplicationState(Qt::ApplicationState state);

    // ---- The start-up sequence -----------------------------------------------

    // Shows the cached bundle, mends the fixed address and arms the check-in
    // for each return of the network; the rest (server address, check-in,
    // load) follows at once, or when the terms are accepted.
    void startUp();
    // Whether a start-up has yet to reach its end.
    bool startingUp() const { return m_startUpsRunning > 0 || m_syncWaitsForConsent; }
    // Whether the start-up ran (it runs once per controller).
    bool startedUp() const { return m_startedUp; }

    // ---- Finding the place ---------------------------------------------------

    // The everyday path: the fixed address resolved, else the device's fix,
    // else the last place. Returns when its load is over.
    QCoro::Task<> resolveAndLoad(bool force);
    // The start-up path: places known on this computer before the live fix,
    // and a word to the user when none is.
    QCoro::Task<> loadFromKnownLocation(bool force);
    // The fixed address as coordinates, through the maps lookups; what it
    // learns is written back to the settings.
    QCoro::Task<std::optional<std::pair<double, double>>> resolveManualCoordinates(int retries);
    // Drops the cached bundle, and clears the screen, when the fixed place
    // moved away from it.
    void purgeStaleLocationCacheIfNeeded(double lat, double lon);

Q_SIGNALS:
    void layersChanged();
    void statusTextChanged();
    void showSettingsChanged();
    void settingsVisibleChanged();
    void settingsPaneChanged();
    void biasChanged();

private:
    using Place = std::pair<double, double>;

    void setSettingsPane(SettingsPane pane);
    void askForSettings(SettingsPane pane);
    bool consented() const;
    std::optional<Place> deviceFix() const;
    std::optional<Place> lastKnownPlace() const;
    // Whether any place at all is there to load: the fixed address, the
    // device's fix, a place known from before or a cached bundle's.
    bool anyPlaceKnown() const;
    void watchSettings();
    void watchLocation();
    void watchAppEvents();
    void consentChanged();
    void armNetworkBackCheckin();
    void fixedAddressChanged(bool always);
    void coordinateChanged();
    void deniedChanged();
    void notifyModeChanged();
    void appEventPosted(const QString &name, const QVariantMap &userInfo);
    // Whether the bundle on screen is of another place than the fixed address.
    bool shownBundleIsElsewhere() const;
    void healFromShownBundle();
    void adoptPlace(double lat, double lon, const std::optional<QString> &name);

    // The coroutines hold the controller weakly and end when it goes.
    static QCoro::Task<> syncSettingsThenLoad(QPointer<RootController> self);
    static QCoro::Task<> activated(QPointer<RootController> self);
    static QCoro::Task<> resolveAndLoadFor(QPointer<RootController> self, bool force);
    static QCoro::Task<> loadFromKnownLocationFor(QPointer<RootController> self, bool force);
    static QCoro::Task<std::optional<Place>>
    resolveManualCoordinatesFor(QPointer<RootController> self, int retries);
    static QCoro::Task<> loadAt(QPointer<RootController> self, Place place, bool force);

    QPointer<AppSettings> m_settings;
    ClockViewModel *m_engine;
    LocationManager *m_location;
    NetworkOnlineWatcher *m_watcher;

    bool m_showSettings = false;
    SettingsPane m_settingsPane = SettingsPane::General;
    Qt::ApplicationState m_applicationState = Qt::ApplicationInactive;
    std::optional<Place> m_seenFix;
    int m_startUpsRunning = 0;
    bool m_startedUp = false;
    bool m_syncWaitsForConsent = false;
    bool m_fixedReloadQueued = false;
};
