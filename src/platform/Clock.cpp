#include "platform/Clock.h"

#include "platform/SharedSlot.h"

#include <QTimer>

#include <time.h>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <limits>

namespace {

SharedSlot<Clock, SystemClock> slot;

} // namespace

Clock::~Clock()
{
    slot.forget(this);
}

std::chrono::milliseconds Clock::monotonicNow() const
{
    const qint64 reading = now().toMSecsSinceEpoch();
    qint64 seen = m_latestReading.load();
    while (reading > seen && !m_latestReading.compare_exchange_weak(seen, reading)) {
    }
    return std::chrono::milliseconds(std::max(reading, seen));
}

double Clock::secondsSince1970() const
{
    return double(now().toMSecsSinceEpoch()) / 1000.0;
}

Clock &Clock::shared()
{
    return slot.get();
}

void Clock::setShared(Clock *clock)
{
    slot.install(clock);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

std::chrono::milliseconds SystemClock::monotonicNow() const
{
    // The boot-time clock: monotonic like the usual one, but it goes on
    // counting while the computer is suspended, so a refresh due after a
    // night asleep is due at waking.
    timespec reading{};
    if (clock_gettime(CLOCK_BOOTTIME, &reading) != 0)
        clock_gettime(CLOCK_MONOTONIC, &reading);
    return std::chrono::seconds(reading.tv_sec)
           + std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::nanoseconds(reading.tv_nsec));
}

QCoro::Task<> SystemClock::sleep(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setSingleShot(true);
    // Short waits keep to the millisecond (a tick meant for the whole second
    // lands on it, not up to 5 % beside it); long ones may be bundled.
    timer.setTimerType(duration < std::chrono::seconds(2) ? Qt::PreciseTimer : Qt::CoarseTimer);
    timer.start(std::max(duration, std::chrono::milliseconds(0)));
    co_await timer;
}

void SystemClock::callAfter(std::chrono::milliseconds duration, QObject *context,
                            std::function<void()> action)
{
    // A timer's interval is an int of milliseconds: about 24 days at most.
    const auto wait = std::clamp(duration, std::chrono::milliseconds(0),
                                 std::chrono::milliseconds(std::numeric_limits<int>::max()));
    QTimer::singleShot(wait, context, std::move(action));
}
