#include "platform/Clock.h"

#include <QTimer>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <atomic>
#include <limits>

namespace {

std::atomic<Clock *> installed = nullptr;

} // namespace

Clock::~Clock()
{
    Clock *self = this;
    installed.compare_exchange_strong(self, nullptr);
}

double Clock::secondsSince1970() const
{
    return double(now().toMSecsSinceEpoch()) / 1000.0;
}

Clock &Clock::shared()
{
    if (Clock *clock = installed.load())
        return *clock;
    static SystemClock system;
    return system;
}

void Clock::setShared(Clock *clock)
{
    installed.store(clock);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

QCoro::Task<> SystemClock::sleep(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

void SystemClock::callAfter(std::chrono::milliseconds duration, QObject *context,
                            std::function<void()> action)
{
    // A timer's interval is an int of milliseconds: about 24 days at most.
    const auto wait = std::clamp(duration, std::chrono::milliseconds(0),
                                 std::chrono::milliseconds(std::numeric_limits<int>::max()));
    QTimer::singleShot(wait, context, std::move(action));
}
