#pragma once

#include "platform/DesktopNotifications.h"
#include "platform/UserNotificationCenter.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Stands in for the desktop's notification service: it records what it is
// asked to show and close, and answers as a test tells it. With `holdReplies`
// a notification is shown only once release() is called.
class FakeDesktopNotifications final : public DesktopNotifications
{
    Q_OBJECT

public:
    using DesktopNotifications::DesktopNotifications;

    struct Shown {
        quint32 id = 0;
        DesktopNotification notification;
    };

    // False: no service on the bus.
    bool answers = true;
    QStringList serviceCapabilities{QStringLiteral("actions"), QStringLiteral("body"),
                                    QStringLiteral("body-markup"), QStringLiteral("sound")};
    bool holdReplies = false;

    QCoro::Task<std::optional<NotificationServerInformation>> serverInformation() override;
    QCoro::Task<QStringList> capabilities() override;
    QCoro::Task<std::optional<quint32>> notify(DesktopNotification notification) override;
    void close(quint32 id) override { m_closed.append(id); }

    const QList<Shown> &shown() const { return m_shown; }
    const QList<quint32> &closed() const { return m_closed; }
    // Lets held notifications through.
    void release() { Q_EMIT released(); }
    // As the service would say it.
    void invoke(quint32 id, const QString &actionKey) { Q_EMIT actionInvoked(id, actionKey); }
    void closeAs(quint32 id, quint32 reason) { Q_EMIT notificationClosed(id, reason); }

Q_SIGNALS:
    void released();

private:
    QList<Shown> m_shown;
    QList<quint32> m_closed;
    quint32 m_lastId = 0;
};

// A notification center on the fake service, with its store in a folder of
// its own, installed as UserNotificationCenter::current() while it lives.
class TestNotificationCenter
{
public:
    TestNotificationCenter();
    ~TestNotificationCenter();
    TestNotificationCenter(const TestNotificationCenter &) = delete;
    TestNotificationCenter &operator=(const TestNotificationCenter &) = delete;

    FakeDesktopNotifications &desktop() { return *m_desktop; }
    UserNotificationCenter &center() { return *m_center; }
    QString storePath() const { return m_dir.filePath(QStringLiteral("pending.json")); }
    // Ends the center, as a quit would.
    void stop();
    // Starts a new center on the same store, with the categories and the
    // delegate of the last one.
    void start();
    void restart()
    {
        stop();
        start();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeDesktopNotifications> m_desktop;
    std::unique_ptr<UserNotificationCenter> m_center;
    QList<NotificationCategory> m_categories;
    UserNotificationCenterDelegate *m_delegate = nullptr;
};
