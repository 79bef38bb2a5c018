/*
 * Checks that a VirtualClock replaces the shared clock only while it exists, and that sleeps on
 * the shared clock wake when virtual time reaches their deadline. The coroutine helper sets a flag
 * after its sleep, so the test can see when it woke.
 */
#include "platform/Clock.h"
#include "support/VirtualClock.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QCoro::Task<> sleepThenMark(std::chrono::milliseconds duration, bool *done)
{
    co_await Clock::shared().sleep(duration);
    *done = true;
}

} // namespace

TEST(Clock, VirtualClockIsSharedWhileItLives)
{
    const QDateTime start(QDate(2026, 3, 14), QTime(16, 0), Qt::UTC);
    {
        VirtualClock clock(start);
        EXPECT_EQ(Clock::shared().now(), start);
        EXPECT_EQ(Clock::shared().secondsSince1970(), double(start.toSecsSinceEpoch()));
    }
    EXPECT_LT(qAbs(Clock::shared().now().secsTo(QDateTime::currentDateTimeUtc())), 5)
        << "the system clock returns once the virtual one is gone";
}

TEST(Clock, SleepersWakeOnlyWhenTheirDeadlinePasses)
{
    VirtualClock clock;
    bool shortDone = false;
    bool longDone = false;
    auto a = sleepThenMark(10s, &shortDone);
    auto b = sleepThenMark(60s, &longDone);

    // At 9s neither the 10s sleeper nor the 60s sleeper is due; one more second reaches exactly
    // 10s and wakes the first.
    clock.advance(9s);
    EXPECT_FALSE(shortDone);
    clock.advance(1s);
    EXPECT_TRUE(shortDone);
    EXPECT_FALSE(longDone);
    // Another 50s brings the total to 60s, which is the second deadline.
    clock.advance(50s);
    EXPECT_TRUE(longDone);
}
