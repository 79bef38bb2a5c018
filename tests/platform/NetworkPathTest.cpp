/*
 * Tests NetworkPath: after start, even when start is called twice, the system path emits updated
 * exactly once, with a value matching isSatisfied. While a FakeNetworkPaths object lives,
 * NetworkPath::create returns a fake path instead of the system one.
 */
#include "platform/NetworkPath.h"
#include "support/FakeNetworkPath.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(NetworkPath, TheSystemPathReportsItsStateOnceSoonAfterStart)
{
    // Whatever the machine's network, the first update comes and agrees with the state.
    SystemNetworkPath path;
    QSignalSpy updates(&path, &NetworkPath::updated);
    path.start();
    path.start();
    EXPECT_EQ(updates.count(), 0) << "not before start() has returned";
    // A few event loop turns deliver the first update.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates.first().first().toBool(), path.isSatisfied());
}

TEST(NetworkPath, ATestFactoryReplacesTheSystemPathUntilItGoes)
{
    {
        FakeNetworkPaths paths(false);
        const auto path = NetworkPath::create();
        EXPECT_EQ(dynamic_cast<SystemNetworkPath *>(path.get()), nullptr);
        EXPECT_FALSE(path->isSatisfied());
        EXPECT_EQ(paths.created(), 1);
    }
    const auto path = NetworkPath::create();
    EXPECT_NE(dynamic_cast<SystemNetworkPath *>(path.get()), nullptr);
}
