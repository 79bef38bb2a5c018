#pragma once

#include "model/BundleModels.h"
#include "model/BundleRef.h"
#include "platform/UserNotificationCenter.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// Seven days of prayer notifications (one per prayer and day, at the prayer
// minute on the place's clock, with actions that play the full adhan), the
// permission to show them, and the one way for code outside the clock engine
// to ask for a prayer's adhan. Rebuilds and cancellations run one at a time,
// strictly in the order asked, each also setting the closed-window alarm.
// Main thread only.
namespace NotificationScheduler {

inline const QString categoryIdentifier = QStringLiteral("ADHAN_PLAY_FULL");
inline const QString playFullAction = QStringLiteral("PLAY_FULL_ADHAN");
inline const QString openAppAction = QStringLiteral("OPEN_APP");
inline const QString threadIdentifier = QStringLiteral("prayer-adhan");
// Every prayer notification's identifier begins so.
inline const QString identifierPrefix = QStringLiteral("adhan.");

// Registers the category with its two actions as the center's only one and
// makes AdhanNotificationDelegate::shared() its delegate. Safe to repeat.
void configure();
// Asks whether notifications can be shown; once answered, whatever the answer,
// posts AppEvents::notificationAuthChanged. Returns at once.
void requestAuthorization();
// The permission as it stands: authorized while the desktop's notification
// service answers, not determined otherwise.
QCoro::Task<NotificationAuthorizationStatus> authorizationStatus();
// Opens the desktop's notification settings.
void openSystemSettings();

// Rebuilds the schedule from the day's bundle for the notify mode ("adhan",
// "beep", "silent" or "off") and the high-latitude rule: sets the alarm from
// the same bundle (or to "off"), removes every prayer notification, pending
// and shown, and adds the week's. Returns at once; the work waits its turn.
void reschedule(const BundleRef &bundle, const QString &mode, const QString &highLat);
void reschedule(const ClockBundle &bundle, const QString &mode, const QString &highLat);
// Sets the alarm to "off" and removes every prayer notification. Returns at
// once; the work waits its turn.
void cancelScheduledPrayerAdhan();

// Asks for a prayer's adhan: posts AppEvents::playPrayer with "prayer" and
// "force" (play even when it already rang or the adhan is off). Delivered to
// the listeners before it returns.
void requestPlayFull(const QString &prayer, bool force);

// The week's requests as a rebuild at `now` adds them: none for mode "off",
// none at or before now + 15 s, at most 35.
QList<NotificationRequest> prayerRequests(const ClockBundle &bundle, const QString &mode,
                                          const QString &highLat, const QDateTime &now);
// A prayer notification's sound in mode "adhan": the built-in notification
// recording of the kind (a WAV or Ogg Vorbis file named adhan_fajr or
// adhan_regular in `folder`), copied where the desktop can read it; nothing
// (a silent notification) when there is none.
std::optional<NotificationSound>
customAdhanSound(bool fajr, const QString &folder = QStringLiteral(":/resources/sounds"));

} // namespace NotificationScheduler
