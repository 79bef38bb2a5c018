#pragma once

#include <QObject>

#include <functional>
#include <memory>

// The device's network path: whether a usable route to the outside exists.
// A path reports its state once soon after start() and again whenever the
// state may have changed (the same state may be reported twice). Its signal
// comes from the thread the path lives in.
class NetworkPath : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~NetworkPath() override;

    virtual void start() = 0;
    // The state right now, whether or not an update was delivered yet.
    virtual bool isSatisfied() const = 0;

    using Factory = std::function<std::unique_ptr<NetworkPath>()>;
    // A new path from the installed factory (the system's by default).
    static std::unique_ptr<NetworkPath> create();
    // Replaces the factory; an empty one restores the system's. For tests.
    static void setFactory(Factory factory);

Q_SIGNALS:
    void updated(bool satisfied);
};

// The system's path: QNetworkInformation's reachability when a backend with
// that feature loads and knows the answer, else the state of the network
// interfaces, looked at again every few seconds.
class SystemNetworkPath final : public NetworkPath
{
    Q_OBJECT

public:
    explicit SystemNetworkPath(QObject *parent = nullptr);
    ~SystemNetworkPath() override;

    void start() override;
    bool isSatisfied() const override;

    // Any interface up and running, not loopback, with an address that is not link-local.
    static bool interfacesOnline();

private:
    void report();

    bool m_started = false;
    bool m_last = false;
    class QTimer *m_poll = nullptr;
};
