#include "support/VirtualClock.h"

#include <QCoreApplication>
#include <QMutexLocker>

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

QCoro::Task<> VirtualClock::sleep(std::chrono::milliseconds duration)
{
    const QDateTime deadline = now().addMSecs(duration.count());
    while (now() < deadline)
        co_await qCoro(this, &VirtualClock::moved);
}

void VirtualClock::callAfter(std::chrono::milliseconds duration, QObject *context,
                             std::function<void()> action)
{
    const QMutexLocker lock(&m_mutex);
    m_calls.append(Call{m_now.addMSecs(duration.count()), context, std::move(action)});
}

void VirtualClock::set(const QDateTime &moment)
{
    QList<Call> due;
    {
        const QMutexLocker lock(&m_mutex);
        m_now = moment.toUTC();
        for (auto it = m_calls.begin(); it != m_calls.end();) {
            if (!it->context) {
                it = m_calls.erase(it);
            } else if (it->due <= m_now) {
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
