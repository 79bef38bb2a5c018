/*
 * Tests deep-link handling at two levels. `DeepLink` pulls the requested prayer out of a URL and
 * checks the scheme, and `MacAppDelegate` reopens windows and posts play requests on a delay. The
 * fixture pairs the delegate with a fake window service, a test notification centre and a virtual
 * clock, so timing is driven by `clock.advance`. `PlayRequests` records the play-prayer and
 * open-fresh events that `AppEvents` posts. Members are built in declaration order, so the home,
 * clock, fakes and listener all exist before the delegate and outlive it.
 */
#include "adhan/MacPrayerAlarmService.h"
#include "engine/ClockViewModel.h"
#include "app/DeepLink.h"
#include "app/MacAppDelegate.h"
#include "platform/AppEvents.h"
#include "support/FakeAppWindows.h"
#include "support/FakeDesktopNotifications.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

struct LinkCase {
    const char *link;
    std::optional<QString> prayer;
};

// Lets the test framework print a case as its link when a parameter fails.
std::ostream &operator<<(std::ostream &out, const LinkCase &c)
{
    return out << c.link;
}

class DeepLinkParsing : public ::testing::TestWithParam<LinkCase>
{};

// The play requests the app hears, as (prayer, force) pairs.
class PlayRequests
{
public:
    PlayRequests()
    {
        // `m_context` is the connection's context object, so the connection is dropped when this
        // listener is destroyed.
        QObject::connect(&AppEvents::shared(), &AppEvents::posted, &m_context,
                         [this](const QString &name, const QVariantMap &info) {
                             if (name == AppEvents::playPrayer)
                                 requests.append({info.value("prayer").toString(),
                                                  info.value("force").toBool()});
                             if (name == AppEvents::openFresh)
                                 ++openFresh;
                         });
    }

    QList<std::pair<QString, bool>> requests;
    int openFresh = 0;

private:
    QObject m_context;
};

class AppDelegateTest : public ::testing::Test
{
protected:
    TempHome home;
    VirtualClock clock;
    FakeAppWindows windows;
    TestNotificationCenter notifications;
    PlayRequests heard;
    MacAppDelegate delegate;
};

} // namespace

TEST_P(DeepLinkParsing, ALinkAsksForThePrayerItCarriesOrForNothing)
{
    EXPECT_EQ(DeepLink::requestedPrayer(QUrl(QString::fromUtf8(GetParam().link))),
              GetParam().prayer);
}

// Per the table, the scheme and the target are matched without regard to case and the target may
// be "adhan", "play" or "PlayAdhan". The first `prayer` value wins and is percent-decoded, while
// the key itself must be lower case. An empty or valueless `prayer`, an "open" target, another
// scheme and a schemeless link all ask for nothing.
INSTANTIATE_TEST_SUITE_P(
    Links, DeepLinkParsing,
    ::testing::Values(
        LinkCase{"sorvane://adhan?prayer=fajr", QStringLiteral("fajr")},
        LinkCase{"SORVANE://PlayAdhan/?prayer=Isha", QStringLiteral("Isha")},
        LinkCase{"sorvane://adhan?x=1&prayer=asr&prayer=isha", QStringLiteral("asr")},
        LinkCase{"sorvane:play?prayer=maghrib", QStringLiteral("maghrib")},
        LinkCase{"sorvane:///adhan/?prayer=dhuhr", QStringLiteral("dhuhr")},
        LinkCase{"sorvane://adhan?prayer=Fajr%20prayer", QStringLiteral("Fajr prayer")},
        LinkCase{"sorvane://adhan?Prayer=fajr", std::nullopt},
        LinkCase{"sorvane://adhan", std::nullopt},
        LinkCase{"sorvane://adhan?prayer=", std::nullopt},
        LinkCase{"sorvane://adhan?prayer", std::nullopt},
        LinkCase{"sorvane://open?prayer=fajr", std::nullopt},
        LinkCase{"other://adhan?prayer=fajr", std::nullopt},
        LinkCase{"//adhan?prayer=fajr", std::nullopt},
        LinkCase{"", std::nullopt}));

TEST(DeepLink, OnlyTheClocksOwnSchemeCountsAsOneOfItsLinks)
{
    // The scheme is matched without regard to case. A string that merely contains "sorvane:"
    // further on, such as a file path, does not count.
    EXPECT_TRUE(DeepLink::isClockLink(QStringLiteral("sorvane://adhan?prayer=fajr")));
    EXPECT_TRUE(DeepLink::isClockLink(QStringLiteral("Sorvane:open")));
    EXPECT_FALSE(DeepLink::isClockLink(QStringLiteral("other://adhan?prayer=fajr")));
    EXPECT_FALSE(DeepLink::isClockLink(QStringLiteral("--help")));
    EXPECT_FALSE(DeepLink::isClockLink(QStringLiteral("/home/user/sorvane:x")));
}

TEST_F(AppDelegateTest, AnAdhanLinkReopensAtOnceAndAsksForThePrayerWithoutForceAThirdOfASecondLater)
{
    // The window is reopened and activated at once, but the play request waits 300 ms: nothing
    // arrives at 299 ms and it arrives at 300 ms.
    delegate.openUrls({QUrl(QStringLiteral("sorvane://adhan?prayer=fajr"))});
    EXPECT_EQ(windows.reopens, 1);
    EXPECT_EQ(windows.activations, 1);
    EXPECT_TRUE(heard.requests.isEmpty());

    clock.advance(299ms);
    EXPECT_TRUE(heard.requests.isEmpty());
    clock.advance(1ms);
    ASSERT_EQ(heard.requests.size(), 1);
    EXPECT_EQ(heard.requests.first(), std::make_pair(QStringLiteral("fajr"), false));
}

