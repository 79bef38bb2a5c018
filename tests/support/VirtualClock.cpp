#include "support/VirtualClock.h"

#include <QCoreApplication>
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

QCoro::Task<> VirtualClock::sleep(std::chrono::milliseconds duration)
{
    const QDateTime deadline = m_now.addMSecs(duration.count());
    while (m_now < deadline)
        co_await qCoro(this, &VirtualClock::moved);
}

void VirtualClock::set(const QDateTime &moment)
{
    m_now = moment.toUTC();
    Q_EMIT moved();
    QCoreApplication::processEvents();
}

void VirtualClock::advance(std::chrono::milliseconds duration)
{
    set(m_now.addMSecs(duration.count()));
}
