#pragma once

#include "platform/Clock.h"

// A clock that moves only when a test says so. While it lives it is
// Clock::shared(); sleepers resume, on the event loop, once advance() passes
// their deadline.
class VirtualClock final : public Clock
{
    Q_OBJECT

public:
    explicit VirtualClock(const QDateTime &start
                          = QDateTime(QDate(2026, 3, 14), QTime(16, 0), Qt::UTC));
    ~VirtualClock() override;

    QDateTime now() const override { return m_now; }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;

    void set(const QDateTime &moment);
    // Moves time forward and lets every sleeper whose deadline passed run.
    void advance(std::chrono::milliseconds duration);

Q_SIGNALS:
    void moved();

private:
    QDateTime m_now;
};
