#pragma once

#include "platform/WindowOperations.h"

#include <QList>

#include <optional>

// Stands in for the desktop's windows while it lives: a list of windows a
// test sets up, one of which may hold the keyboard. A toggle flips the
// window's full screen at once and is recorded.
class FakeWindowOperations final : public WindowOperations
{
public:
    FakeWindowOperations() { WindowOperations::setShared(this); }
    ~FakeWindowOperations() override { WindowOperations::setShared(nullptr); }
    FakeWindowOperations(const FakeWindowOperations &) = delete;
    FakeWindowOperations &operator=(const FakeWindowOperations &) = delete;

    // Adds a window and returns its id (1, 2, …).
    quintptr add(bool isVisible = true, bool isFullScreen = false)
    {
        const quintptr id = quintptr(m_windows.size() + 1);
        m_windows.append({id, isVisible, isFullScreen});
        return id;
    }
    void setKeyWindow(std::optional<quintptr> id) { m_key = id; }
    // The user leaves or enters full screen with the desktop's own controls.
    void setFullScreen(quintptr id, bool isFullScreen)
    {
        if (Window *window = find(id))
            window->isFullScreen = isFullScreen;
    }
    bool isFullScreen(quintptr id) const
    {
        const std::optional<Window> found = window(id);
        return found && found->isFullScreen;
    }
    // Every toggle asked for, in order.
    const QList<quintptr> &toggled() const { return m_toggled; }

    std::optional<Window> keyWindow() const override
    {
        return m_key ? window(*m_key) : std::nullopt;
    }
    QList<Window> windows() const override { return m_windows; }
    void toggleFullScreen(quintptr id) override
    {
        m_toggled.append(id);
        if (Window *window = find(id))
            window->isFullScreen = !window->isFullScreen;
    }

private:
    std::optional<Window> window(quintptr id) const
    {
        for (const Window &each : m_windows) {
            if (each.id == id)
                return each;
        }
        return std::nullopt;
    }
    Window *find(quintptr id)
    {
        for (Window &window : m_windows) {
            if (window.id == id)
                return &window;
        }
        return nullptr;
    }

    QList<Window> m_windows;
    std::optional<quintptr> m_key;
    QList<quintptr> m_toggled;
};
