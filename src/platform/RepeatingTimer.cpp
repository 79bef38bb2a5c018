/*
 * Arms one Clock::shared() callback at a time, tagged with a generation number; invalidate() or a
 * later arm() raises it, so a callback already pending finds a stale number and does nothing.
 */
#include "platform/RepeatingTimer.h"

#include "platform/Clock.h"

RepeatingTimer::RepeatingTimer(std::chrono::milliseconds interval, std::function<void()> action,
                               QObject *parent)
    : QObject(parent)
    , m_interval(interval)
    , m_action(std::move(action))
{}

void RepeatingTimer::start()
{
    if (!m_valid || m_started)
        return;
    m_started = true;
    arm();
}

void RepeatingTimer::invalidate()
{
    m_valid = false;
    ++m_generation;
}

void RepeatingTimer::arm()
{
    const quint64 generation = ++m_generation;
    Clock::shared().callAfter(m_interval, this, [this, generation] {
        if (generation != m_generation || !m_valid)
            return;
        // Re-armed before the action runs, so an action that calls invalidate() also cancels this
        // newly armed callback.
        arm();
        m_action();
    });
}
