#pragma once

#include "platform/AppWindows.h"

// Stands in for the application's windows while it lives: a test says
// whether a main window is on screen, and the fake counts activations and
// calls of the reopen handler it installs.
class FakeAppWindows final : public AppWindows
{
public:
    FakeAppWindows()
    {
        AppWindows::setShared(this);
        AppWindows::reopenHandler = [this] { ++reopens; };
    }
    ~FakeAppWindows() override
    {
        AppWindows::reopenHandler = nullptr;
        AppWindows::setShared(nullptr);
    }
    FakeAppWindows(const FakeAppWindows &) = delete;
    FakeAppWindows &operator=(const FakeAppWindows &) = delete;

    bool hasVisibleMainWindow() const override { return visible; }
    void activate() override { ++activations; }

    bool visible = false;
    int activations = 0;
    int reopens = 0;
};
