// The main window's start-up, its reactions, and the flags its view binds to.

#include "app/RootController.h"

#include "adhan/AdhanPlayer.h"
#include "engine/ClockViewModel.h"
#include "engine/EngineNotices.h"
#include "model/TextScan.h"
#include "network/BlessingsCache.h"
#include "local/HijriAuthority.h"
#include "network/NetworkOnlineWatcher.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "settings/AppSettings.h"
#include "settings/LocationManager.h"

#include <QGuiApplication>

#include <cmath>

using namespace Qt::StringLiterals;

const QString RootController::noPlaceText
    = u"Set your city or address so this clock can restore it later: in "
      u"Settings\u00a0→\u00a0Location, turn on “Set a fixed city / address” and type the "
      u"address, or coordinates such as 21.4225, 39.8262."_s;
const QString RootController::locationRefusedText
    = u"Set your city or address in Settings → Location (saved on this computer)."_s;

namespace {

// Counts a start-up as running for as long as it lives.
class StartUpMark
{
public:
    StartUpMark(QPointer<RootController> owner, int &count)
        : m_owner(std::move(owner))
        , m_count(count)
    {
        ++m_count;
    }
    ~StartUpMark()
    {
        if (m_owner)
            --m_count;
    }
    StartUpMark(const StartUpMark &) = delete;
    StartUpMark &operator=(const StartUpMark &) = delete;

private:
    QPointer<RootController> m_owner;
    int &m_count;
};

QVariant variant(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

RootController::RootController(AppSettings &settings, QObject *parent)
    : RootController(settings, Services{}, parent)
{}

RootController::RootController(AppSettings &settings, Services services, QObject *parent)
    : QObject(parent)
    , m_settings(&settings)
    , m_engine(services.engine ? services.engine : &ClockViewModel::shared())
    , m_location(services.location ? services.location : new LocationManager(this))
    , m_watcher(services.watcher ? services.watcher : &NetworkOnlineWatcher::shared())
{
    m_seenFix = deviceFix();
    if (qGuiApp) {
        m_applicationState = QGuiApplication::applicationState();
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                &RootController::setApplicationState);
    }
    watchSettings();
    watchLocation();
    watchAppEvents();

    connect(m_engine, &ClockViewModel::bundleChanged, this, [this] {
        Q_EMIT layersChanged();
        Q_EMIT biasChanged();
    });
    connect(m_engine, &ClockViewModel::errorTextChanged, this, &RootController::statusTextChanged);
}

RootController::~RootController() = default;

AdhanPlayer *RootController::adhan() const
{
    return &AdhanPlayer::shared();
}

// ---- Flags ------------------------------------------------------------------

bool RootController::consented() const
{
    return m_settings && m_settings->acceptedPrivacy();
}

bool RootController::showsConsent() const
{
    return !consented();
}

bool RootController::showsFace() const
{
    return consented() && m_engine->bundle().isValid();
}

bool RootController::showsLoading() const
{
    return consented() && !m_engine->bundle().isValid();
}

QString RootController::statusText() const
{
    return m_engine->errorText();
}

QVariant RootController::loadingError() const
{
    const QString text = statusText();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void RootController::setShowSettings(bool show)
{
    if (show == m_showSettings)
        return;
    const bool wasVisible = settingsVisible();
    m_showSettings = show;
    // Closed, the window opens next time where the user expects: on General.
    if (!show)
        setSettingsPane(SettingsPane::General);
    Q_EMIT showSettingsChanged();
    if (settingsVisible() != wasVisible)
        Q_EMIT settingsVisibleChanged();
}

bool RootController::settingsVisible() const
{
    // The window belongs to the clock, which the consent card hides.
    return m_showSettings && consented();
}

void RootController::setSettingsPane(SettingsPane pane)
{
    if (pane == m_settingsPane)
        return;
    m_settingsPane = pane;
    Q_EMIT settingsPaneChanged();
}

void RootController::askForSettings(SettingsPane pane)
{
    setSettingsPane(pane);
    setShowSettings(true);
}

std::optional<RootController::Place> RootController::deviceFix() const
{
    const std::optional<QGeoCoordinate> fix = m_location->coordinate();
    // A fix that is no place (a backend's empty report) is no fix.
    if (!fix || !fix->isValid())
        return std::nullopt;
    return Place{fix->latitude(), fix->longitude()};
}

std::optional<RootController::Place> RootController::lastKnownPlace() const
{
    const double lat = m_settings->lastKnownLat();
    const double lon = m_settings->lastKnownLon();
    if (std::abs(lat) > knownCoordinate || std::abs(lon) > knownCoordinate)
        return Place{lat, lon};
    return std::nullopt;
}

QVariant RootController::biasLat() const
{
    if (const BundleRef bundle = m_engine->bundle(); bundle.isValid())
        return bundle->location.lat;
    const std::optional<Place> fix = deviceFix();
    return fix ? QVariant(fix->first) : QVariant();
}

QVariant RootController::biasLon() const
{
    if (const BundleRef bundle = m_engine->bundle(); bundle.isValid())
        return bundle->location.lon;
    const std::optional<Place> fix = deviceFix();
    return fix ? QVariant(fix->second) : QVariant();
}

QVariant RootController::biasCity() const
{
    const BundleRef bundle = m_engine->bundle();
    return bundle.isValid() ? variant(bundle->location.city) : QVariant();
}

QVariant RootController::biasCountry() const
{
    const BundleRef bundle = m_engine->bundle();
    return bundle.isValid() ? variant(bundle->location.countryCode) : QVariant();
}

QVariantList RootController::settingsMethods()
{
    const auto row = [](const QString &id, const QString &label) {
        return QVariant(QVariantList{id, label});
    };
    return {
        row(u"ISNA"_s, u"Islamic Society of N. America"_s),
        row(u"MWL"_s, u"Muslim World League"_s),
        row(u"Egypt"_s, u"Egyptian Authority"_s),
        row(u"Makkah"_s, u"Umm al-Qura (Makkah)"_s),
        row(u"Karachi"_s, u"Karachi"_s),
        row(u"Tehran"_s, u"Tehran"_s),
        row(u"Jafari"_s, u"Jafari (Shia)"_s),
    };
}

// ---- What the root view calls -----------------------------------------------

void RootController::viewShown()
{
    if (!m_settings)
        return;
    if (!m_startedUp)
        startUp();
    m_engine->startTicking(*m_settings);
    m_engine->notices().configure();
    m_engine->notices().requestAuthorization();
}

void RootController::applySettings()
{
    // The address search writes its fields and asks for the apply in one
    // go: both are answered by the one reload after the burst.
    if (!consented() || m_fixedReloadQueued)
        return;
    m_fixedReloadQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fixedReloadQueued = false;
            resolveAndLoadFor(this, true);
        },
        Qt::QueuedConnection);
}

