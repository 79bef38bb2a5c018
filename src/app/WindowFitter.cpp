#include "app/WindowFitter.h"

#include "adhan/AdhanPlayer.h"
#include "app/WindowScreen.h"
#include "engine/ClockViewModel.h"
#include "face/FaceLayout.h"
#include "platform/Clock.h"
#include "platform/Diagnostics.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define SORVANE_HAS_XCB 1
#endif

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

#ifdef SORVANE_HAS_XCB
// The aspect ratio travels in the window's size hints, which Qt writes
// without one: read what Qt wrote, add the ratio, write it back.
void lockAspect(QWindow &window, double aspect)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = xcb_window_t(window.winId());

    // The hints are 18 32-bit fields; the ratio is fields 11 to 14, flag 1 << 7.
    constexpr int fieldCount = 18;
    constexpr quint32 aspectFlag = 1u << 7;
    std::array<quint32, fieldCount> hints{};
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, fieldCount);
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        const int length = xcb_get_property_value_length(reply);
        const int fields = std::min<int>(fieldCount, length / int(sizeof(quint32)));
        const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply));
        std::copy(values, values + fields, hints.begin());
        std::free(reply);
    }

    // A ratio of whole numbers, good to a thousandth.
    constexpr quint32 denominator = 1000;
    const auto numerator = quint32(std::lround(aspect * denominator));
    hints[0] |= aspectFlag;
    hints[11] = numerator;
    hints[12] = denominator;
    hints[13] = numerator;
    hints[14] = denominator;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, fieldCount, hints.data());
    xcb_flush(connection);
}
#else
void lockAspect(QWindow &, double) {}
#endif

} // namespace

WindowFitter::WindowFitter(QWindow *window, ClockViewModel &engine, QObject *parent)
    : WindowFitter(window, engine, AdhanPlayer::shared(), Placing::IfAllowed, nullptr, parent)
{}

WindowFitter::WindowFitter(QWindow *window, ClockViewModel &engine, AdhanPlayer &player,
                           Placing placing, WindowScreen *screen, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_screen(screen)
    , m_engine(engine)
    , m_player(player)
    , m_shape(WindowFit::isLaidOut(engine.faceAspect())
                  ? engine.faceAspect()
                  : FaceLayout::faceAspect(FaceLayout::startContentHeight))
{
    if (!WindowFit::enabled())
        return;
    if (placing == Placing::IfAllowed && !windowSystemAllows()) {
        Diagnostics::log(u"the window system places the clock window itself; it is not fitted"_s);
        return;
    }
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible)
            shown();
    });
    connect(window, &QWindow::widthChanged, this, &WindowFitter::resized);
    connect(window, &QWindow::heightChanged, this, &WindowFitter::resized);
    connect(window, &QWindow::windowStateChanged, this, &WindowFitter::applyLimits);
    if (!m_screen)
        m_screen = new DesktopWindowScreen(window, this);
    connect(m_screen, &WindowScreen::changed, this, &WindowFitter::screenChanged);
    connect(&engine, &ClockViewModel::faceAspectChanged, this, &WindowFitter::faceChanged);
    if (window->isVisible())
        shown();
}

bool WindowFitter::windowSystemAllows()
{
    return QGuiApplication::platformName() == u"xcb";
}

void WindowFitter::shown()
{
    // The first showing is fitted; a later one keeps the size the window
    // had, unless the face changed shape while it was hidden or the window
    // no longer fits the screen it shows on.
    if (!m_fittedSize || (m_pending && !userChoseSize())) {
        fitSoon();
        return;
    }
    // Its size kept, its limits still follow the face's shape and the
    // screen it shows on now.
    m_pending = false;
    followScreen(WindowFit::aspectFor(m_shape));
}

void WindowFitter::screenChanged()
{
    // Before its first fit the window has no limits to follow; hidden, it
    // follows the screen it shows on when it shows.
    if (!m_fittedSize || !m_window || !m_window->isVisible())
        return;
    followScreen(WindowFit::aspectFor(m_shape));
}

