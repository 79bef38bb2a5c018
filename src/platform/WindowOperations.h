#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

// The application's top-level windows, as far as switching one into full
// screen and back needs them. Tests install a fake.
class WindowOperations
{
public:
    // One window as it stands at the moment of asking.
    struct Window {
        quintptr id = 0; // stable while the window lives
        bool isVisible = false;
        bool isFullScreen = false;

        friend bool operator==(const Window &, const Window &) = default;
    };

    virtual ~WindowOperations();

    // The window that has the keyboard; nothing when none of ours has it.
    virtual std::optional<Window> keyWindow() const = 0;
    // Every top-level window, in the application's order.
    virtual QList<Window> windows() const = 0;
    // Asks the window to enter full screen, or to leave it when it is there,
    // and returns at once: the change itself follows when the desktop has
    // made it. A window that has gone meanwhile is left alone.
    virtual void toggleFullScreen(quintptr window) = 0;

    static WindowOperations &shared();
    // Installs operations for the whole process; nullptr restores the desktop's.
    static void setShared(WindowOperations *operations);
};

// The desktop's windows through QGuiApplication: the focus window is the key
// window, and full screen is the window state the window manager keeps.
class DesktopWindowOperations final : public WindowOperations
{
public:
    std::optional<Window> keyWindow() const override;
    QList<Window> windows() const override;
    void toggleFullScreen(quintptr window) override;
};
