/*
 * Lets the parts of the app that run without a window find and raise its windows, through an
 * installed replacement or else the real Qt windows.
 */
#include "platform/AppWindows.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <atomic>

namespace {

// Set by setShared; shared() prefers it over the built-in GuiAppWindows.
std::atomic<AppWindows *> installed = nullptr;

bool canBeMain(const QWindow *window)
{
    const Qt::WindowType type = window->type();
    return (type == Qt::Window || type == Qt::Dialog) && window->isVisible()
           && window->visibility() != QWindow::Minimized && window->visibility() != QWindow::Hidden;
}

} // namespace

AppWindows::~AppWindows()
{
    AppWindows *self = this;
    // Clears the slot only while it still holds this object, so destroying an old fake leaves a
    // newer one installed.
    installed.compare_exchange_strong(self, nullptr);
}

AppWindows &AppWindows::shared()
{
    if (AppWindows *windows = installed.load())
        return *windows;
    static GuiAppWindows gui;
    return gui;
}

void AppWindows::setShared(AppWindows *windows)
{
    installed.store(windows);
}

bool AppWindows::reopen()
{
    if (!reopenHandler)
        return false;
    reopenHandler();
    return true;
}

bool GuiAppWindows::hasVisibleMainWindow() const
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), canBeMain);
}

void GuiAppWindows::activate()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    // Stops at the first visible normal window or dialog, restoring it first when minimised.
    for (QWindow *window : windows) {
        const Qt::WindowType type = window->type();
        if ((type != Qt::Window && type != Qt::Dialog) || !window->isVisible())
            continue;
        if (window->visibility() == QWindow::Minimized)
            window->showNormal();
        window->raise();
        window->requestActivate();
        return;
    }
}
