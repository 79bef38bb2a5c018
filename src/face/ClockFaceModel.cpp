/*
 * Holds the face's state for QML. It keeps the window size and measured heights, which FaceLayout
 * turns into the canvas and rows, and the theme look taken from the shown bundle. It also keeps
 * the logo and sky-map addresses, and which sheet is open. Button actions arrive as names through
 * activate and dismiss, and flag maps each name to one open flag; play goes to the engine instead.
 * A measurement is kept only when FaceLayout accepts it, and the content height also reaches the
 * engine as the face's aspect.
 */
#include "face/ClockFaceModel.h"

#include <algorithm>

#include "adhan/AdhanPlayer.h"
#include "engine/ClockViewModel.h"
#include "face/FaceFrame.h"
#include "platform/Clock.h"
#include "tools/DeviceHeading.h"
#include "tools/PlanetariumAddress.h"

using namespace Qt::StringLiterals;

namespace {

const QString play = u"play"_s;
const QString learn = u"learn"_s;
const QString quran = u"quran"_s;
const QString calendar = u"calendar"_s;
const QString planetarium = u"planetarium"_s;
const QString tasbih = u"tasbih"_s;
const QString qibla = u"qibla"_s;

} // namespace

ClockFaceModel::ClockFaceModel(QObject *parent)
    : BundleView(parent)
{
    refresh();
}

ClockFaceModel::~ClockFaceModel() = default;

void ClockFaceModel::setEngine(ClockViewModel *engine)
{
    if (engine == m_engine)
        return;
    // The old logo connection is cut before switching, so a replaced engine's logo changes no
    // longer reach this model.
    if (m_logoWatch)
        disconnect(m_logoWatch);
    m_engine = engine;
    if (engine) {
        m_logoWatch = connect(engine, &ClockViewModel::dialLogoURLChanged, this,
                              &ClockFaceModel::logoURLChanged);
    }
    Q_EMIT engineChanged();
    Q_EMIT logoURLChanged();
    if (!m_showPlanetarium)
        updatePlanetariumURL();
}

AdhanPlayer *ClockFaceModel::adhan() const
{
    // With no player set, or once the QPointer has cleared, the shared AdhanPlayer is returned
    // instead.
    return m_adhan ? m_adhan.data() : &AdhanPlayer::shared();
}

void ClockFaceModel::setAdhan(AdhanPlayer *adhan)
{
    if (adhan == m_adhan)
        return;
    m_adhan = adhan;
    Q_EMIT adhanChanged();
}

void ClockFaceModel::setWindowWidth(qreal width)
{
    if (width == m_windowWidth)
        return;
    m_windowWidth = width;
    Q_EMIT windowChanged();
    Q_EMIT canvasChanged();
}

void ClockFaceModel::setWindowHeight(qreal height)
{
    if (height == m_windowHeight)
        return;
    m_windowHeight = height;
    Q_EMIT windowChanged();
    Q_EMIT canvasChanged();
}

FaceLayout::Canvas ClockFaceModel::canvas() const
{
    return FaceLayout::canvas(m_windowWidth, m_windowHeight, m_contentH);
}

FaceLayout::Phone ClockFaceModel::phoneLayout() const
{
    return FaceLayout::phone(m_windowWidth, m_theme.anyInClock());
}

void ClockFaceModel::contentMeasured(qreal height)
{
    // measuredContent returns a value only when the new height should replace the stored one;
    // otherwise nothing changes and no signal fires.
    const std::optional<double> accepted = FaceLayout::measuredContent(height, m_contentH);
    if (!accepted)
        return;
    m_contentH = *accepted;
    if (m_engine)
        m_engine->setFaceAspect(FaceLayout::faceAspect(m_contentH));
    Q_EMIT canvasChanged();
}

qreal ClockFaceModel::centreScale(qreal natural, qreal available) const
{
    return FaceLayout::shrinkToFit(natural, available);
}

qreal ClockFaceModel::centreHeight(qreal natural, qreal rowHeight) const
{
    // The centre takes at least the row's height: natural 300 in a 340 row gives 340, while
    // natural 380 gives 380.
    return std::max(natural, rowHeight);
}

void ClockFaceModel::rowMeasured(qreal height)
{
    const std::optional<double> accepted = FaceLayout::measuredRow(height, m_mainRowH);
    if (!accepted)
        return;
    m_mainRowH = *accepted;
    Q_EMIT rowChanged();
}

