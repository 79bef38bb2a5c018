/*
 * Talks to the desktop notification service over D-Bus. Each request is built by call() and sent
 * through send(), and its reply must have the expected type and argument count before it is used.
 * The constructor subscribes to the service's two signals, the private slots pass them on as the
 * base class's signals, and the destructor unsubscribes with the same arguments. close() sends its
 * call without waiting for a reply.
 */
#include "platform/FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCall>

#include <QCoro/QCoroDBusPendingCall>

DesktopNotifications::~DesktopNotifications() = default;

namespace {

QDBusMessage call(const QString &method)
{
    // Every method of the service goes to the same service, path and interface; only the method
    // name differs.
    return QDBusMessage::createMethodCall(FreedesktopNotifications::service,
                                          FreedesktopNotifications::path,
                                          FreedesktopNotifications::interface, method);
}

// The reply of a call, or an error message when there is no bus at all (the
// pending call of a disconnected bus never finishes on its own).
QCoro::Task<QDBusMessage> send(QDBusConnection bus, QDBusMessage message)
{
    if (!bus.isConnected())
        co_return message.createErrorReply(QDBusError::Disconnected, QString());
    // asyncCall returns at once, and co_await suspends this coroutine until a reply or an error
    // message arrives.
    const QDBusPendingCall pending = bus.asyncCall(message);
    co_return co_await pending;
}

} // namespace

FreedesktopNotifications::FreedesktopNotifications(const QDBusConnection &bus, QObject *parent)
    : DesktopNotifications(parent)
    , m_bus(bus)
{
    // Naming the service (not an empty sender) makes the bus connection keep
    // only signals from whoever owns the name now: another program on the
    // bus cannot answer a notification in its place.
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
}

FreedesktopNotifications::~FreedesktopNotifications()
{
    m_bus.disconnect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                     SLOT(onActionInvoked(uint, QString)));
    m_bus.disconnect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                     SLOT(onNotificationClosed(uint, uint)));
}

QCoro::Task<std::optional<NotificationServerInformation>>
FreedesktopNotifications::serverInformation()
{
    const QDBusMessage request = call(QStringLiteral("GetServerInformation"));
    const QDBusMessage reply = co_await send(m_bus, request);
    const QVariantList args = reply.arguments();
    // GetServerInformation answers with four strings. An error reply, or any other number of
    // arguments, gives nothing instead of a partly filled record.
    if (reply.type() != QDBusMessage::ReplyMessage || args.size() != 4)
        co_return std::nullopt;
    co_return NotificationServerInformation{args[0].toString(), args[1].toString(),
                                            args[2].toString(), args[3].toString()};
}

QCoro::Task<QStringList> FreedesktopNotifications::capabilities()
{
    const QDBusMessage request = call(QStringLiteral("GetCapabilities"));
    const QDBusMessage reply = co_await send(m_bus, request);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        co_return QStringList();
    co_return reply.arguments().constFirst().toStringList();
}

QCoro::Task<std::optional<quint32>> FreedesktopNotifications::notify(DesktopNotification n)
{
    QDBusMessage message = call(QStringLiteral("Notify"));
    // The arguments go in the order of the Notify signature. replacesId and expireTimeout are cast
    // to uint and int so that their D-Bus types match what the service expects.
    message << n.appName << uint(n.replacesId) << n.appIcon << n.summary << n.body << n.actions
            << n.hints << int(n.expireTimeout);
    const QDBusMessage reply = co_await send(m_bus, message);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        co_return std::nullopt;
    bool ok = false;
    const uint id = reply.arguments().constFirst().toUInt(&ok);
    // A new notification's id is never 0 from a working service, so 0 or a value that is not a
    // number counts as no notification.
    if (!ok || id == 0)
        co_return std::nullopt;
    co_return quint32(id);
}

void FreedesktopNotifications::close(quint32 id)
{
    // Without a bus there is nothing to close. The reply is never awaited, so a failed close goes
    // unnoticed.
    if (!m_bus.isConnected())
        return;
    QDBusMessage message = call(QStringLiteral("CloseNotification"));
    message << uint(id);
    m_bus.asyncCall(message);
}

void FreedesktopNotifications::onActionInvoked(uint id, const QString &actionKey)
{
    Q_EMIT actionInvoked(id, actionKey);
}

void FreedesktopNotifications::onNotificationClosed(uint id, uint reason)
{
    Q_EMIT notificationClosed(id, reason);
}
