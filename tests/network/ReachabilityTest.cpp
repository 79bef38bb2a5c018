/*
 * Tests the one-shot NetworkPathProbe and the long-lived NetworkOnlineWatcher against
 * FakeNetworkPaths, which counts the paths created and still running and lets a test send, repeat
 * or withhold updates. The probe answers from the first update or, without one, from the path's
 * state at its time-out, then releases its path. The watcher treats its first update as a baseline
 * and calls onBecameOnline only on an offline-to-online change, on its own thread and through one
 * monitor. settle runs the event loop so that queued updates and coroutine resumptions finish
 * before each check.
 */
#include "network/NetworkOnlineWatcher.h"
#include "network/NetworkPathProbe.h"
#include "platform/NetworkPath.h"
#include "support/FakeNetworkPath.h"

#include <QCoreApplication>
#include <QThread>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Lets every queued update and resumption run.
void settle()
{
    // Several passes are used because work run in one pass can queue more, such as an update that
    // then resumes a waiting coroutine.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(NetworkPathProbe, TheFirstUpdateAnswersWithoutWaitingForTheTimeOut)
{
    for (const bool online : {false, true}) {
        FakeNetworkPaths paths(online);
        // With a 3600-second time-out, a probe that is ready after settle can only have answered
        // from the first update.
        auto probe = NetworkPathProbe::isOnline(3600);
        settle();
        ASSERT_TRUE(probe.isReady()) << online;
        EXPECT_EQ(QCoro::waitFor(probe), online);
        EXPECT_EQ(paths.created(), 1);
        EXPECT_EQ(paths.running(), 0) << "the path is let go once it answered";
    }
}

TEST(NetworkPathProbe, WithoutAnUpdateThePathsStateAtTheTimeOutDecides)
{
    // Zero, negative and NaN time-outs all end in the path's current state being the answer.
    const double timeouts[] = {0, -1, std::numeric_limits<double>::quiet_NaN()};
    for (const bool online : {false, true}) {
        for (const double timeout : timeouts) {
            FakeNetworkPaths paths(online);
            paths.setSendsFirstUpdate(false);
            EXPECT_EQ(QCoro::waitFor(NetworkPathProbe::isOnline(timeout)), online) << timeout;
            EXPECT_EQ(paths.running(), 0);
        }
    }
}

TEST(NetworkPathProbe, AnUpdateAfterTheAnswerChangesNothing)
{
    FakeNetworkPaths paths(false);
    paths.setSendsFirstUpdate(false);
    auto probe = NetworkPathProbe::isOnline(0);
    EXPECT_FALSE(QCoro::waitFor(probe));
    // Coming online after the probe answered must not change the finished task's result.
    paths.setOnline(true);
    settle();
    EXPECT_TRUE(probe.isReady());
    EXPECT_FALSE(QCoro::waitFor(probe)) << "answered once, for good";
    EXPECT_EQ(paths.running(), 0);
}

TEST(NetworkPathProbe, TwoProbesAtOnceEachHaveAPathOfTheirOwn)
{
    FakeNetworkPaths paths(true);
    auto first = NetworkPathProbe::isOnline(3600);
    auto second = NetworkPathProbe::isOnline(3600);
    // Both paths exist before either probe is awaited, so each probe holds its own path.
    EXPECT_EQ(paths.created(), 2);
    EXPECT_EQ(paths.running(), 2);
    EXPECT_TRUE(QCoro::waitFor(first));
    EXPECT_TRUE(QCoro::waitFor(second));
    EXPECT_EQ(paths.running(), 0);
}

namespace {

class Watching : public ::testing::Test
{
protected:
    explicit Watching(bool online = true)
        : paths(online)
    {
        // Each call also records its thread, so a test can check where callbacks ran.
        watcher.onBecameOnline = [this] {
            ++calls;
            threads.append(QThread::currentThread());
        };
    }

    FakeNetworkPaths paths;
    NetworkOnlineWatcher watcher;
    int calls = 0;
    QList<QThread *> threads;
};

} // namespace

TEST_F(Watching, TheFirstUpdateOnlyRecordsTheState)
{
    for (const bool online : {true, false}) {
        paths.setOnline(online);
        NetworkOnlineWatcher fresh;
        int freshCalls = 0;
        fresh.onBecameOnline = [&freshCalls] { ++freshCalls; };
        EXPECT_FALSE(fresh.wasOnline().has_value());
        fresh.start();
        settle();
        EXPECT_EQ(fresh.wasOnline(), online);
        EXPECT_EQ(freshCalls, 0) << online;
    }
}

// Only a change from offline to online calls back; the first update and repeated reports do not.
TEST_F(Watching, EachReturnOfTheNetworkCallsBackExactlyOnce)
{
    struct Step {
        const char *name;
        bool online;
        int callsAfter;
    };
    // The watcher starts while online.
    const Step steps[] = {
        {"first update, online", true, 0},
        {"online again", true, 0},
        {"offline", false, 0},
        {"offline again", false, 0},
        {"back online", true, 1},
        {"online reported again", true, 1},
        {"offline once more", false, 1},
        {"online once more", true, 2},
    };
    watcher.start();
    settle();
    for (const Step &step : steps) {
        // repeat resends the unchanged state, so duplicate reports are tested separately from real
        // changes.
        if (step.online == paths.online())
            paths.repeat();
        else
            paths.setOnline(step.online);
        settle();
        EXPECT_EQ(calls, step.callsAfter) << step.name;
        EXPECT_EQ(watcher.wasOnline(), step.online) << step.name;
    }
}

TEST_F(Watching, StartingTwiceKeepsOneMonitor)
{
    watcher.start();
    const NetworkPath *monitor = watcher.monitor();
    ASSERT_NE(monitor, nullptr);
    watcher.start();
    settle();
    EXPECT_EQ(watcher.monitor(), monitor);
    EXPECT_EQ(paths.created(), 1);
    paths.setOnline(false);
    paths.setOnline(true);
    settle();
    EXPECT_EQ(calls, 1) << "one monitor, one callback";
}

// A return seen while the callback is null is dropped, not delivered later; once the callback is
// set, only a fresh offline-to-online change reaches it.
TEST_F(Watching, AReturnBeforeTheCallbackIsSetIsNotRemembered)
{
    watcher.onBecameOnline = nullptr;
    paths.setOnline(false);
    watcher.start();
    settle();
    paths.setOnline(true);
    settle();

    int later = 0;
    watcher.onBecameOnline = [&later] { ++later; };
    paths.repeat();
    settle();
    EXPECT_EQ(later, 0);
    paths.setOnline(false);
    paths.setOnline(true);
    settle();
    EXPECT_EQ(later, 1);
}

TEST_F(Watching, UpdatesFromAnotherThreadCallBackOnTheWatchersThread)
{
    watcher.start();
    settle();
    paths.setOnlineFromThread(false);
    paths.setOnlineFromThread(true);
    settle();
    EXPECT_EQ(calls, 1);
    // Updates sent from another thread still produce callbacks on the main thread, where the
    // watcher lives.
    EXPECT_EQ(threads, QList<QThread *>{QCoreApplication::instance()->thread()});
}

TEST_F(Watching, AWatcherLetGoIgnoresUpdatesStillOnTheirWay)
{
    auto owned = std::make_unique<NetworkOnlineWatcher>();
    int ownedCalls = 0;
    owned->onBecameOnline = [&ownedCalls] { ++ownedCalls; };
    paths.setOnline(false);
    owned->start();
    settle();
    paths.setOnline(true); // queued, not yet handled
    // Destroying the watcher before its queued update is handled must drop that update and end its
    // monitor.
    owned.reset();
    settle();
    EXPECT_EQ(ownedCalls, 0);
    EXPECT_EQ(paths.running(), 0) << "its monitor went with it";
}

TEST(NetworkOnlineWatcherShared, IsOneWatcherOnTheMainThread)
{
    NetworkOnlineWatcher &shared = NetworkOnlineWatcher::shared();
    EXPECT_EQ(&shared, &NetworkOnlineWatcher::shared());
    EXPECT_EQ(shared.thread(), QCoreApplication::instance()->thread());
}
