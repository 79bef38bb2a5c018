#include "adhan/AdhanNotificationDelegate.h"

#include "adhan/AdhanPlayer.h"
#include "adhan/NotificationScheduler.h"
#include "platform/AppEvents.h"
#include "platform/AppWindows.h"
#include "platform/Clock.h"

using namespace Qt::StringLiterals;

namespace {

// The prayer a notification is about: only a text counts.
std::optional<QString> prayerOf(const DeliveredNotification &notification)
{
    const QVariant prayer = notification.request.content.userInfo.value(u"prayer"_s);
    if (prayer.typeId() != QMetaType::QString)
        return std::nullopt;
    return prayer.toString();
}

} // namespace

AdhanNotificationDelegate &AdhanNotificationDelegate::shared()
{
    static AdhanNotificationDelegate *const instance = new AdhanNotificationDelegate;
    return *instance;
}

PresentationOptions
AdhanNotificationDelegate::willPresent(const DeliveredNotification &notification)
{
    const std::optional<QString> prayer = prayerOf(notification);
    if (!prayer)
        return PresentationOptions{};
    NotificationScheduler::requestPlayFull(*prayer, false);
    // The clock answers the request at once; while its adhan rings, the
    // notification's own sound would only talk over it. When the clock could
    // not ring (no day loaded yet), the notification keeps its sound.
    PresentationOptions options;
    options.sound = !AdhanPlayer::shared().ringing();
    return options;
}

void AdhanNotificationDelegate::didReceive(const NotificationResponse &response)
{
    const QString prayer = prayerOf(response.notification).value_or(QString());
    const QString &action = response.actionIdentifier;
    const bool plays = action == NotificationResponse::defaultActionIdentifier
                       || action == NotificationScheduler::playFullAction
                       || action == NotificationScheduler::openAppAction;
    if (!plays || prayer.isEmpty())
        return;
    AppWindows::reopen();
    AppWindows::shared().activate();
    Clock::shared().callAfter(playDelay, this,
                              [prayer] { NotificationScheduler::requestPlayFull(prayer, true); });
}

void AdhanNotificationDelegate::openSettingsFor()
{
    AppEvents::shared().post(AppEvents::openNotificationSettings);
}
