#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <optional>

class QScreen;
class QWindow;

// The screen a window is on, as far as fitting the window needs it: the
// part of it windows may take (the screen less its panels and docks), and a
// word each time that part changes, because the window went to another
// screen or the screen took another resolution. Tests hand the fitter a
// fake.
class WindowScreen : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The free area, in screen coordinates; nothing while there is no screen.
    virtual std::optional<QRect> freeArea() const = 0;

Q_SIGNALS:
    // The free area is another one.
    void changed();
};

// The window's screen as the window system tells it, followed from screen
// to screen; the primary screen while the window is on none.
class DesktopWindowScreen final : public WindowScreen
{
    Q_OBJECT

public:
    explicit DesktopWindowScreen(QWindow *window, QObject *parent = nullptr);

    std::optional<QRect> freeArea() const override;

private:
    QScreen *screen() const;
    // Listens to `screen` alone from now on.
    void follow(QScreen *screen);
    // Tells of the free area when it is not the one last told: a new
    // resolution moves both the screen and its free area, one signal each.
    void tell();

    QPointer<QWindow> m_window;
    std::optional<QRect> m_told;
    QMetaObject::Connection m_areaChanged;
    QMetaObject::Connection m_sizeChanged;
};
