/*
 * Installs a NetworkPath factory that counts each creation and returns a Path pointing back at
 * this object, so every path reads the shared online state from here. A started path joins
 * m_started as a QPointer, which turns null when the path is destroyed; running() and notifyAll()
 * skip those null entries. State changes reach paths only through notifyAll(), which emits
 * updated() with the current state to each started path that still exists.
 */
#include "support/FakeNetworkPath.h"

#include <thread>

class FakeNetworkPaths::Path final : public NetworkPath
{
public:
    explicit Path(FakeNetworkPaths *owner)
        : m_owner(owner)
    {}

    void start() override
    {
        // Starting twice is harmless: the path is listed once and queues one first update, so
        // notifyAll() reaches it once per call.
        if (m_started)
            return;
        m_started = true;
        m_owner->m_started.append(this);
        if (m_owner->m_sendsFirstUpdate) {
            // Queued, so the first update comes after the caller has connected to updated(); the
            // lambda reads the state when it runs, not when it is queued.
            QMetaObject::invokeMethod(
                this, [this] { Q_EMIT updated(m_owner->m_online); }, Qt::QueuedConnection);
        }
    }
    bool isSatisfied() const override { return m_owner->m_online; }

private:
    FakeNetworkPaths *m_owner;
    bool m_started = false;
};

FakeNetworkPaths::FakeNetworkPaths(bool online)
    : m_online(online)
{
    NetworkPath::setFactory([this]() -> std::unique_ptr<NetworkPath> {
        ++m_created;
        return std::make_unique<Path>(this);
    });
}

FakeNetworkPaths::~FakeNetworkPaths()
{
    NetworkPath::setFactory({});
}

void FakeNetworkPaths::setOnline(bool online)
{
    m_online = online;
    notifyAll();
}

void FakeNetworkPaths::repeat()
{
    notifyAll();
}

void FakeNetworkPaths::setOnlineFromThread(bool online)
{
    m_online = online;
    // The emits run on a separate thread, and join() returns only after every path has been told.
    std::thread([this] { notifyAll(); }).join();
}

int FakeNetworkPaths::running() const
{
    int n = 0;
    // Destroyed paths stay in the list as null pointers and are not counted.
    for (const auto &path : m_started)
        n += path ? 1 : 0;
    return n;
}

void FakeNetworkPaths::notifyAll()
{
    for (const auto &path : std::as_const(m_started)) {
        if (path)
            Q_EMIT path->updated(m_online);
    }
}
