#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class NetworkPath;

// Watches the network path for as long as it lives and calls onBecameOnline
// each time the network comes back after having been away: once per change
// from offline to online, never for the first state seen. Updates are handled,
// and the callback runs, on the thread the watcher belongs to (the main thread
// for shared()).
class NetworkOnlineWatcher : public QObject
{
    Q_OBJECT

public:
    explicit NetworkOnlineWatcher(QObject *parent = nullptr);
    ~NetworkOnlineWatcher() override;

    static NetworkOnlineWatcher &shared();

    // Starts watching; later calls do nothing.
    void start();

    // Set by the owner before start(); a return while it is unset is not remembered.
    std::function<void()> onBecameOnline;

    const NetworkPath *monitor() const { return m_monitor.get(); }
    // The state of the last update; nothing before the first.
    std::optional<bool> wasOnline() const { return m_wasOnline; }

private:
    void startHere();
    void pathUpdated(bool online);

    std::unique_ptr<NetworkPath> m_monitor;
    std::optional<bool> m_wasOnline;
};
