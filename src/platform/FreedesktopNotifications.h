#pragma once

#include "platform/DesktopNotifications.h"

#include <QDBusConnection>

// The notification service of Linux desktops: org.freedesktop.Notifications
// on the session bus (GNOME Shell, Plasma, dunst, mako, …). Every call is
// asynchronous, so a busy or hung service never holds up the clock. Only
// signals sent by the current owner of the service's name are heard.
class FreedesktopNotifications final : public DesktopNotifications
{
    Q_OBJECT

public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString interface = QStringLiteral("org.freedesktop.Notifications");

    explicit FreedesktopNotifications(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                      QObject *parent = nullptr);
    ~FreedesktopNotifications() override;

    QCoro::Task<std::optional<NotificationServerInformation>> serverInformation() override;
    QCoro::Task<QStringList> capabilities() override;
    QCoro::Task<std::optional<quint32>> notify(DesktopNotification notification) override;
    void close(quint32 id) override;

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
};
