#include "platform/Clock.h"

#include "platform/SharedSlot.h"

#include <QTimer>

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