void RootController::retry()
{
    // With nothing to go on, a new try would find nothing again: the user
    // is shown where a place is set instead of a button that does nothing.
    if (m_settings && consented() && !anyPlaceKnown())
        askForSettings(SettingsPane::Location);
    resolveAndLoadFor(this, true);
}

void RootController::openLocationSettings()
{
    askForSettings(SettingsPane::Location);
}

bool RootController::anyPlaceKnown() const
{
    if (m_settings->useManualLocation()
        && (m_settings->hasManualCoordinates()
            || TextScan::characterCount(m_settings->manualCity().trimmed()) >= minimumAddressLength
            || !m_settings->manualPlaceId().trimmed().isEmpty()))
        return true;
    return deviceFix() || lastKnownPlace()
           || ClockViewModel::loadCachedBundleAny(m_settings->deviceId()).has_value();
}

void RootController::setApplicationState(Qt::ApplicationState state)
{
    const Qt::ApplicationState previous = m_applicationState;
    m_applicationState = state;
    if (state == Qt::ApplicationActive && previous != Qt::ApplicationActive && consented())
        activated(this);
}

QCoro::Task<> RootController::activated(QPointer<RootController> self)
{
    const QPointer<AppSettings> settings = self->m_settings;
    const QPointer<ClockViewModel> engine = self->m_engine;
    const BundleRef noBundle;
    co_await engine->presencePing(*settings, std::nullopt, std::nullopt, noBundle, false);
    if (!self || !settings || !engine)
        co_return;
    co_await BlessingsCache::sync(true);
    if (!self || !engine)
        co_return;
    // The server's Hijri day decides whether the shown bundle is still right.
    const qint64 before = HijriAuthority::storedOffset();
    const std::optional<double> lat = engine->lastLat();
    const std::optional<double> lon = engine->lastLon();
    const QDateTime now = Clock::shared().now();
    co_await HijriAuthority::sync(lat, lon, now, true);
    if (self && HijriAuthority::storedOffset() != before)
        co_await resolveAndLoadFor(self, false);
}

