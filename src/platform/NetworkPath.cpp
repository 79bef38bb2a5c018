/*
 * Decides whether the device has a route to the outside and reports changes. create() returns the
 * installed test factory's path when there is one, else a SystemNetworkPath. A started path
 * answers from QNetworkInformation's reachability when a backend offers it and knows the state,
 * otherwise from the network interfaces. A backend signal and a five-second timer both call
 * report(), which emits only when the answer differs from the last one emitted.
 */
#include "platform/NetworkPath.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMutex>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QThread>
#include <QTimer>

namespace {

// The mutex lets create() and setFactory() be called from any thread.
QMutex factoryMutex;
NetworkPath::Factory installedFactory;

constexpr int interfacePollMs = 5000;

bool hasReachability(const QNetworkInformation *info)
{
    return info && info->supports(QNetworkInformation::Feature::Reachability);
}

// QNetworkInformation lives on the thread that loads it, so it is loaded once,
// from the main thread; a backend is only asked for the one feature we use
// (the default one needs NetworkManager).
QNetworkInformation *reachabilityBackend()
{
    if (QNetworkInformation *info = QNetworkInformation::instance())
        return hasReachability(info) ? info : nullptr;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    // Only the first call made on the main thread loads a backend; if that gives none with
    // reachability, later calls return nullptr without trying again.
    static bool tried = false;
    if (tried)
        return nullptr;
    tried = true;
    QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    QNetworkInformation *info = QNetworkInformation::instance();
    return hasReachability(info) ? info : nullptr;
}

} // namespace

NetworkPath::~NetworkPath() = default;

std::unique_ptr<NetworkPath> NetworkPath::create()
{
    // The factory is copied under the lock and called outside it, so a factory that calls create()
    // or setFactory() itself does not block on this non-recursive mutex.
    Factory factory;
    {
        const QMutexLocker lock(&factoryMutex);
        factory = installedFactory;
    }
    if (factory)
        return factory();
    return std::make_unique<SystemNetworkPath>();
}

void NetworkPath::setFactory(Factory factory)
{
    const QMutexLocker lock(&factoryMutex);
    installedFactory = std::move(factory);
}

SystemNetworkPath::SystemNetworkPath(QObject *parent)
    : NetworkPath(parent)
{}

SystemNetworkPath::~SystemNetworkPath() = default;

void SystemNetworkPath::start()
{
    if (m_started)
        return;
    m_started = true;
    if (QNetworkInformation *info = reachabilityBackend())
        connect(info, &QNetworkInformation::reachabilityChanged, this, &SystemNetworkPath::report);
    // Interfaces give no change signal, and a backend may not know the answer:
    // look again now and then, and speak only when the answer moved.
    m_poll = new QTimer(this);
    m_poll->setInterval(interfacePollMs);
    connect(m_poll, &QTimer::timeout, this, &SystemNetworkPath::report);
    m_poll->start();
    // Queued, so the first answer arrives after start() returns and a connection made just after
    // start() still gets it; it also seeds m_last for report().
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_last = isSatisfied();
            Q_EMIT updated(m_last);
        },
        Qt::QueuedConnection);
}

bool SystemNetworkPath::isSatisfied() const
{
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (hasReachability(info)) {
        switch (info->reachability()) {
        case QNetworkInformation::Reachability::Online:
            return true;
        case QNetworkInformation::Reachability::Disconnected:
        // Local and Site reach no further than the local network, so they count as offline;
        // Unknown falls through to the interface check.
        case QNetworkInformation::Reachability::Local:
        case QNetworkInformation::Reachability::Site:
            return false;
        case QNetworkInformation::Reachability::Unknown:
            break;
        }
    }
    return interfacesOnline();
}

bool SystemNetworkPath::interfacesOnline()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp)
            || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            const QHostAddress address = entry.ip();
            // A link-local address such as 169.254.x.x or fe80:: routes no further than its own
            // link, so it does not count.
            if (!address.isNull() && !address.isLoopback() && !address.isLinkLocal())
                return true;
        }
    }
    return false;
}

void SystemNetworkPath::report()
{
    const bool now = isSatisfied();
    // Polls that repeat the answer stay silent: true, true, false emits once, at false.
    if (now == m_last)
        return;
    m_last = now;
    Q_EMIT updated(now);
}
