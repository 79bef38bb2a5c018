#include "network/NetworkOnlineWatcher.h"

#include "platform/NetworkPath.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThread>

NetworkOnlineWatcher::NetworkOnlineWatcher(QObject *parent)
    : QObject(parent)
{}

NetworkOnlineWatcher::~NetworkOnlineWatcher() = default;

NetworkOnlineWatcher &NetworkOnlineWatcher::shared()
{
    static QMutex mutex;
    static QPointer<NetworkOnlineWatcher> instance;
    const QMutexLocker lock(&mutex);
    if (!instance) {
        auto *watcher = new NetworkOnlineWatcher;
        // Owned by the application, so it goes before the event loop's thread does.
        if (QCoreApplication *app = QCoreApplication::instance()) {
            watcher->moveToThread(app->thread());
            watcher->setParent(app);
        }
        instance = watcher;
    }
    return *instance;
}

void NetworkOnlineWatcher::start()
{
    if (QThread::currentThread() == thread())
        startHere();
    else
        QMetaObject::invokeMethod(this, &NetworkOnlineWatcher::startHere, Qt::QueuedConnection);
}

void NetworkOnlineWatcher::startHere()
{
    if (m_monitor)
        return;
    m_monitor = NetworkPath::create();
    // Queued: an update is handled in its own turn of this thread's event
    // loop, in the order the updates came, whichever thread sent them.
    connect(m_monitor.get(), &NetworkPath::updated, this, &NetworkOnlineWatcher::pathUpdated,
            Qt::QueuedConnection);
    m_monitor->start();
}

void NetworkOnlineWatcher::pathUpdated(bool online)
{
    const std::optional<bool> previous = m_wasOnline;
    m_wasOnline = online;
    if (online && previous == false && onBecameOnline)
        onBecameOnline();
}
