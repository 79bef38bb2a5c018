#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <optional>

// One notification as the desktop's notification service takes it.
struct DesktopNotification {
    QString appName;
    // The service's id of a notification this one replaces in place; 0 for none.
    quint32 replacesId = 0;
    QString appIcon;
    // Plain text.
    QString summary;
    // Markup when the service reads markup ("body-markup"), plain text otherwise.
    QString body;
    // Key and label, one after the other, for every action offered.
    QStringList actions;
    QVariantMap hints;
    // Milliseconds; -1 leaves it to the service, 0 never expires.
    qint32 expireTimeout = -1;
};

struct NotificationServerInformation {
    QString name;
    QString vendor;
    QString version;
    QString specVersion;
};

// The desktop's notification service. It shows a notification at once and
// keeps no schedule; it tells which notification the user answered and which
// closed. Everything runs on the thread that owns it; no call ever blocks.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~DesktopNotifications() override;

    // Nothing when no service answers.
    virtual QCoro::Task<std::optional<NotificationServerInformation>> serverInformation() = 0;
    // What the service can do ("actions", "body-markup", "sound", …); empty
    // when none answers.
    virtual QCoro::Task<QStringList> capabilities() = 0;
    // Shows a notification; the service's id for it, or nothing when no
    // service answers or it refused.
    virtual QCoro::Task<std::optional<quint32>> notify(DesktopNotification notification) = 0;
    // Takes a notification off the screen (and out of the service's list).
    virtual void close(quint32 id) = 0;

Q_SIGNALS:
    // The user chose an action of a shown notification ("default": the
    // notification itself).
    void actionInvoked(quint32 id, const QString &actionKey);
    // A notification went away: 1 expired, 2 dismissed by the user, 3 closed
    // by close(), 4 for any other reason.
    void notificationClosed(quint32 id, quint32 reason);
};
