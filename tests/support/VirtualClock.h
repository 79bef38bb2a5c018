#pragma once

#include "platform/Clock.h"

#include <QList>
#include <QMutex>
#include <QPointer>

// A clock that moves only when a test says so. While it lives it is
// Clock::shared(); sleepers and calls resume, on the event loop, once
// advance() passes their deadline.
//
// Its monotonic reading moves with time that passes (advance(), and set()
// to a later moment, as after a sleep) but not when the wall clock is set
// back (set() to an earlier moment) or stepped (stepWallClock()). Sleepers
// and calls wait on that reading, as the system's timers do.
class VirtualClock final : public Clock
{
    Q_OBJECT

public:
    explicit VirtualClock(const QDateTime &start
                          = QDateTime(QDate(2026, 3, 14), QTime(16, 0), Qt::UTC));
    ~VirtualClock() override;

    QDateTime now() const override;
    std::chrono::milliseconds monotonicNow() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    void callAfter(std::chrono::milliseconds duration, QObject *context,
                   std::function<void()> action) override;

    void set(const QDateTime &moment);
    // Moves time forward and lets every sleeper and call whose deadline passed run.
    void advance(std::chrono::milliseconds duration);
    // The wall clock is set by `step` (either way) while no time passes, as
    // when the system's clock is corrected.
    void stepWallClock(std::chrono::milliseconds step);

Q_SIGNALS:
    void moved();

private:
    struct Call {
        std::chrono::milliseconds due;
        QPointer<QObject> context;
        std::function<void()> action;
    };

    // Requests may arm calls from a thread of their own.
    mutable QMutex m_mutex;
    void moveTo(const QDateTime &moment, std::chrono::milliseconds elapsed);

    QDateTime m_now;
    std::chrono::milliseconds m_monotonic{0};
    QList<Call> m_calls;
};
