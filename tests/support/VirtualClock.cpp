/*
 * A test clock kept as a wall time and a separate monotonic count, both under one mutex. Every
 * move goes through moveTo(), which updates both readings, takes out the calls that are due and
 * those whose context is gone, runs the due ones, emits moved() and handles pending events;
 * sleepers wake on moved() and check the monotonic reading again.
 */
#include "support/VirtualClock.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <algorithm>

#include <QCoro/QCoroSignal>

VirtualClock::VirtualClock(const QDateTime &start)
    : m_now(start.toUTC())
{
    Clock::setShared(this);
}

VirtualClock::~VirtualClock()
{
    Clock::setShared(nullptr);
}

QDateTime VirtualClock::now() const
{
    const QMutexLocker lock(&m_mutex);
    return m_now;
}

std::chrono::milliseconds VirtualClock::monotonicNow() const
{
    const QMutexLocker lock(&m_mutex);
    return m_monotonic;
}

QCoro::Task<> VirtualClock::sleep(std::chrono::milliseconds duration)
{
    // The deadline is on the monotonic reading, so stepWallClock() never wakes a sleeper; the loop
    // waits through moves that fall short of it.
    const std::chrono::milliseconds deadline = monotonicNow() + duration;
    while (monotonicNow() < deadline)
        co_await qCoro(this, &VirtualClock::moved);
}

void VirtualClock::callAfter(std::chrono::milliseconds duration, QObject *context,
                             std::function<void()> action)
{
    const QMutexLocker lock(&m_mutex);
    m_calls.append(Call{m_monotonic + duration, context, std::move(action)});
}

void VirtualClock::set(const QDateTime &moment)
{
    // Setting the clock back passes no monotonic time: from 16:00, set(16:05) adds 300000 ms and
    // set(15:00) adds 0.
    const qint64 forward = std::max<qint64>(0, now().msecsTo(moment));
    moveTo(moment, std::chrono::milliseconds(forward));
}

void VirtualClock::stepWallClock(std::chrono::milliseconds step)
{
    moveTo(now().addMSecs(step.count()), std::chrono::milliseconds(0));
}

void VirtualClock::moveTo(const QDateTime &moment, std::chrono::milliseconds elapsed)
{
    QList<Call> due;
    {
        const QMutexLocker lock(&m_mutex);
        m_now = moment.toUTC();
        m_monotonic += elapsed;
        for (auto it = m_calls.begin(); it != m_calls.end();) {
            if (!it->context) {
                it = m_calls.erase(it);
            } else if (it->due <= m_monotonic) {
                due.append(std::move(*it));
                it = m_calls.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Outside the lock: a call may arm another one.
    for (Call &call : due) {
        if (call.context)
            QMetaObject::invokeMethod(call.context.data(), std::move(call.action));
    }
    Q_EMIT moved();
    QCoreApplication::processEvents();
}

void VirtualClock::advance(std::chrono::milliseconds duration)
{
    set(now().addMSecs(duration.count()));
}