TEST_F(AppDelegateTest, LinksDeliveredTogetherAskForOneAdhanTheNewest)
{
    // In one batch the newest link that asks for something wins. The Isha link loses to the later
    // asr link, which yields "asr" as its first `prayer` value, and the "open" link adds nothing.
    delegate.openUrls({QUrl(QStringLiteral("SORVANE://PlayAdhan/?prayer=Isha")),
                       QUrl(QStringLiteral("sorvane://adhan?x=1&prayer=asr&prayer=isha")),
                       QUrl(QStringLiteral("sorvane://open?prayer=fajr"))});
    EXPECT_EQ(windows.reopens, 1);
    clock.advance(300ms);
    const QList<std::pair<QString, bool>> expected{{QStringLiteral("asr"), false}};
    EXPECT_EQ(heard.requests, expected) << "the link without an adhan target does nothing";
}

// Ten batches 20 ms apart take 200 ms, and another 100 ms reaches 300 ms after the first link.
// Only one request is pending the whole time, and it is replaced each time, so exactly one fires
// and it carries the last link, "p9-15".
TEST_F(AppDelegateTest, AFloodOfLinksLeavesAtMostOneAdhanRequestWaiting)
{
    // As many links as one start may hand over, then more from later starts
    // while the request still waits: each names a prayer of its own, so no
    // once-a-day rule would hold them back.
    for (int start = 0; start < 10; ++start) {
        QList<QUrl> links;
        for (int i = 0; i < 16; ++i)
            links.append(QUrl(QStringLiteral("sorvane://adhan?prayer=p%1-%2").arg(start).arg(i)));
        delegate.openUrls(links);
        clock.advance(20ms);
    }
    EXPECT_EQ(windows.reopens, 1);
    EXPECT_EQ(windows.activations, 1);
    EXPECT_TRUE(heard.requests.isEmpty());
    clock.advance(100ms);
    const QList<std::pair<QString, bool>> newest{{QStringLiteral("p9-15"), false}};
    EXPECT_EQ(heard.requests, newest) << "one request, 300 ms after the first link";
    clock.advance(1s);
    EXPECT_EQ(heard.requests, newest);

    // Once asked, a later link waits anew.
    delegate.openUrls({QUrl(QStringLiteral("sorvane://adhan?prayer=fajr"))});
    EXPECT_EQ(windows.reopens, 2);
    clock.advance(300ms);
    ASSERT_EQ(heard.requests.size(), 2);
    EXPECT_EQ(heard.requests.last(), std::make_pair(QStringLiteral("fajr"), false));
}

TEST_F(AppDelegateTest, ALinkThatAsksForNothingNeitherReopensNorActivates)
{
    // None of these links carries a usable prayer, so none of them touches the windows or posts
    // anything.
    delegate.openUrls({QUrl(QStringLiteral("sorvane://adhan")),
                       QUrl(QStringLiteral("sorvane://adhan?prayer=")),
                       QUrl(QStringLiteral("other://adhan?prayer=fajr"))});
    clock.advance(1s);
    EXPECT_EQ(windows.reopens, 0);
    EXPECT_EQ(windows.activations, 0);
    EXPECT_TRUE(heard.requests.isEmpty());
}

TEST_F(AppDelegateTest, ReopeningWithAWindowOnScreenDoesNothingMore)
{
    // With a window already on screen, reopening leaves the logo pick and the windows as they are.
    windows.visible = true;
    ClockViewModel::shared().setLogoSessionPicked(true);
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(true));
    EXPECT_EQ(windows.reopens, 0);
    EXPECT_EQ(windows.activations, 0);
    EXPECT_EQ(heard.openFresh, 0);
    EXPECT_TRUE(ClockViewModel::shared().logoSessionPicked());
}

TEST_F(AppDelegateTest, ReopeningWithoutAWindowBringsItBackForAFreshLogoAndReload)
{
    // Without a window, reopening brings the window back, activates it, posts an open-fresh event
    // and clears the logo pick.
    ClockViewModel::shared().setLogoSessionPicked(true);
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(false));
    EXPECT_EQ(windows.reopens, 1);
    EXPECT_EQ(windows.activations, 1);
    EXPECT_EQ(heard.openFresh, 1);
    EXPECT_FALSE(ClockViewModel::shared().logoSessionPicked());
}

TEST_F(AppDelegateTest, TheDesktopsOpenRaisesAVisibleWindowAndReopensAClosedOne)
{
    windows.visible = true;
    // A visible window is only raised. A closed one is reopened and also posts an open-fresh
    // event.
    delegate.reopenFromDesktop();
    EXPECT_EQ(windows.activations, 1);
    EXPECT_EQ(windows.reopens, 0);
    EXPECT_EQ(heard.openFresh, 0);

    windows.visible = false;
    delegate.reopenFromDesktop();
    EXPECT_EQ(windows.reopens, 1);
    EXPECT_EQ(heard.openFresh, 1);
}

TEST_F(AppDelegateTest, LaunchStartsTheAlarmAndMarksTheLogoUnpickedAndQuitEndsTheAlarm)
{
    ClockViewModel::shared().setLogoSessionPicked(true);
    // Launching gives the shared alarm service a timer, activates the window and clears the logo
    // pick. Terminating removes the timer again.
    delegate.applicationDidFinishLaunching();
    EXPECT_NE(MacPrayerAlarmService::shared().timer(), nullptr);
    EXPECT_EQ(windows.activations, 1);
    EXPECT_FALSE(ClockViewModel::shared().logoSessionPicked());

    delegate.applicationWillTerminate();
    EXPECT_EQ(MacPrayerAlarmService::shared().timer(), nullptr);
}