// ---- The start-up sequence --------------------------------------------------

void RootController::startUp()
{
    if (!m_settings)
        return;
    m_startedUp = true;
    m_engine->hydrateFromCache(*m_settings);
    healFromShownBundle();
    armNetworkBackCheckin();
    // Only what is on disk before the terms are accepted.
    if (consented())
        syncSettingsThenLoad(this);
    else
        m_syncWaitsForConsent = true;
}

bool RootController::shownBundleIsElsewhere() const
{
    const BundleRef shown = m_engine->bundle();
    if (!shown.isValid() || !m_settings->useManualLocation())
        return false;
    // The fixed place, or the last place the mend is about to give it.
    double lat = m_settings->manualLat();
    double lon = m_settings->manualLon();
    if (std::abs(lat) <= knownCoordinate && std::abs(lon) <= knownCoordinate) {
        lat = m_settings->lastKnownLat();
        lon = m_settings->lastKnownLon();
    }
    if (std::abs(lat) <= knownCoordinate && std::abs(lon) <= knownCoordinate)
        return false;
    return std::abs(shown->location.lat - lat) >= staleCacheDistance
           || std::abs(shown->location.lon - lon) >= staleCacheDistance;
}

void RootController::healFromShownBundle()
{
    const BundleRef shown = m_engine->bundle();
    // Another place's town and offset would put the fixed address on that
    // place's clock for good.
    if (shown.isValid() && !shownBundleIsElsewhere())
        m_settings->healIncompleteManualLocation(
            shown->location.city, shown->location.tzOffsetHours, shown->location.timeZoneId);
    else
        m_settings->healIncompleteManualLocation(std::nullopt, std::nullopt);
}

void RootController::armNetworkBackCheckin()
{
    const QPointer<ClockViewModel> engine = m_engine;
    const QPointer<AppSettings> settings = m_settings;
    // Replaces the callback of any earlier start-up.
    m_watcher->onBecameOnline = [engine, settings] {
        if (engine && settings)
            engine->presencePing(*settings, std::nullopt, std::nullopt, BundleRef(), false);
    };
    m_watcher->start();
}

void RootController::consentChanged()
{
    Q_EMIT layersChanged();
    if (m_showSettings)
        Q_EMIT settingsVisibleChanged();
    if (consented() && m_syncWaitsForConsent) {
        m_syncWaitsForConsent = false;
        syncSettingsThenLoad(this);
    }
}

QCoro::Task<> RootController::syncSettingsThenLoad(QPointer<RootController> self)
{
    const StartUpMark running(self, self->m_startUpsRunning);
    const QPointer<AppSettings> settings = self->m_settings;
    const QPointer<ClockViewModel> engine = self->m_engine;

    const bool pulled = co_await settings->pullSavedAddressFromServer(true);
    if (!self || !settings || !engine)
        co_return;
    const BundleRef noBundle;
    co_await engine->presencePing(*settings, std::nullopt, std::nullopt, noBundle, false);
    if (!self || !settings)
        co_return;
    co_await loadFromKnownLocationFor(self, true);
    if (!self || !settings)
        co_return;

    if (settings->hasUsableFixedAddress() || pulled) {
        if (!settings->useManualLocation())
            self->m_location->request();
        co_return;
    }
    // No place the clock could find again at its next start: the user is
    // asked for one, even when the device's fix served this time.
    engine->setErrorText(noPlaceText);
    self->askForSettings(SettingsPane::Location);
    self->m_location->request();
}

