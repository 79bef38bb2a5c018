/*
 * Creates a private network path, races its first update against a single-shot timer, and lets a
 * ProbeDecision latch whichever result comes first. The coroutine waits on the decision's signal
 * only if nothing has decided yet.
 */
#include "network/NetworkPathProbe.h"

#include "platform/NetworkPath.h"

#include <QTimer>

#include <QCoro/QCoroSignal>

#include <cmath>
#include <limits>

namespace {

// Whichever comes first, the path's update or the deadline, decides; the
// other then finds the answer taken and changes nothing.
class ProbeDecision : public QObject
{
    Q_OBJECT

public:
    void finish(bool online)
    {
        if (m_done)
            return;
        m_done = true;
        m_online = online;
        Q_EMIT decided(online);
    }
    bool isDone() const { return m_done; }
    bool online() const { return m_online; }

Q_SIGNALS:
    void decided(bool online);

private:
    bool m_done = false;
    bool m_online = false;
};

int deadlineMs(double seconds)
{
    // Zero, negative or NaN time-outs give a 0 ms timer, which fires on a coming turn of the event
    // loop.
    if (!(seconds > 0)) // also NaN
        return 0;
    const double ms = std::ceil(seconds * 1000.0);
    // Rounding up keeps 0.0001 seconds from becoming 0 ms; huge values stop at the int maximum.
    return ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                         : int(ms);
}

} // namespace

namespace NetworkPathProbe {

QCoro::Task<bool> isOnline(double timeout)
{
    std::unique_ptr<NetworkPath> path = NetworkPath::create();
    ProbeDecision decision;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(deadlineMs(timeout));

    NetworkPath *monitor = path.get();
    QObject::connect(monitor, &NetworkPath::updated, &decision, &ProbeDecision::finish);
    QObject::connect(&deadline, &QTimer::timeout, &decision,
                     [&decision, monitor] { decision.finish(monitor->isSatisfied()); });
    monitor->start();
    deadline.start();

    // An update sent during start() may already have decided, and awaiting then would miss the
    // signal.
    if (!decision.isDone())
        co_await qCoro(&decision, &ProbeDecision::decided);
    deadline.stop();
    path.reset();
    co_return decision.online();
}

} // namespace NetworkPathProbe

#include "NetworkPathProbe.moc"
