#include "platform/Clock.h"

#include <QCoro/QCoroTimer>

#include <atomic>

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