// ---- Change reactions -------------------------------------------------------

void RootController::watchSettings()
{
    AppSettings *settings = m_settings;
    connect(settings, &AppSettings::acceptedPrivacyChanged, this, &RootController::consentChanged);
    connect(settings, &AppSettings::useManualLocationChanged, this,
            [this] { fixedAddressChanged(true); });
    for (const auto changed : {&AppSettings::manualLatChanged, &AppSettings::manualLonChanged,
                               &AppSettings::manualCityChanged, &AppSettings::manualPlaceIdChanged})
        connect(settings, changed, this, [this] { fixedAddressChanged(false); });
    connect(settings, &AppSettings::notifyModeChanged, this, &RootController::notifyModeChanged);
    // A new alert range starts no load of its own: it is picked in the
    // settings window, perhaps after trying others, and each load asks every
    // service (the maps lookups on the user's key among them). The load that
    // closing the window starts asks for the range chosen; until it answers
    // the face says the alerts are being checked.
}

void RootController::watchLocation()
{
    connect(m_location, &LocationManager::coordinateChanged, this,
            &RootController::coordinateChanged);
    connect(m_location, &LocationManager::deniedChanged, this, &RootController::deniedChanged);
}

void RootController::watchAppEvents()
{
    connect(&AppEvents::shared(), &AppEvents::posted, this, &RootController::appEventPosted);
}

void RootController::fixedAddressChanged(bool always)
{
    // Seen when the change is made; the reload reads the settings as they
    // stand after the whole burst.
    if (m_settings && (always || m_settings->useManualLocation()))
        applySettings();
}

void RootController::coordinateChanged()
{
    Q_EMIT biasChanged();
    const std::optional<Place> fix = deviceFix();
    if (fix == m_seenFix)
        return;
    m_seenFix = fix;
    if (consented() && !m_settings->useManualLocation())
        resolveAndLoadFor(this, false);
}

void RootController::deniedChanged()
{
    if (m_location->denied() && consented() && !m_settings->useManualLocation()
        && !m_engine->bundle().isValid())
        loadFromKnownLocationFor(this, true);
}

void RootController::notifyModeChanged()
{
    const QString mode = m_settings->notifyMode();
    m_engine->setAdhanNotifyMode(mode);
    EngineNotices &notices = m_engine->notices();
    if (mode == u"off") {
        AdhanPlayer::shared().stop();
        notices.cancelScheduledPrayerAdhan();
        return;
    }
    notices.configure();
    notices.requestAuthorization();
    // Without a bundle the next load schedules.
    if (const BundleRef bundle = m_engine->bundle(); bundle.isValid())
        notices.reschedule(*bundle, mode, m_settings->highLat());
}

void RootController::appEventPosted(const QString &name, const QVariantMap &userInfo)
{
    if (name == AppEvents::playPrayer) {
        const QVariant prayer = userInfo.value(u"prayer"_s);
        const BundleRef bundle = m_engine->bundle();
        // Dropped, not kept for later, when there is nothing to play it over.
        if (prayer.typeId() != QMetaType::QString || !bundle.isValid())
            return;
        const QVariant force = userInfo.value(u"force"_s);
        m_engine->triggerAdhan(prayer.toString(), *bundle,
                               force.typeId() == QMetaType::Bool && force.toBool());
    } else if (name == AppEvents::openNotificationSettings) {
        askForSettings(SettingsPane::Alerts);
    } else if (name == AppEvents::openFresh) {
        if (!m_settings)
            return;
        m_engine->pickLogoForSession(*m_settings, true);
        resolveAndLoadFor(this, true);
    }
}
