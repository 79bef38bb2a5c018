#pragma once

#include <QDateTime>
#include <QObject>

#include <QCoro/QCoroTask>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>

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
    // A reading for measuring how long something took or how long ago it
    // was: it never steps back when the wall clock is set back, and it counts
    // the time the computer sleeps. Only differences between readings mean
    // anything. A clock that keeps no such reading gives the latest now() it
    // was asked for, which at least never goes back.
    virtual std::chrono::milliseconds monotonicNow() const;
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

private:
    mutable std::atomic<qint64> m_latestReading{std::numeric_limits<qint64>::min()};
};

class SystemClock final : public Clock
{
    Q_OBJECT

public:
    using Clock::Clock;
    QDateTime now() const override;
    std::chrono::milliseconds monotonicNow() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    void callAfter(std::chrono::milliseconds duration, QObject *context,
                   std::function<void()> action) override;
};