void WindowFitter::followScreen(double aspect)
{
    const std::optional<WindowFit::Fit> fit = followShape(aspect);
    // Maximised or full screen, the window is the window manager's to size.
    if (!fit || (m_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QSize size = m_window->size();
    if (size.width() <= m_limits->maximum.width() && size.height() <= m_limits->maximum.height())
        return;
    if (!userChoseSize()) {
        fitSoon();
        return;
    }
    // The size the user chose is larger than this screen allows: the window
    // takes the largest size it does, at the face's shape, centred where a
    // fit would put it. It is still the user's size: no later fit undoes it.
    QRect largest(QPoint(0, 0), m_limits->maximum);
    largest.moveCenter(fit->content.center().toPoint());
    m_window->setGeometry(largest);
    // Qt wrote the size hints anew, without the ratio.
    lockAspect(*m_window, m_limits->aspect);
}

void WindowFitter::faceChanged()
{
    if (faceShowsPassingBanner())
        return;
    // A face still being laid out has no shape yet: its real one follows.
    if (!WindowFit::isLaidOut(m_engine.faceAspect()))
        return;
    // Each new shape, so that a window seen to change size can be told from
    // a face that changed shape.
    if (!WindowFit::sameShape(m_engine.faceAspect(), m_shapeLogged)) {
        m_shapeLogged = m_engine.faceAspect();
        Diagnostics::log(u"the face has its shape: %1 wide, %2 high"_s.arg(
            FaceLayout::canvasWidth).arg(FaceLayout::canvasWidth / m_engine.faceAspect(), 0, 'f', 1));
    }
    m_shape = m_engine.faceAspect();
    const double aspect = WindowFit::aspectFor(m_shape);
    if (m_fittedSize && WindowFit::sameShape(aspect, m_fittedAspect))
        return;
    if (!m_window || !m_window->isVisible()) {
        m_pending = true;
        return;
    }
    if (!m_fittedSize || !userChoseSize())
        fitSoon();
    else
        followShape(aspect);
}

bool WindowFitter::faceShowsPassingBanner() const
{
    return m_player.ringing() || m_player.emergencyRinging();
}

bool WindowFitter::userChoseSize() const
{
    const QWindow *window = m_window.data();
    if (!window || !m_fittedSize)
        return false;
    return m_userSized || (window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

bool WindowFitter::isFittedSize(QSize size) const
{
    // A window manager may round the size it was given by a pixel or two.
    constexpr int slack = 3;
    return m_fittedSize && std::abs(size.width() - m_fittedSize->width()) <= slack
           && std::abs(size.height() - m_fittedSize->height()) <= slack;
}

void WindowFitter::resized()
{
    // Full screen (the Qur'an reader) or maximised is no size of the
    // window's own: it comes back from there.
    if (!m_window || !m_fittedSize || m_userSized
        || (m_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    // Once the window has taken the size it was fitted to, any other size
    // it is given is the user's. Before that, it is the window system still
    // placing the window (the fits that follow set it right).
    if (isFittedSize(m_window->size()))
        m_fitTaken = true;
    else if (m_fitTaken)
        m_userSized = true;
}

void WindowFitter::fitSoon()
{
    const double aspect = WindowFit::aspectFor(m_shape);
    m_pending = false;
    // The fits still to come of an earlier call are of a shape the face no
    // longer has (or of a screen the window left): on a busy start they come
    // after this one, and the window manager, answering them last, left the
    // window at that shape. Only the latest call's are made.
    const quint64 round = ++m_fitRound;
    fitOnce(aspect);
    // Late as they may come on a busy machine, they never undo a size the
    // user chose meanwhile.
    for (const std::chrono::milliseconds delay : {50ms, 350ms}) {
        Clock::shared().callAfter(delay, this, [this, aspect, round] {
            if (round == m_fitRound && !userChoseSize())
                fitOnce(aspect);
        });
    }
}

std::optional<WindowFit::Fit> WindowFitter::followShape(double aspect)
{
    QWindow *window = m_window.data();
    if (!window || !window->isVisible())
        return std::nullopt;
    const std::optional<QRect> area = m_screen ? m_screen->freeArea() : std::nullopt;
    if (!area)
        return std::nullopt;
    std::optional<WindowFit::Fit> fit = WindowFit::fit(*area, window->frameMargins(), aspect);
    if (!fit)
        return std::nullopt;
    const QSizeF minimum = fit->appliedMinimumSize();
    const QSizeF maximum = fit->maximumContentSize;
    m_limits = Limits{QSize(qCeil(minimum.width()), qCeil(minimum.height())),
                      QSize(qFloor(maximum.width()), qFloor(maximum.height())), fit->aspect};
    m_fittedAspect = fit->aspect;
    applyLimits();
    return fit;
}

void WindowFitter::applyLimits()
{
    QWindow *window = m_window.data();
    if (!window || !m_limits)
        return;
    window->setMinimumSize(m_limits->minimum);
    // Maximised or full screen (the Qur'an reader), the window fills the
    // screen whatever the face's ratio; the window manager would hold it to
    // the largest size otherwise.
    const bool fillsScreen
        = window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    // Qt's own "no largest size".
    constexpr int unlimited = (1 << 24) - 1;
    window->setMaximumSize(fillsScreen ? QSize(unlimited, unlimited) : m_limits->maximum);
    // Last: Qt rewrites the size hints, without a ratio, at each of the above.
    lockAspect(*window, m_limits->aspect);
}

bool WindowFitter::fitOnce(double aspect)
{
    QWindow *window = m_window.data();
    // The limits first, so that the window manager holds the new size to
    // them and not to the last ones.
    const std::optional<WindowFit::Fit> fit = followShape(aspect);
    if (!fit)
        return false;
    const QRect content = fit->content.toRect();
    if (content.size() != m_fittedSize) {
        m_fittedSize = content.size();
        // A window already of that size hears of no change.
        m_fitTaken = isFittedSize(window->size());
    }
    window->setGeometry(content);
    // Qt wrote the size hints anew, without the ratio.
    lockAspect(*window, fit->aspect);
    return true;
}
