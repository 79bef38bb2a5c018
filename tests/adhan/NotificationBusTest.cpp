// The whole road of a prayer notification on a message bus of the test's own,
// with a notification service that answers as the desktop's does.

#include "adhan/NotificationScheduler.h"
#include "platform/FreedesktopNotifications.h"
#include "support/Eventually.h"
#include "support/FakeAppWindows.h"
#include "support/FakeNotificationDaemon.h"
#include "support/PrivateSessionBus.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"

#include "PrayerEvents.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs a private session bus with a fake notification daemon on one connection and
// FreedesktopNotifications on another. On top sits a UserNotificationCenter that keeps its pending
// list in a temporary folder.
class NotificationBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a running bus nothing below can connect, so the test stops and prints the bus's
        // error.
        ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
        daemon = std::make_unique<FakeNotificationDaemon>(bus.connect(u"service"_s));
        ASSERT_TRUE(daemon->registered());
        desktop = std::make_unique<FreedesktopNotifications>(bus.connect(u"clock"_s));
        center = std::make_unique<UserNotificationCenter>(desktop.get(),
                                                          store.filePath(u"pending.json"_s));
        // The center is made current before configure runs, so the registration lands on this
        // center.
        UserNotificationCenter::setCurrent(center.get());
        NotificationScheduler::configure();
    }
    // Teardown runs in reverse order of creation. The center goes first because it holds a raw
    // pointer to desktop, and desktop goes before the daemon it talks to.
    void TearDown() override
    {
        center.reset();
        desktop.reset();
        daemon.reset();
    }

    // Schedules the week for a city and lets the clock reach its first prayer;
    // the service's id of the notification shown.
    uint showFirstPrayer(const QString &city)
    {
        const auto week = NotificationScheduler::prayerRequests(
            bundleFor(21.4225, 39.8262, 3, city), u"beep"_s, u"angle"_s, clock.now());
        for (const NotificationRequest &request : week)
            center->add(request);
        const QDateTime first = *week.constFirst().trigger.fireDate();
        const qsizetype before = daemon->received().size();
        // Steps of at most 15 s, with the last step exactly the remainder, land the clock on the
        // fire date without overshooting. A prayer 40 s away takes 15, 15 and 10 s.
        while (clock.now() < first)
            clock.advance(std::min<std::chrono::milliseconds>(
                15s, std::chrono::milliseconds(clock.now().msecsTo(first))));
        // Bus delivery is asynchronous, so it waits for the daemon to count one more notification.
        // It returns 0 on timeout, which the callers reject with ASSERT_NE.
        if (!eventually([&] { return daemon->received().size() == before + 1; }))
            return 0;
        return daemon->received().constLast().id;
    }

    TempHome home;
    QTemporaryDir store;
    VirtualClock clock{afterMidnight};
    PrivateSessionBus bus;
    FakeAppWindows windows;
    PostedEvents posted;
    std::unique_ptr<FakeNotificationDaemon> daemon;
    std::unique_ptr<FreedesktopNotifications> desktop;
    std::unique_ptr<UserNotificationCenter> center;
};

} // namespace

// The city's markup characters reach the daemon as entities, while the request itself keeps them
// as text.
TEST_F(NotificationBusTest, APrayerNotificationReachesTheServiceWithItsActionsAndSafeText)
{
    const uint id = showFirstPrayer(u"<Tom & Jerry>"_s);
    ASSERT_NE(id, 0u);
    const FakeNotificationDaemon::Received shown = daemon->received().constLast();
    EXPECT_EQ(shown.summary, u"Fajr Adhan"_s);
    EXPECT_EQ(shown.body, u"Time for Fajr \u2014 &lt;Tom &amp; Jerry&gt;"_s);
    // The action list alternates identifier and label: default/Open, then the two category
    // actions.
    EXPECT_EQ(shown.actions, (QStringList{u"default"_s, u"Open"_s, u"PLAY_FULL_ADHAN"_s,
                                          u"Play Full Adhan"_s, u"OPEN_APP"_s, u"Open Sorvane"_s}));
    EXPECT_EQ(shown.hints.value(u"urgency"_s), QVariant::fromValue(uchar(2)));
    EXPECT_EQ(shown.hints.value(u"sound-name"_s), u"message-new-instant"_s);
    // Due while the clock runs, it asked the clock for the adhan at once.
    EXPECT_EQ(posted.playRequests(), QStringList{u"fajr false"_s});
}

// Invoking PLAY_FULL_ADHAN reopens and activates the app. The forced request follows exactly 350
// ms later, as the two clock steps below show.
TEST_F(NotificationBusTest, PlayFullAdhanComesBackAsAForcedPlayRequestAMomentLater)
{
    const uint id = showFirstPrayer(u"Makkah"_s);
    ASSERT_NE(id, 0u);
    posted.clear();

    Q_EMIT daemon->ActionInvoked(id, u"PLAY_FULL_ADHAN"_s);
    ASSERT_TRUE(eventually([&] { return windows.reopens == 1; }));
    EXPECT_EQ(windows.activations, 1);
    // 349 ms is still too early, and one more millisecond releases the request.
    clock.advance(349ms);
    EXPECT_TRUE(posted.playRequests().isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(posted.playRequests(), QStringList{u"fajr true"_s});
}

TEST_F(NotificationBusTest, ADismissalAndAnswersForOtherNotificationsDoNothing)
{
    const uint first = showFirstPrayer(u"Makkah"_s);
    ASSERT_NE(first, 0u);
    // The second call schedules from the clock's current time, just past fajr, so its first prayer
    // is dhuhr, as the final expectation shows.
    const uint second = showFirstPrayer(u"Makkah"_s);
    ASSERT_NE(second, 0u);
    posted.clear();

    // After this dismissal, the later action on the same id must find nothing.
    Q_EMIT daemon->NotificationClosed(first, 2);
    Q_EMIT daemon->ActionInvoked(first, u"PLAY_FULL_ADHAN"_s);         // already gone
    Q_EMIT daemon->ActionInvoked(second + 1000, u"PLAY_FULL_ADHAN"_s); // not ours
    // Signals from one sender arrive in order: once this one is heard, the
    // others have been too.
    Q_EMIT daemon->ActionInvoked(second, u"OPEN_APP"_s);
    ASSERT_TRUE(eventually([&] { return windows.reopens == 1; }));
    clock.advance(1s);
    // Only the OPEN_APP answer for the live notification produced anything: one reopen, one
    // activation and a forced request for its prayer.
    EXPECT_EQ(posted.playRequests(), QStringList{u"dhuhr true"_s});
    EXPECT_EQ(windows.activations, 1);
}
