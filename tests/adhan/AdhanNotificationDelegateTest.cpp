/*
 * Drives the shared notification delegate with a virtual clock, fake sound output, fake app
 * windows, and a recorder of the events it posts. willPresent posts a play request for a
 * notification whose prayer is text, and it drops the sound option only when the adhan is already
 * ringing once the request has been answered. didReceive brings the window forward at once and
 * posts a full-play request only after playDelay. TearDown stops the shared player and advances
 * the clock an hour past any pending delay.
 */
#include "adhan/AdhanNotificationDelegate.h"
#include "adhan/AdhanPlayer.h"
#include "adhan/NotificationScheduler.h"
#include "support/FakeAppWindows.h"
#include "support/FakeSound.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"

#include "PrayerEvents.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The prayer key is inserted only for a valid variant, so QVariant() gives a notification with no
// prayer at all; playFull is always true.
DeliveredNotification prayerNotification(const QVariant &prayer)
{
    DeliveredNotification n;
    n.request.identifier = u"adhan.fajr.20260314"_s;
    n.request.content.categoryIdentifier = NotificationScheduler::categoryIdentifier;
    if (prayer.isValid())
        n.request.content.userInfo.insert(u"prayer"_s, prayer);
    n.request.content.userInfo.insert(u"playFull"_s, true);
    return n;
}

class AdhanNotificationDelegateTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        AdhanPlayer::shared().stop();
        clock.advance(1h);
    }

    TempHome home;
    VirtualClock clock;
    FakeSpeaker speaker;
    FakeAudioFilePlayers recordings;
    FakeAppWindows windows;
    PostedEvents posted;
    AdhanNotificationDelegate &delegate = AdhanNotificationDelegate::shared();
};

} // namespace

TEST_F(AdhanNotificationDelegateTest, APrayerDueNowStartsTheAdhanAndIsShownSilentlyWhileItRings)
{
    // Nobody answers the request (no day loaded): the notification keeps its sound.
    PresentationOptions options = delegate.willPresent(prayerNotification(u"asr"_s));
    // The request posted here carries false even though the notification's own playFull is true.
    EXPECT_EQ(posted.playRequests(), QStringList{u"asr false"_s});
    EXPECT_TRUE(options.banner && options.list && options.sound);

    // The clock answers it at once and rings: no second sound over the adhan.
    const auto connection = QObject::connect(
        &AppEvents::shared(), &AppEvents::posted, [](const QString &name, const QVariantMap &) {
            if (name == AppEvents::playPrayer)
                AdhanPlayer::shared().play(u"regular"_s, u"Adhan"_s, u"Allahu akbar"_s, u"Asr"_s,
                                           {}, {}, 0, false, {}, {}, {});
        });
    options = delegate.willPresent(prayerNotification(u"asr"_s));
    // Disconnecting keeps the listener from ringing during later tests.
    QObject::disconnect(connection);
    EXPECT_TRUE(AdhanPlayer::shared().ringing());
    EXPECT_TRUE(options.banner && options.list);
    EXPECT_FALSE(options.sound);
}

TEST_F(AdhanNotificationDelegateTest, ANotificationWithoutATextPrayerIsShownAsItIs)
{
    // A missing, integer, or boolean prayer posts nothing and keeps banner, list, and sound.
    for (const QVariant &prayer : {QVariant(), QVariant(5), QVariant(true)}) {
        const PresentationOptions options = delegate.willPresent(prayerNotification(prayer));
        EXPECT_TRUE(options.banner && options.list && options.sound);
    }
    EXPECT_TRUE(posted.all().isEmpty());
    // Any text counts, also an empty one.
    delegate.willPresent(prayerNotification(u""_s));
    EXPECT_EQ(posted.playRequests(), QStringList{u" false"_s});
}

TEST_F(AdhanNotificationDelegateTest, AnAnswerOpensTheWindowAndPlaysTheFullAdhanAMomentLater)
{
    struct Case {
        QString action;
        QVariant prayer;
        bool plays;
    };
    // Only the default, PLAY_FULL_ADHAN, and OPEN_APP actions with a non-empty text prayer play;
    // those cases also reopen and activate the window exactly once.
    const Case cases[] = {
        {NotificationResponse::defaultActionIdentifier, u"fajr"_s, true},
        {u"PLAY_FULL_ADHAN"_s, u"isha"_s, true},
        {u"OPEN_APP"_s, u"maghrib"_s, true},
        {NotificationResponse::dismissActionIdentifier, u"fajr"_s, false},
        {u"SOMETHING_ELSE"_s, u"fajr"_s, false},
        {u"PLAY_FULL_ADHAN"_s, QVariant(), false},
        {u"PLAY_FULL_ADHAN"_s, u""_s, false},
        {u"PLAY_FULL_ADHAN"_s, QVariant(3), false},
    };
    for (const Case &c : cases) {
        posted.clear();
        windows.reopens = 0;
        windows.activations = 0;
        delegate.didReceive({prayerNotification(c.prayer), c.action});
        EXPECT_EQ(windows.reopens, c.plays ? 1 : 0) << c.action.toStdString();
        EXPECT_EQ(windows.activations, c.plays ? 1 : 0) << c.action.toStdString();
        EXPECT_TRUE(posted.all().isEmpty()) << "not before the window is there";

        // One millisecond before playDelay nothing has been posted; the last millisecond posts
        // "<prayer> true".
        clock.advance(AdhanNotificationDelegate::playDelay - 1ms);
        EXPECT_TRUE(posted.all().isEmpty());
        clock.advance(1ms);
        EXPECT_EQ(posted.playRequests(),
                  c.plays ? QStringList{c.prayer.toString() + u" true"_s} : QStringList())
            << c.action.toStdString();
    }

    // Without a window shown yet, the application still comes forward and
    // the adhan is still asked for.
    AppWindows::reopenHandler = nullptr;
    posted.clear();
    delegate.didReceive({prayerNotification(u"asr"_s), u"OPEN_APP"_s});
    clock.advance(AdhanNotificationDelegate::playDelay);
    EXPECT_EQ(posted.playRequests(), QStringList{u"asr true"_s});
}

TEST_F(AdhanNotificationDelegateTest, TheSettingsRequestIsPassedOn)
{
    // Exactly one event is posted, and its name is the one checked below.
    delegate.openSettingsFor();
    ASSERT_EQ(posted.all().size(), 1);
    EXPECT_EQ(posted.all().constFirst().name, u"HalvoroOpenNotificationSettings"_s);
}
