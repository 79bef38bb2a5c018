/*
 * Passes the engine's notice requests to the desktop. The prayer calls go straight to
 * NotificationScheduler. postEmergency builds one notification itself from the notice and hands it
 * to the user notification centre.
 */
#include "engine/DesktopEngineNotices.h"

#include "adhan/NotificationScheduler.h"
#include "platform/UserNotificationCenter.h"

using namespace std::chrono_literals;

void DesktopEngineNotices::configure()
{
    NotificationScheduler::configure();
}

void DesktopEngineNotices::requestAuthorization()
{
    NotificationScheduler::requestAuthorization();
}

void DesktopEngineNotices::reschedule(const ClockBundle &bundle, const QString &mode,
                                      const QString &highLat)
{
    NotificationScheduler::reschedule(bundle, mode, highLat);
}

void DesktopEngineNotices::cancelScheduledPrayerAdhan()
{
    NotificationScheduler::cancelScheduledPrayerAdhan();
}

void DesktopEngineNotices::postEmergency(const EmergencyNotice &notice)
{
    NotificationContent content;
    content.title = notice.title;
    // Plain text: the desktop side escapes it for a server that reads markup.
    content.body = notice.body;
    if (notice.sound)
        content.sound = NotificationSound::defaultSound();
    // Time-sensitive matches how the interface describes severe-alert notices.
    content.interruptionLevel = InterruptionLevel::TimeSensitive;
    // A second notice of the same alert replaces the first.
    UserNotificationCenter::current().add(
        {notice.identifier, content, NotificationTrigger::after(1s)});
}

DesktopEngineNotices &DesktopEngineNotices::shared()
{
    // A function-local static: one instance, built on the first call and shared by every caller.
    static DesktopEngineNotices notices;
    return notices;
}
