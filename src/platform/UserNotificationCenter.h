#pragma once

#include "platform/FileWriter.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class DesktopNotifications;

// How insistently a notification asks for attention.
enum class InterruptionLevel { Passive, Active, TimeSensitive, Critical };

// A notification's sound: the desktop's default sound, or one of our own
// files (a plain file name in UserNotificationCenter::soundsFolder()).
struct NotificationSound {
    // Empty: the desktop's default notification sound.
    QString fileName;

    static NotificationSound defaultSound() { return {}; }
    static NotificationSound named(const QString &fileName) { return {fileName}; }
    friend bool operator==(const NotificationSound &, const NotificationSound &) = default;
};

struct NotificationContent {
    QString title;
    // Plain text: markup in it is shown as written.
    QString body;
    // Nothing: silent.
    std::optional<NotificationSound> sound;
    QVariantMap userInfo;
    QString categoryIdentifier;
    QString threadIdentifier;
    InterruptionLevel interruptionLevel = InterruptionLevel::Active;
    double relevanceScore = 0;
};

// When a notification is due: a wall-clock date and time, read at a fixed
// distance from UTC or, without one, on the device's own clock at the time of
// each check (so a change of the device's zone moves it).
struct NotificationTrigger {
    QDate date;
    QTime time;
    std::optional<qint32> utcOffsetSeconds;

    // Due once `interval` from now (Clock::shared()) has passed.
    static NotificationTrigger after(std::chrono::milliseconds interval);
    // Due at this instant.
    static NotificationTrigger at(const QDateTime &instant);

    // The instant it is due; nothing when it names none (an invalid date, a
    // time the device's clock skips).
    std::optional<QDateTime> fireDate() const;
};

struct NotificationRequest {
    QString identifier;
    NotificationContent content;
    NotificationTrigger trigger;
};

struct DeliveredNotification {
    NotificationRequest request;
    // When it was delivered (UTC).
    QDateTime date;
};

struct NotificationAction {
    QString identifier;
    QString title;
    // The action brings the application forward.
    bool foreground = false;
};

struct NotificationCategory {
    QString identifier;
    QList<NotificationAction> actions;
    // The delegate is told when the user dismisses a notification of it.
    bool customDismissAction = false;
};

struct NotificationResponse {
    // The user clicked the notification itself.
    static inline const QString defaultActionIdentifier = QStringLiteral("default");
    // The user dismissed it (told only for categories that ask).
    static inline const QString dismissActionIdentifier = QStringLiteral("dismiss");

    DeliveredNotification notification;
    QString actionIdentifier;
};

// How a notification due now is shown.
struct PresentationOptions {
    bool banner = true;
    bool list = true;
    bool sound = true;
};

enum class NotificationAuthorizationStatus {
    NotDetermined,
    Denied,
    Authorized,
    Provisional,
    Ephemeral
};

// The application's side of the notification center. Called on the center's
// thread.
class UserNotificationCenterDelegate
{
public:
    virtual ~UserNotificationCenterDelegate();
    // A notification is due now; how it is shown.
    virtual PresentationOptions willPresent(const DeliveredNotification &notification) = 0;
    // The user answered a notification this process showed.
    virtual void didReceive(const NotificationResponse &response) = 0;
    // Something asked for the application's own notification settings.
    virtual void openSettingsFor() {}
};

