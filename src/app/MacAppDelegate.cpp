/*
 * Passes the application's lifecycle hooks on to the clock's shared services and turns adhan links
 * into one delayed play request. The first link reopens the window and starts a linkPlayDelay
 * timer. Later links that arrive before the timer fires only replace the waiting prayer, and the
 * timer takes whichever prayer is waiting when it fires.
 */
#include "app/MacAppDelegate.h"

#include "adhan/MacPrayerAlarmService.h"
#include "adhan/NotificationScheduler.h"
#include "engine/ClockViewModel.h"
#include "app/DeepLink.h"
#include "local/LocalHijri.h"
#include "platform/AppEvents.h"
#include "platform/AppWindows.h"
#include "platform/Clock.h"

MacAppDelegate::MacAppDelegate(QObject *parent)
    : QObject(parent)
{}

void MacAppDelegate::applicationDidFinishLaunching()
{
    LocalHijri::runBirthdaySmoke();
    NotificationScheduler::configure();
    NotificationScheduler::requestAuthorization();
    MacPrayerAlarmService::shared().start();
    AppWindows::shared().activate();
    ClockViewModel::shared().setLogoSessionPicked(false);
}

bool MacAppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (hasVisibleWindows)
        return true;
    AppWindows::shared().activate();
    AppWindows::reopen();
    ClockViewModel::shared().setLogoSessionPicked(false);
    AppEvents::shared().post(AppEvents::openFresh);
    return true;
}

void MacAppDelegate::reopenFromDesktop()
{
    const bool visible = AppWindows::shared().hasVisibleMainWindow();
    // When the window is visible, applicationShouldHandleReopen(true) returns at once, so this
    // activation is the only step taken.
    if (visible)
        AppWindows::shared().activate();
    applicationShouldHandleReopen(visible);
}

void MacAppDelegate::applicationWillTerminate()
{
    MacPrayerAlarmService::shared().invalidateTimer();
}

void MacAppDelegate::openUrls(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls)
        handleDeepLink(url);
}

void MacAppDelegate::handleDeepLink(const QUrl &url)
{
    const std::optional<QString> prayer = DeepLink::requestedPrayer(url);
    if (!prayer)
        return;
    // The window was just brought back for the request that waits.
    if (std::exchange(m_pendingPrayer, *prayer))
        return;
    // Reached only when no prayer was waiting; the exchange above has already stored this link's
    // prayer in either case.
    AppWindows::reopen();
    AppWindows::shared().activate();
    // A link never plays with force: the once-a-day rule and an adhan
    // switched off still hold.
    Clock::shared().callAfter(linkPlayDelay, this, [this] {
        // Clearing the pending prayer as it is taken lets the next link start a fresh request with
        // its own reopen and timer.
        if (const std::optional<QString> pending = std::exchange(m_pendingPrayer, std::nullopt))
            NotificationScheduler::requestPlayFull(*pending, false);
    });
}
