/*
 * Drives a repeating timer on a virtual clock: nothing fires before start, a second start changes
 * nothing, and once invalidated it stays silent and invalid even when started again.
 */
#include "platform/RepeatingTimer.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(RepeatingTimer, CallsOnceEveryIntervalUntilInvalidated)
{
    VirtualClock clock;
    int calls = 0;
    RepeatingTimer timer(1s, [&] { ++calls; });
    clock.advance(5s);
    EXPECT_EQ(calls, 0); // not started

    timer.start();
    timer.start();
    for (int i = 0; i < 3; ++i)
        clock.advance(1s);
    // At 3.999s after start there have been three calls; the fourth comes only at exactly 4s.
    clock.advance(999ms);
    EXPECT_EQ(calls, 3);
    clock.advance(1ms);
    EXPECT_EQ(calls, 4);

    timer.invalidate();
    timer.start();
    for (int i = 0; i < 3; ++i)
        clock.advance(1s);
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(timer.isValid());
}
