/*
 * Exports this object on the given bus at the standard notifications path and claims the
 * well-known name, then answers the interface's calls from memory. Notify and CloseNotification
 * calls are recorded for the test to read. The destructor undoes the registration only when the
 * constructor's registration succeeded.
 */
#include "support/FakeNotificationDaemon.h"

namespace {

const QString name = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

FakeNotificationDaemon::FakeNotificationDaemon(QDBusConnection bus)
    : m_bus(bus)
{
    // Short-circuits: on a disconnected bus nothing is tried, and the name is requested only after
    // the object is exported; any failed step leaves registered() false.
    m_registered
        = m_bus.isConnected()
          && m_bus.registerObject(
              objectPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
          && m_bus.registerService(name);
}

FakeNotificationDaemon::~FakeNotificationDaemon()
{
    if (m_registered) {
        m_bus.unregisterService(name);
        m_bus.unregisterObject(objectPath);
    }
}

QStringList FakeNotificationDaemon::GetCapabilities()
{
    return capabilityList;
}

uint FakeNotificationDaemon::Notify(const QString &appName, uint replacesId, const QString &,
                                    const QString &summary, const QString &body,
                                    const QStringList &actions, const QVariantMap &hints,
                                    int expireTimeout)
{
    // A nonzero replacesId is returned as is without advancing the counter; new notifications get
    // 1, 2, 3… For example, two new ones get 1 and 2, a replacement of 1 returns 1, and the next
    // new one gets 3.
    const uint id = replacesId != 0 ? replacesId : ++m_lastId;
    m_received.append({id, appName, replacesId, summary, body, actions, hints, expireTimeout});
    return id;
}

void FakeNotificationDaemon::CloseNotification(uint id)
{
    m_closed.append(id);
    // Any id is recorded and signalled at once, even one never issued.
    Q_EMIT NotificationClosed(id, 3);
}

// The reference parameters become extra reply values on the bus, after the returned name.
QString FakeNotificationDaemon::GetServerInformation(QString &vendor, QString &version,
                                                     QString &specVersion)
{
    vendor = QStringLiteral("Sorvane tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notifications");
}