void ClockFaceModel::forecastChromeMeasured(qreal chrome)
{
    const std::optional<double> accepted = FaceLayout::measuredColumnPart(chrome, m_forecastChrome);
    if (!accepted)
        return;
    m_forecastChrome = *accepted;
    Q_EMIT rowChanged();
}

void ClockFaceModel::weatherPanelMeasured(qreal height)
{
    // Until a weather height is accepted, -1 is compared as the previous value, and
    // m_weatherHeight stays empty.
    const std::optional<double> accepted
        = FaceLayout::measuredColumnPart(height, m_weatherHeight.value_or(-1));
    if (!accepted)
        return;
    m_weatherHeight = *accepted;
    Q_EMIT rowChanged();
}

void ClockFaceModel::refresh()
{
    // Every layout signal is raised because the theme feeds phoneLayout through anyInClock, and
    // logoURL reads the bundle's branding.
    const FaceLayout::ThemeLook theme = FaceLayout::themeLook(shown().theme);
    m_theme = theme;
    Q_EMIT themeChanged();
    Q_EMIT windowChanged();
    Q_EMIT rowChanged();
    Q_EMIT logoURLChanged();
    Q_EMIT contentChanged();
    // An open sky map keeps its page.
    if (!m_showPlanetarium)
        updatePlanetariumURL();
}

QUrl ClockFaceModel::logoURL() const
{
    return FaceLayout::logoURL(m_engine ? m_engine->dialLogoURL() : QUrl(), shown().branding);
}

QString ClockFaceModel::learnButtonTitle() const
{
    return FaceFrame::learnTitle(learnAdhanButtonTitle(), shown());
}

QVariantMap ClockFaceModel::labels() const
{
    QVariantMap map;
    for (auto it = shown().labels.cbegin(); it != shown().labels.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QVariantMap ClockFaceModel::sheetSizes()
{
    using FaceLayout::Sheet;
    QVariantMap sizes;
    // The keys are the same action names activate uses, so QML can look up a sheet's minimum size
    // by its button's action; play and quran have no entry.
    for (const auto &[name, sheet] :
         {std::pair{calendar, Sheet::Calendar}, std::pair{planetarium, Sheet::Planetarium},
          std::pair{learn, Sheet::LearnAdhan}, std::pair{tasbih, Sheet::Tasbih},
          std::pair{qibla, Sheet::Qibla}})
        sizes.insert(name, FaceLayout::sheetMinimumSize(sheet));
    return sizes;
}

void ClockFaceModel::updatePlanetariumURL()
{
    // The engine's time is used when it is valid, else the shared clock's time.
    const QDateTime now = m_engine && m_engine->now().isValid() ? m_engine->now()
                                                                 : Clock::shared().now();
    const ClockBundle &bundle = shown();
    const QUrl url = PlanetariumAddress::url(now, bundle.location.tzOffsetHours, bundle.location.lat,
                                             bundle.location.lon);
    if (url == m_planetariumURL)
        return;
    m_planetariumURL = url;
    Q_EMIT planetariumURLChanged();
}

bool *ClockFaceModel::flag(const QString &action)
{
    if (action == calendar)
        return &m_showCalendar;
    if (action == planetarium)
        return &m_showPlanetarium;
    if (action == learn)
        return &m_showLearnAdhan;
    if (action == quran)
        return &m_showQuran;
    if (action == tasbih)
        return &m_showTasbih;
    if (action == qibla)
        return &m_showQibla;
    return nullptr;
}

void ClockFaceModel::activate(const QString &action)
{
    if (action == play) {
        if (m_engine)
            m_engine->testPlay();
        return;
    }
    bool *open = flag(action);
    // Names with no flag are ignored.
    if (!open)
        return;
    if (action == qibla) {
        // Asked every time the compass opens; whatever the answer, it opens.
        FaceFrame::askForCompassPermission(m_positions ? *m_positions
                                                       : DeviceHeading::shared().manager());
    }
    // Reopening a sheet that is already open changes nothing, though the Qibla permission request
    // above still runs.
    if (*open)
        return;
    // The address is redone at opening so the sky map starts at the present moment rather than at
    // the last bundle or engine change.
    if (action == planetarium)
        updatePlanetariumURL();
    *open = true;
    Q_EMIT shownChanged();
}

void ClockFaceModel::dismiss(const QString &action)
{
    bool *open = flag(action);
    // Dismissing an unknown or already closed sheet emits nothing.
    if (!open || !*open)
        return;
    *open = false;
    Q_EMIT shownChanged();
}
