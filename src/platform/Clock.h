#pragma once

#include <QDateTime>
#include <QObject>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

// The one source of "now" and of waiting. Code that reads the time or sleeps
// asks Clock::shared(), so tests run on a virtual clock and never sleep for real.
class Clock : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~Clock() override;

    // The current moment, in UTC.
    virtual QDateTime now() const = 0;
    // Resumes on the event loop once `duration` has passed on this clock.
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration) = 0;
    // Runs `action` on `context`'s thread once `duration` has passed on this
    // clock, unless `context` is gone by then. Unlike a sleeper, a call whose
    // context went first leaves nothing behind.
    virtual void callAfter(std::chrono::milliseconds duration, QObject *context,
                           std::function<void()> action)
        = 0;

    double secondsSince1970() const;

    static Clock &shared();
    // Installs a clock for the whole process; nullptr restores the system clock.
    static void setShared(Clock *clock);
};

class SystemClock final : public Clock
{
    Q_OBJECT

public:
    using Clock::Clock;
    QDateTime now() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    void callAfter(std::chrono::milliseconds duration, QObject *context,
                   std::function<void()> action) override;
};
