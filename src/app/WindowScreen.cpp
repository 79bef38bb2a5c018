#include "app/WindowScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

DesktopWindowScreen::DesktopWindowScreen(QWindow *window, QObject *parent)
    : WindowScreen(parent)
    , m_window(window)
{
    if (!window)
        return;
    connect(window, &QWindow::screenChanged, this, [this](QScreen *) {
        follow(screen());
        tell();
    });
    // A window on no screen is shown on the primary one, which may change too.
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen *) {
        if (m_window && !m_window->screen()) {
            follow(screen());
            tell();
        }
    });
    follow(screen());
    m_told = freeArea();
}

QScreen *DesktopWindowScreen::screen() const
{
    QScreen *own = m_window ? m_window->screen() : nullptr;
    return own ? own : QGuiApplication::primaryScreen();
}

void DesktopWindowScreen::follow(QScreen *screen)
{
    disconnect(m_areaChanged);
    disconnect(m_sizeChanged);
    if (!screen)
        return;
    // A new resolution moves the free area with it; a panel that comes or
    // goes moves it alone.
    m_areaChanged = connect(screen, &QScreen::availableGeometryChanged, this, &DesktopWindowScreen::tell);
    m_sizeChanged = connect(screen, &QScreen::geometryChanged, this, &DesktopWindowScreen::tell);
}

void DesktopWindowScreen::tell()
{
    const std::optional<QRect> area = freeArea();
    if (area == m_told)
        return;
    m_told = area;
    Q_EMIT changed();
}

std::optional<QRect> DesktopWindowScreen::freeArea() const
{
    const QScreen *screen = this->screen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}
