#pragma once

#include <functional>

// The application's windows as the parts that run without a window (the
// alarm, the notification answers) see them. Tests install a fake.
class AppWindows
{
public:
    virtual ~AppWindows();

    // Whether one of our windows is on screen and can be the main window
    // (shown, not minimised; not a popup, tool window or tooltip).
    virtual bool hasVisibleMainWindow() const = 0;
    // Brings our main window forward, ahead of other applications' windows,
    // as far as the window system lets an application do so.
    virtual void activate() = 0;

    static AppWindows &shared();
    // Installs windows for the whole process; nullptr restores the real ones.
    static void setShared(AppWindows *windows);

    // Opens the clock window again, or brings it forward. Set by the
    // application once its window has been shown (each showing replaces it);
    // empty until then, and those who call it skip the call. Main thread only.
    static inline std::function<void()> reopenHandler;
    // Calls reopenHandler when it is set; whether it was.
    static bool reopen();
};

// The windows of this Qt application.
class GuiAppWindows final : public AppWindows
{
public:
    bool hasVisibleMainWindow() const override;
    void activate() override;
};
