#include "platform/SerialQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

bool SerialQueue::Turn::await_ready() const noexcept
{
    if (queue->m_running)
        return false;
    queue->m_running = true;
    return true;
}

void SerialQueue::Turn::await_suspend(std::coroutine_handle<> waiter)
{
    queue->m_waiting.push_back(waiter);
}

SerialQueue::Release::~Release()
{
    queue->finishOne();
}

void SerialQueue::finishOne()
{
    if (m_waiting.empty()) {
        m_running = false;
        return;
    }
    // The next job inherits the turn. It resumes from the event loop rather
    // than inside the finishing job's stack, so a long queue never nests.
    const std::coroutine_handle<> next = m_waiting.front();
    m_waiting.pop_front();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}
