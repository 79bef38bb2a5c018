#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A notification service on a test's bus: it owns org.freedesktop.Notifications,
// answers as the desktop's would, records what it is asked, and sends the
// signals a test makes it send.
class FakeNotificationDaemon : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Received {
        uint id = 0;
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    // Registers on `bus`; registered() tells whether the name was had.
    explicit FakeNotificationDaemon(QDBusConnection bus);
    ~FakeNotificationDaemon() override;

    bool registered() const { return m_registered; }
    QList<Received> received() const { return m_received; }
    QList<uint> closedByClient() const { return m_closed; }
    QStringList capabilityList{QStringLiteral("actions"), QStringLiteral("body"),
                               QStringLiteral("body-markup")};

public Q_SLOTS:
    QStringList GetCapabilities();
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    bool m_registered = false;
    QList<Received> m_received;
    QList<uint> m_closed;
    uint m_lastId = 0;
};
