#include "app/WindowFitter.h"

#include "engine/ClockViewModel.h"
#include "app/WindowFit.h"
#include "platform/Diagnostics.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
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
    : QObject(parent)
    , m_window(window)
    , m_engine(engine)
{
    if (!WindowFit::enabled())
        return;
    if (!windowSystemAllows()) {
        Diagnostics::log(u"the window system places the clock window itself; it is not fitted"_s);
        return;
    }
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible)
            fitSoon();
    });
    connect(&engine, &ClockViewModel::faceAspectChanged, this, &WindowFitter::fitSoon);
    if (window->isVisible())
        fitSoon();
}

bool WindowFitter::windowSystemAllows()
{
    return QGuiApplication::platformName() == u"xcb";
}

void WindowFitter::fitSoon()
{
    const double aspect = WindowFit::aspectFor(m_engine.faceAspect());
    fitOnce(aspect);
    for (const int delay : {50, 350})
        QTimer::singleShot(delay, this, [this, aspect] { fitOnce(aspect); });
}

bool WindowFitter::fitOnce(double aspect)
{
    QWindow *window = m_window.data();
    if (!window || !window->isVisible())
        return false;
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const std::optional<WindowFit::Fit> fit
        = WindowFit::fit(screen->availableGeometry(), window->frameMargins(), aspect);
    if (!fit)
        return false;

    const QSizeF minimum = fit->appliedMinimumSize();
    window->setMinimumSize(QSize(qCeil(minimum.width()), qCeil(minimum.height())));
    window->setGeometry(fit->content.toRect());
    // Last: Qt rewrites the size hints, without a ratio, at each of the above.
    lockAspect(*window, fit->aspect);
    return true;
}
