#include "app/AppShell.h"

#include "adhan/AdhanAudioCache.h"
#include "adhan/AdhanRingModel.h"
#include "engine/DesktopEngineNotices.h"
#include "engine/ClockViewModel.h"
#include "app/MacAppDelegate.h"
#include "app/RootController.h"
#include "app/WindowDefaults.h"
#include "app/WindowFitter.h"
#include "network/BlessingsCache.h"
#include "platform/AppWindows.h"
#include "platform/Diagnostics.h"
#include "settings/AppSettings.h"
#include "settings/LocationManager.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <QCoro/QCoroTask>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The note on the ringing screen reads the "fi_sabilillah" card of the
// stored blessings each time it shows; the built-in one stands in.
std::optional<AdhanRingModel::BlessingCard> cachedBlessing()
{
    const std::optional<BlessingsCard> card
        = BlessingsCache::loadCached().card(u"fi_sabilillah"_s);
    if (!card)
        return std::nullopt;
    return AdhanRingModel::BlessingCard{card->arabic, card->transliteration, card->english,
                                        card->authorDuaArabic, card->authorDuaEnglish};
}

} // namespace

AppShell::AppShell(MacAppDelegate &delegate, QElapsedTimer sinceStart, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_sinceStart(sinceStart)
{
    ClockViewModel::shared().setNotices(DesktopEngineNotices::shared());
    AdhanRingModel::setBlessingSource(cachedBlessing);
}

AppShell::~AppShell()
{
    AppWindows::reopenHandler = nullptr;
    // The window's bindings go before what they read.
    m_engine.reset();
    m_controller.reset();
}

QQuickWindow *AppShell::window() const
{
    return m_window;
}

bool AppShell::load()
{
    m_engine = std::make_unique<QQmlApplicationEngine>();
    const QSize size = WindowDefaults::size();
    m_engine->setInitialProperties(
        {{u"width"_s, size.width()}, {u"height"_s, size.height()}});
    m_engine->load(QUrl(u"qrc:/Sorvane/Main.qml"_s));
    const QList<QObject *> roots = m_engine->rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
    if (!m_window)
        return false;

    // The tray, a second start and the alarm bring the window back through here.
    AppWindows::reopenHandler = [window = m_window] {
        if (!window)
            return;
        window->show();
        window->raise();
        window->requestActivate();
    };
    m_fitter = new WindowFitter(m_window, ClockViewModel::shared(), this);

    connect(m_window, &QQuickWindow::frameSwapped, this, [this] {
        if (!m_painted) {
            m_painted = true;
            Diagnostics::log(u"first frame painted after %1 ms"_s.arg(m_sinceStart.elapsed()));
            Q_EMIT firstFramePainted();
            afterFirstFrame();
        } else if (m_controller && !m_contentPainted) {
            m_contentPainted = true;
            Diagnostics::log(u"clock painted after %1 ms"_s.arg(m_sinceStart.elapsed()));
            Q_EMIT contentPainted();
        }
    }, Qt::QueuedConnection);
    return true;
}

void AppShell::afterFirstFrame()
{
    m_delegate.applicationDidFinishLaunching();
    readSettings(this);
}

QCoro::Task<> AppShell::readSettings(QPointer<AppShell> self)
{
    // The keyring may take seconds to answer (or to time out); the window is
    // already on screen meanwhile.
    AppSettings::HostInfo host = AppSettings::HostInfo::current();
    std::unique_ptr<AppSettings> settings = co_await AppSettings::create(std::move(host));
    if (self)
        self->attach(std::move(settings));
}

void AppShell::attach(std::unique_ptr<AppSettings> settings)
{
    m_settings = std::move(settings);
    // Once the settings are read, and so after any clean-up of a new build:
    // what earlier builds left in the adhan folder goes.
    AdhanAudioCache::purgeLegacyServerCacheArtifacts();
    // Made here rather than earlier: the location service asks the system bus
    // whether a positioning service runs, which may take a moment.
    RootController::Services services;
    services.location = new LocationManager();
    m_controller = std::make_unique<RootController>(*m_settings, services);
    services.location->setParent(m_controller.get());

    if (m_window && m_window->metaObject()->indexOfProperty("controller") >= 0) {
        m_window->setProperty("controller", QVariant::fromValue(m_controller.get()));
    }
    Q_EMIT controllerAttached();
    if (m_window)
        m_window->update();

    const QList<QUrl> links = std::exchange(m_pendingLinks, {});
    m_delegate.openUrls(links);
}

void AppShell::openWhenReady(const QList<QUrl> &urls)
{
    if (m_controller)
        m_delegate.openUrls(urls);
    else
        m_pendingLinks += urls;
}
