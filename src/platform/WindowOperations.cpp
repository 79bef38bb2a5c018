#include "platform/WindowOperations.h"

#include "platform/SharedSlot.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

SharedSlot<WindowOperations, DesktopWindowOperations> slot;

WindowOperations::Window describe(const QWindow *window)
{
    return {reinterpret_cast<quintptr>(window), window->isVisible(),
            window->windowStates().testFlag(Qt::WindowFullScreen)};
}

} // namespace

WindowOperations::~WindowOperations()
{
    slot.forget(this);
}

WindowOperations &WindowOperations::shared()
{
    return slot.get();
}

void WindowOperations::setShared(WindowOperations *operations)
{
    slot.install(operations);
}

std::optional<WindowOperations::Window> DesktopWindowOperations::keyWindow() const
{
    const QWindow *focus = QGuiApplication::focusWindow();
    // A focused pop-up or dialog belongs to the window it was opened over.
    while (focus && focus->transientParent())
        focus = focus->transientParent();
    if (!focus)
        return std::nullopt;
    return describe(focus);
}

QList<WindowOperations::Window> DesktopWindowOperations::windows() const
{
    QList<Window> found;
    for (const QWindow *window : QGuiApplication::topLevelWindows())
        found.append(describe(window));
    return found;
}

void DesktopWindowOperations::toggleFullScreen(quintptr window)
{
    // Looked up among the living windows, never dereferenced blindly: the id
    // may name a window closed since it was handed out.
    for (QWindow *candidate : QGuiApplication::topLevelWindows()) {
        if (reinterpret_cast<quintptr>(candidate) != window)
            continue;
        // Only the full-screen flag changes, so a maximised window comes back
        // maximised.
        candidate->setWindowStates(candidate->windowStates() ^ Qt::WindowFullScreen);
        return;
    }
}
