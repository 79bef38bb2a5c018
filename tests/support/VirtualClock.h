#pragma once

#include "platform/Clock.h"

#include <QList>
#include <QMutex>
#include <QPointer>

// A clock that moves only when a test says so. While it lives it is
// Clock::shared(); sleepers and calls resume, on the event loop, once
// advance() passes their deadline.
class VirtualClock final : public Clock
{
    Q_OBJECT

public:
    explicit VirtualClock(const QDateTime &start
                          = QDateTime(QDate(2026, 3, 14), QTime(16, 0), Qt::UTC));
    ~VirtualClock() override;

    QDateTime now() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    void callAfter(std::chrono::milliseconds duration, QObject *context,
                   std::function<void()> action) override;

    void set(const QDateTime &moment);
    // Moves time forward and lets every sleeper and call whose deadline passed run.
    void advance(std::chrono::milliseconds duration);

Q_SIGNALS:
    void moved();

private:
    struct Call {
        QDateTime due;
        QPointer<QObject> context;
        std::function<void()> action;
    };

    // Requests may arm calls from a thread of their own.
    mutable QMutex m_mutex;
    QDateTime m_now;
    QList<Call> m_calls;
};
