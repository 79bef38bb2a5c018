#pragma once

#include "platform/NetworkPath.h"

#include <QList>
#include <QPointer>

// Stands in for the device's network path while it lives: every path created
// through NetworkPath::create() is one of its paths and reports the state set
// here. Each started path sends its first update on the next turn of the event
// loop, unless told not to.
class FakeNetworkPaths
{
public:
    explicit FakeNetworkPaths(bool online = true);
    ~FakeNetworkPaths();
    FakeNetworkPaths(const FakeNetworkPaths &) = delete;
    FakeNetworkPaths &operator=(const FakeNetworkPaths &) = delete;

    bool online() const { return m_online; }
    // Changes the state and tells every running path.
    void setOnline(bool online);
    // Tells every running path the state again, unchanged.
    void repeat();
    // Changes the state and tells every running path from another thread.
    void setOnlineFromThread(bool online);
    // When false, started paths stay silent until the state is set.
    void setSendsFirstUpdate(bool sends) { m_sendsFirstUpdate = sends; }

    // Paths created so far, and those still existing and started.
    int created() const { return m_created; }
    int running() const;

private:
    class Path;
    void notifyAll();

    bool m_online;
    bool m_sendsFirstUpdate = true;
    int m_created = 0;
    QList<QPointer<NetworkPath>> m_started;
};
