/*
 * Checks the desktop side of emergency notices: posting twice under one identifier leaves a single
 * pending request carrying the later content, marked time-sensitive and, with sound off, without a
 * sound. A posted alert reaches the desktop only after one second of virtual time. Its body
 * arrives there with its markup characters escaped.
 */
#include "engine/DesktopEngineNotices.h"
#include "support/Eventually.h"
#include "support/FakeDesktopNotifications.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

TEST(DesktopEngineNotices, ASevereAlertIsShownASecondLaterAsTextAndReplacesItsOwnEarlierNotice)
{
    TempHome home;
    VirtualClock clock;
    // The rig gives both the notification center's pending requests and the list of what the
    // desktop was asked to show.
    TestNotificationCenter rig;
    DesktopEngineNotices notices;

    const EngineNotices::EmergencyNotice first{.identifier = u"emergency.w1"_s,
                                               .title = u"Tornado Warning"_s,
                                               .body = u"Winds <b>100 km/h</b> & more"_s,
                                               .sound = true};
    notices.postEmergency(first);
    EngineNotices::EmergencyNotice second = first;
    second.body = u"Take shelter now"_s;
    second.sound = false;
    // The second post reuses the first one's identifier, so it replaces it, and the pending
    // request keeps the second post's silent setting.
    notices.postEmergency(second);

    const QList<NotificationRequest> pending = rig.center().pendingNotificationRequests();
    ASSERT_EQ(pending.size(), 1) << "the same alert posted twice is one notice";
    EXPECT_EQ(pending[0].identifier, u"emergency.w1"_s);
    EXPECT_EQ(pending[0].content.interruptionLevel, InterruptionLevel::TimeSensitive);
    EXPECT_FALSE(pending[0].content.sound.has_value()) << "silent mode";

    // Posted again, the first alert is what the desktop shows once the delay passes, and only one
    // shown entry is expected for all three posts.
    notices.postEmergency(first);
    clock.advance(999ms);
    EXPECT_TRUE(rig.desktop().shown().isEmpty());
    // The extra millisecond completes the one-second delay, and the wait then gives the event loop
    // time to deliver the shown notice.
    clock.advance(1ms);
    ASSERT_TRUE(eventually([&] { return rig.desktop().shown().size() == 1; }));
    const DesktopNotification shown = rig.desktop().shown().constFirst().notification;
    EXPECT_EQ(shown.summary, u"Tornado Warning"_s);
    EXPECT_EQ(shown.body, u"Winds &lt;b&gt;100 km/h&lt;/b&gt; &amp; more"_s)
        << "outside text never becomes markup on a server that reads it";
}