// Scheduled notifications on a desktop whose notification service shows
// notifications only at once: the pending requests are kept here, in a file
// written atomically (so they survive a restart), and each is handed to the
// service at its wall-clock instant.
//
// Waking: the next instant is worked out anew from the wall clock
// (Clock::shared()) at every check, and no wait lasts longer than
// `longestWait`. A timer's wait does not run while the computer sleeps, and a
// change of the clock or of the device's zone moves the instants, so a
// request is never held back more than `longestWait` by any of them. A request
// found more than `lateLimit` past its instant (the computer slept through
// it, the clock jumped) is dropped, never shown late.
//
// Only notifications this process showed are answered: an action or a close
// for any other id is ignored.
//
// A schedule file this user cannot read or may not write is never replaced
// (asked at every save, so a file made read-only while the clock runs stays
// so, and one made writable again takes the next save): the requests live in
// memory meanwhile, and the user is told once. One that could not be read at
// the start is never replaced in that run. A save
// gathered for later, or one that failed, is handed to the writer before it
// finishes at the end of the program.
class UserNotificationCenter : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds longestWait{15};
    static constexpr std::chrono::minutes lateLimit{5};

    // `desktop` must outlive the center. The pending requests are read from
    // `storePath`, and written there after every change.
    UserNotificationCenter(DesktopNotifications *desktop, const QString &storePath,
                           QObject *parent = nullptr);
    ~UserNotificationCenter() override;

    // The process's center: on the session bus, its requests in
    // $XDG_DATA_HOME/Sorvane/Notifications/pending.json.
    static UserNotificationCenter &current();
    // Installs a center for the whole process; nullptr restores the desktop's.
    static void setCurrent(UserNotificationCenter *center);
    static QString defaultStorePath();
    // Where a named sound's file is found ($XDG_CACHE_HOME/Sorvane/NotificationSounds).
    static QString soundsFolder();

    // Replaces every category.
    void setNotificationCategories(const QList<NotificationCategory> &categories);
    QList<NotificationCategory> notificationCategories() const { return m_categories; }
    // Not owned; must outlive the center or be replaced first.
    void setDelegate(UserNotificationCenterDelegate *delegate) { m_delegate = delegate; }
    UserNotificationCenterDelegate *delegate() const { return m_delegate; }

    // Permission, as far as a desktop has one: a notification service that
    // answers counts as allowing notifications. True when one answers.
    QCoro::Task<bool> requestAuthorization();
    // Authorized while a notification service answers, not determined otherwise.
    QCoro::Task<NotificationAuthorizationStatus> authorizationStatus();

    // Keeps a request until its instant, replacing a pending one of the same
    // identifier. False (and nothing kept) for a request without identifier or
    // whose trigger names no instant.
    bool add(const NotificationRequest &request);
    QList<NotificationRequest> pendingNotificationRequests() const { return m_pending; }
    void removePendingNotificationRequests(const QStringList &identifiers);
    // Shown and still on the desktop, oldest first; also those being handed
    // to the service this very moment.
    QList<DeliveredNotification> deliveredNotifications() const;
    // Takes them off the desktop.
    void removeDeliveredNotifications(const QStringList &identifiers);

Q_SIGNALS:
    // The pending requests changed.
    void pendingChanged();

private:
    struct Shown {
        DeliveredNotification notification;
        // The action keys offered with it: only these are answered.
        QStringList actionKeys;
        bool tellDismiss = false;
    };
    struct InFlight {
        quint64 token = 0;
        DeliveredNotification notification;
    };

    void load();
    void changed();
    void saveSoon();
    void save();
    // The end of the program: what is not on its way to the disk goes now.
    void saveForTheEnd();
    void plan();
    void wake();
    void deliver(const NotificationRequest &request, const QDateTime &now);
    std::optional<NotificationCategory> category(const QString &identifier) const;
    static QCoro::Task<> show(QPointer<UserNotificationCenter> center,
                              QPointer<DesktopNotifications> desktop,
                              DeliveredNotification notification, PresentationOptions options,
                              quint64 token);
    void shown(const DeliveredNotification &notification, quint64 token, std::optional<quint32> id,
               const QStringList &actionKeys, bool tellDismiss);
    void onActionInvoked(quint32 id, const QString &actionKey);
    void onNotificationClosed(quint32 id, quint32 reason);

    QPointer<DesktopNotifications> m_desktop;
    QString m_storePath;
    QList<NotificationCategory> m_categories;
    UserNotificationCenterDelegate *m_delegate = nullptr;
    QList<NotificationRequest> m_pending;
    QMap<quint32, Shown> m_shown;
    QHash<QString, InFlight> m_inFlight;
    quint64 m_lastToken = 0;
    quint64 m_armGeneration = 0;
    bool m_saveQueued = false;
    // The last write of the schedule failed (told from the writer's thread).
    std::shared_ptr<std::atomic<bool>> m_saveFailed = std::make_shared<std::atomic<bool>>(false);
    // Why the file, unread at the start, is never replaced in this run.
    QString m_outOfReach;
    // Last: gone before anything it calls on.
    FileWriter::Flusher m_flusher;
};
