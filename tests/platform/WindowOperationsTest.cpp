/*
 * Checks the process-wide WindowOperations instance against real Qt windows, and then against a
 * FakeWindowOperations object that replaces it. Each window's id is its QWindow's address cast to
 * quintptr. The first test looks windows up by that id and toggles full screen twice, expecting
 * the maximized state to come back. It also checks that a toggle using the id of a destroyed
 * window is ignored. The second test checks that shared() returns the fake only while the fake
 * object exists.
 */
#include "platform/WindowOperations.h"
#include "support/FakeWindowOperations.h"

#include <QCoreApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Scans the shared instance's window list for the entry whose id equals this window's address, and
// returns nullopt when the window is not listed.
std::optional<WindowOperations::Window> described(const QWindow &window)
{
    for (const WindowOperations::Window &each : WindowOperations::shared().windows()) {
        if (each.id == reinterpret_cast<quintptr>(&window))
            return each;
    }
    return std::nullopt;
}

} // namespace

TEST(WindowOperations, TheDesktopsWindowsGoIntoFullScreenAndBackKeepingTheirOtherState)
{
    QWindow main;
    main.resize(400, 300);
    main.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // This window is never shown, yet it is still listed, as not visible.
    QWindow hidden;

    std::optional<WindowOperations::Window> seen = described(main);
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(seen->isVisible);
    EXPECT_FALSE(seen->isFullScreen);
    ASSERT_TRUE(described(hidden).has_value());
    EXPECT_FALSE(described(hidden)->isVisible);

    WindowOperations::shared().toggleFullScreen(seen->id);
    EXPECT_TRUE(main.windowStates().testFlag(Qt::WindowFullScreen));
    EXPECT_TRUE(described(main)->isFullScreen);
    WindowOperations::shared().toggleFullScreen(seen->id);
    EXPECT_EQ(main.windowStates(), Qt::WindowMaximized) << "back as it was before";

    // An id that names no living window changes nothing.
    const quintptr gone = [] {
        // The window lives only inside the lambda, so the address it returns names no window by
        // the time it is used.
        QWindow passing;
        return reinterpret_cast<quintptr>(&passing);
    }();
    WindowOperations::shared().toggleFullScreen(gone);
    EXPECT_EQ(main.windowStates(), Qt::WindowMaximized);

    main.requestActivate();
    // Activation is not always granted, so the key-window check runs only when the window really
    // became active.
    if (QTest::qWaitForWindowActive(&main)) {
        ASSERT_TRUE(WindowOperations::shared().keyWindow().has_value());
        EXPECT_EQ(WindowOperations::shared().keyWindow()->id, seen->id);
    }
}

TEST(WindowOperations, AFakeStandsInWhileItLives)
{
    WindowOperations *desktop = &WindowOperations::shared();
    {
        FakeWindowOperations fake;
        // Constructing the fake makes shared() return it, and leaving the block brings the desktop
        // instance back, as the last check shows.
        EXPECT_EQ(&WindowOperations::shared(), &fake);
        const quintptr id = fake.add();
        WindowOperations::shared().toggleFullScreen(id);
        EXPECT_TRUE(fake.isFullScreen(id));
        EXPECT_EQ(fake.toggled(), QList<quintptr>{id});
    }
    EXPECT_EQ(&WindowOperations::shared(), desktop);
}
