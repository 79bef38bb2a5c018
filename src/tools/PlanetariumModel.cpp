/*
 * Tracks the sky map web view's load state. loadingChanged() maps the engine's status numbers onto
 * started, finished and failed. Every start arms a limit coroutine tagged with a fresh navigation
 * number, and every finish or failure bumps that number. A limit that wakes to a different number
 * therefore does nothing; otherwise it marks the load failed and asks the view to stop.
 */
#include "tools/PlanetariumModel.h"

#include "model/Theme.h"
#include "platform/Clock.h"
#include "platform/UrlOpener.h"
#include "tools/ToolStyle.h"

using namespace Qt::StringLiterals;

PlanetariumModel::PlanetariumModel(QObject *parent)
    : QObject(parent)
{}

PlanetariumModel::~PlanetariumModel() = default;

void PlanetariumModel::setUrl(const QUrl &url)
{
    if (url == m_url)
        return;
    m_url = url;
    Q_EMIT urlChanged();
    // The view starts loading the moment it has the address; the limit
    // counts from here even if the web view never reports a start.
    if (m_isLoading)
        armLimit();
}

QString PlanetariumModel::title() const
{
    return u"Sky map"_s;
}

QString PlanetariumModel::bannerText() const
{
    return u"The sky map couldn\u2019t finish loading in-app (site protection may block WebView)."_s;
}

QString PlanetariumModel::openLabel() const
{
    return u"Open in Browser"_s;
}

QString PlanetariumModel::openIcon() const
{
    return QString(QChar(0xE89D)); // "open_in_browser"
}

QColor PlanetariumModel::indicatorColor() const
{
    return Theme::gold();
}

qreal PlanetariumModel::indicatorSize() const
{
    // The platform's regular spinner, drawn a fifth larger.
    return 32 * 1.2;
}

QColor PlanetariumModel::bannerColor() const
{
    return ToolStyle::faded(Theme::panel(), 0.95f);
}

void PlanetariumModel::loadingChanged(int status)
{
    // A number outside 0–3 matches no case and is ignored.
    switch (LoadStatus(status)) {
    case LoadStatus::Started:
        navigationStarted();
        break;
    case LoadStatus::Succeeded:
        navigationFinished();
        break;
    case LoadStatus::Stopped:
    case LoadStatus::Failed:
        navigationFailed();
        break;
    }
}

void PlanetariumModel::navigationStarted()
{
    // Keeps the current failure flag, so an earlier banner stays up while the page reloads.
    setState(true, m_loadFailed);
    armLimit();
}

void PlanetariumModel::navigationFinished()
{
    // Bumping the counter disarms the pending limit.
    ++m_navigation;
    setState(false, false);
}

void PlanetariumModel::navigationFailed()
{
    ++m_navigation;
    setState(false, true);
}

void PlanetariumModel::openInBrowser() const
{
    UrlOpener::shared().open(m_url);
}

void PlanetariumModel::setState(bool isLoading, bool loadFailed)
{
    // Emits only on an actual change of either flag.
    if (isLoading == m_isLoading && loadFailed == m_loadFailed)
        return;
    m_isLoading = isLoading;
    m_loadFailed = loadFailed;
    Q_EMIT stateChanged();
}

void PlanetariumModel::armLimit()
{
    // Pre-increment gives each limit a new number. A first start arms 1 and a second start arms 2,
    // so limit 1 wakes, sees 2 and returns.
    watchLimit(QPointer(this), ++m_navigation);
}

QCoro::Task<> PlanetariumModel::watchLimit(QPointer<PlanetariumModel> model, quint64 generation)
{
    co_await Clock::shared().sleep(loadLimit);
    // Returns if the model is gone or the navigation this limit watched has already ended or been
    // replaced.
    if (!model || model->m_navigation != generation)
        co_return;
    // navigationFailed() bumps the counter too, so this limit fires only once.
    model->navigationFailed();
    Q_EMIT model->stopRequested();
}
