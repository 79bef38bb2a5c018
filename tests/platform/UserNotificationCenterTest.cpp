/*
 * Exercises the user notification center through a test rig made of a fake desktop notification
 * service and a virtual clock. Each test adds requests, runs the clock in steps, and then checks
 * three things: what the delegate was asked, what the fake service showed, and what remains
 * pending or delivered. Schedules reach a store file through the shared file writer, and restart()
 * rebuilds the center from that file. Tests that read the file or restart therefore first let
 * events run and wait for the writer to go idle.
 */
#include "platform/FileWriter.h"
#include "platform/SaveNotice.h"
#include "platform/UserNotificationCenter.h"
#include "support/FakeDesktopNotifications.h"
#include "support/FullDisk.h"
#include "support/ScopedEnvironment.h"
#include "support/SlowDisk.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Fixed starting instant of the virtual clock; every request below is timed as an offset from it.
const QDateTime start(QDate(2026, 3, 14), QTime(10, 0), Qt::UTC);

// Builds a time-sensitive request in the category that playCategory defines, so presentation finds
// that category's actions. userInfo mixes a string with a bool so that typed values can be checked
// after a round trip.
NotificationRequest request(const QString &identifier, const QDateTime &at)
{
    NotificationRequest r;
    r.identifier = identifier;
    r.content.title = u"Asr"_s;
    r.content.body = u"Time for Asr"_s;
    r.content.sound = NotificationSound::defaultSound();
    r.content.userInfo = {{u"prayer"_s, u"asr"_s}, {u"playFull"_s, true}};
    r.content.categoryIdentifier = u"ADHAN_PLAY_FULL"_s;
    r.content.interruptionLevel = InterruptionLevel::TimeSensitive;
    r.trigger = NotificationTrigger::at(at);
    return r;
}

// customDismiss decides whether a user closing the notification reaches the delegate as a
// "dismiss" response.
NotificationCategory playCategory(bool customDismiss)
{
    return {u"ADHAN_PLAY_FULL"_s,
            {{u"PLAY_FULL_ADHAN"_s, u"Play Full Adhan"_s, true},
             {u"OPEN_APP"_s, u"Open Sorvane"_s, true}},
            customDismiss};
}

// Remembers what the center asked of its delegate.
class RecordingDelegate final : public UserNotificationCenterDelegate
{
public:
    // Records the identifier and returns whatever options the test set, so a test can switch off
    // banner, list or sound.
    PresentationOptions willPresent(const DeliveredNotification &notification) override
    {
        presented.append(notification.request.identifier);
        return options;
    }
    // Joins identifier and action with a space, as in "ours PLAY_FULL_ADHAN", so one string
    // comparison checks both.
    void didReceive(const NotificationResponse &response) override
    {
        responses.append(response.notification.request.identifier + u' '
                         + response.actionIdentifier);
    }

    PresentationOptions options;
    QStringList presented;
    QStringList responses;
};

// Lets the wakes due in `duration` happen one step at a time, as a running
// clock would.
void run(VirtualClock &clock, std::chrono::milliseconds duration,
         std::chrono::milliseconds step = 1s)
{
    // Steps are whole except the last: 10s in 3s steps advances 3, 3, 3, then 1. Each wake
    // therefore fires at its own instant, and none is jumped past in one big advance.
    for (auto done = 0ms; done < duration; done += step)
        clock.advance(std::min(step, duration - done));
    // Runs the events the wakes posted before the test inspects any result.
    QCoreApplication::processEvents();
}

// Collects the summaries, that is the titles, rather than identifiers, in the order the service
// showed them.
QStringList shownIds(const FakeDesktopNotifications &desktop)
{
    QStringList summaries;
    for (const auto &shown : desktop.shown())
        summaries.append(shown.notification.summary);
    return summaries;
}

class UserNotificationCenterTest : public ::testing::Test
{
protected:
    // Every test begins with the custom-dismiss category and the recording delegate already
    // installed.
    UserNotificationCenterTest()
    {
        rig.center().setNotificationCategories({playCategory(true)});
        rig.center().setDelegate(&delegate);
    }

    QStringList presented() const { return delegate.presented; }

    // Members are built in declaration order, so the temporary home and the virtual clock exist
    // before the rig is constructed.
    TempHome home;
    VirtualClock clock{start};
    TestNotificationCenter rig;
    RecordingDelegate delegate;
};

} // namespace

TEST(NotificationTrigger, NamesTheInstantOnItsClockAndNoneForATimeTheDeviceSkips)
{
    // Sets the device zone for this scope; triggers with no offset are read in it.
    const DeviceZone berlin("Europe/Berlin");
    struct Case {
        const char *what;
        NotificationTrigger trigger;
        std::optional<QDateTime> expected;
    };
    const QDate springDay(2026, 3, 29);
    // Worked cases: 12:15 at +05:45 is 06:30 UTC, and 01:00 at -05:00 is 06:00 UTC. With no offset
    // the device zone decides: on springDay, 01:30 is still +01:00 and 03:30 is already +02:00.
    // 02:30 lies in the skipped hour and has no instant. An invalid date has no fire date even
    // with an offset.
    const Case cases[] = {
        {"Kathmandu, UTC+05:45",
         {QDate(2026, 3, 14), QTime(12, 15), 5 * 3600 + 45 * 60},
         QDateTime(QDate(2026, 3, 14), QTime(6, 30), Qt::UTC)},
        {"west of UTC, the day before in UTC",
         {QDate(2026, 3, 14), QTime(1, 0), -5 * 3600},
         QDateTime(QDate(2026, 3, 14), QTime(6, 0), Qt::UTC)},
        {"device zone in winter",
         {springDay, QTime(1, 30), std::nullopt},
         QDateTime(springDay, QTime(0, 30), Qt::UTC)},
        {"device zone in summer",
         {springDay, QTime(3, 30), std::nullopt},
         QDateTime(springDay, QTime(1, 30), Qt::UTC)},
        {"device zone skips 02:30", {springDay, QTime(2, 30), std::nullopt}, std::nullopt},
        {"no date", {QDate(), QTime(2, 30), 0}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.trigger.fireDate(), c.expected) << c.what;
}

TEST_F(UserNotificationCenterTest, DeliversEachRequestAtItsInstantInOrder)
{
    // The requests are added out of order; delivery follows each request's instant, not the order
    // of adding.
    rig.center().add(request(u"later"_s, start.addSecs(40)));
    rig.center().add(request(u"sooner"_s, start.addSecs(10)));

    // 9s stops one second short of "sooner". The next second delivers it, and "later" needs 40s in
    // all.
    run(clock, 9s);
    EXPECT_TRUE(presented().isEmpty());
    run(clock, 1s);
    EXPECT_EQ(presented(), QStringList{u"sooner"_s});
    run(clock, 29s);
    EXPECT_EQ(presented(), QStringList{u"sooner"_s});
    run(clock, 1s);
    EXPECT_EQ(presented(), (QStringList{u"sooner"_s, u"later"_s}));
    EXPECT_EQ(rig.desktop().shown().size(), 2);
    // Delivered requests leave the pending list.
    EXPECT_TRUE(rig.center().pendingNotificationRequests().isEmpty());
}

TEST_F(UserNotificationCenterTest, ASameIdentifierReplacesThePendingRequest)
{
    rig.center().add(request(u"adhan.asr.20260314"_s, start.addSecs(60)));
    NotificationRequest moved = request(u"adhan.asr.20260314"_s, start.addSecs(120));
    moved.content.title = u"Moved"_s;
    // This request has the same identifier, so it replaces the first one; only "Moved" is shown,
    // at 120s.
    rig.center().add(moved);
    // An empty identifier is refused and adds nothing.
    EXPECT_FALSE(rig.center().add(request(QString(), start.addSecs(60))));

    run(clock, 130s);
    EXPECT_EQ(shownIds(rig.desktop()), QStringList{u"Moved"_s});
}

// A timer does not count the time the computer sleeps: the wake-up must come
// from re-reading the wall clock, never from one long wait.
TEST_F(UserNotificationCenterTest, ARequestDueDuringSleepIsShownSoonAfterWakingIfStillFresh)
{
    // Keeps two timelines: m_now is wall time, and m_awake counts only the time the machine ran.
    // callAfter timers fall due on m_awake, so a suspension delays them without moving wall time
    // back.
    class SleepyClock final : public Clock
    {
    public:
        QDateTime now() const override { return m_now; }
        // Returns at once, so coroutine waits never block the test.
        QCoro::Task<> sleep(std::chrono::milliseconds) override { co_return; }
        void callAfter(std::chrono::milliseconds duration, QObject *context,
                       std::function<void()> action) override
        {
            m_calls.append({m_awake + duration.count(), context, std::move(action)});
        }
        // The machine runs: wall time and timers both move.
        void run(std::chrono::milliseconds duration)
        {
            for (auto done = 0ms; done < duration; done += 1s) {
                m_now = m_now.addSecs(1);
                m_awake += 1000;
                QList<Call> due;
                // Due calls are taken out of the list first and run afterwards, so an action that
                // schedules a new call cannot change the list while it is being walked.
                for (auto it = m_calls.begin(); it != m_calls.end();) {
                    if (it->due > m_awake) {
                        ++it;
                    } else {
                        due.append(std::move(*it));
                        it = m_calls.erase(it);
                    }
                }
                for (Call &call : due) {
                    // A call whose context object has been destroyed is dropped without running.
                    if (call.context)
                        call.action();
                }
            }
        }
        // The machine sleeps: only the wall clock moves.
        void suspend(std::chrono::milliseconds duration)
        {
            m_now = m_now.addMSecs(duration.count());
        }

    private:
        struct Call {
            qint64 due;
            QPointer<QObject> context;
            std::function<void()> action;
        };
        QDateTime m_now = start;
        qint64 m_awake = 0;
        QList<Call> m_calls;
    };

    SleepyClock sleepy;
    // The center built next takes its times and timers from this clock.
    Clock::setShared(&sleepy);
    TestNotificationCenter local;
    local.center().add(request(u"fresh"_s, start.addSecs(3600)));
    local.center().add(request(u"stale"_s, start.addSecs(1800)));

    // Trace: 20 minutes of running reach 10:20 wall time and 1200000 ms awake. The suspension
    // moves wall time to 11:03 while awake time stands still, so pending timers only fall due once
    // running resumes.
    sleepy.run(20min);
    sleepy.suspend(43min); // wakes 3 minutes past "fresh", 33 past "stale"
    sleepy.run(UserNotificationCenter::longestWait);
    // Restores the fixture's virtual clock as the shared one before the local center goes out of
    // scope.
    Clock::setShared(&clock);

    // "fresh", 3 minutes late, is shown; "stale", 33 minutes late, is dropped rather than kept
    // pending.
    EXPECT_EQ(shownIds(local.desktop()).size(), 1);
    EXPECT_TRUE(local.center().pendingNotificationRequests().isEmpty());
    ASSERT_EQ(local.center().deliveredNotifications().size(), 1);
    EXPECT_EQ(local.center().deliveredNotifications().constFirst().request.identifier, u"fresh"_s);
}

TEST_F(UserNotificationCenterTest, ARestartDeliversWhatWasPendingOnDiskAndDropsWhatIsHoursLate)
{
    rig.center().add(request(u"due in an hour"_s, start.addSecs(3600)));
    rig.center().add(request(u"due in five hours"_s, start.addSecs(5 * 3600)));
    rig.center().add(request(u"due in three hours"_s, start.addSecs(3 * 3600)));
    // Running events hands the schedule to the file writer, and waiting for idle makes sure the
    // file exists before the restart.
    QCoreApplication::processEvents();
    ASSERT_TRUE(FileWriter::shared().waitUntilIdle());
    ASSERT_TRUE(QFile::exists(rig.storePath()));

    rig.restart();
    ASSERT_EQ(rig.center().pendingNotificationRequests().size(), 3);
    // 15s steps reach the one-hour request; the other two stay pending.
    run(clock, 3600s, 15s);
    EXPECT_EQ(presented(), QStringList{u"due in an hour"_s});

    // Off from now on; started again two hours after the three-hour one's
    // instant, which is the five-hour one's.
    rig.stop();
    clock.set(start.addSecs(5 * 3600));
    // On start, the three-hour request is two hours late and is dropped, while the five-hour one
    // is due now and is shown within a second.
    rig.start();
    run(clock, 1s);
    EXPECT_EQ(presented(), (QStringList{u"due in an hour"_s, u"due in five hours"_s}));
    EXPECT_TRUE(rig.center().pendingNotificationRequests().isEmpty());
}

TEST_F(UserNotificationCenterTest, AScheduleSavedWhileTheDiskIsSlowHoldsNothingUpAndIsReadAsSaved)
{
    {
        SlowDisk disk;
        rig.center().add(request(u"due in an hour"_s, start.addSecs(3600)));
        // The schedule is saved once control is back in the event loop.
        QCoreApplication::processEvents();
        ASSERT_TRUE(disk.waitUntilHeld()) << "the interface thread itself waited for the disk";
        rig.center().add(request(u"due in two hours"_s, start.addSecs(7200)));
        QCoreApplication::processEvents();
        // The second save is queued behind the held one, and nothing was synced on the calling
        // thread.
        EXPECT_FALSE(disk.syncedOnCaller());
        EXPECT_FALSE(QFile::exists(rig.storePath())) << "nothing has reached the disk yet";

        // A center opened meanwhile reads the schedule on its way, not the disk.
        const UserNotificationCenter opened(&rig.desktop(), rig.storePath());
        EXPECT_EQ(opened.pendingNotificationRequests().size(), 2);

        disk.release();
        ASSERT_TRUE(FileWriter::shared().waitUntilIdle());
        EXPECT_EQ(disk.syncs(), 2) << "the held schedule, then the newest one";
    }
    // Once the slow disk is gone, a restart reads the newest schedule back from the file.
    rig.restart();
    EXPECT_EQ(rig.center().pendingNotificationRequests().size(), 2);
}

TEST_F(UserNotificationCenterTest, TheStoreKeepsTheWholeRequestAcrossARestart)
{
    NotificationRequest full = request(u"adhan.fajr.20260315"_s, start.addSecs(600));
    full.content.sound = NotificationSound::named(u"adhan_fajr.wav"_s);
    full.content.threadIdentifier = u"prayer-adhan"_s;
    full.content.relevanceScore = 1.0;
    full.content.userInfo.insert(u"fireHM"_s, u"05:07"_s);
    // With a +3 hour offset, 05:07 there is 02:07 UTC. fireDate is compared instead of the
    // individual fields.
    full.trigger = {QDate(2026, 3, 15), QTime(5, 7), 3 * 3600};
    rig.center().add(full);
    NotificationRequest local = request(u"device zone"_s, start);
    // No sound and a device-zone trigger check that absent values come back absent rather than
    // filled with defaults.
    local.content.sound.reset();
    local.trigger = {QDate(2026, 3, 15), QTime(6, 0), std::nullopt};
    rig.center().add(local);

    rig.restart();
    const QList<NotificationRequest> back = rig.center().pendingNotificationRequests();
    ASSERT_EQ(back.size(), 2);
    const NotificationRequest &a = back[0];
    EXPECT_EQ(a.identifier, full.identifier);
    EXPECT_EQ(a.content.title, full.content.title);
    EXPECT_EQ(a.content.body, full.content.body);
    EXPECT_EQ(a.content.sound, full.content.sound);
    EXPECT_EQ(a.content.userInfo, full.content.userInfo);
    // The store keeps true as a bool, not as a number or a string.
    EXPECT_EQ(a.content.userInfo.value(u"playFull"_s).typeId(), QMetaType::Bool);
    EXPECT_EQ(a.content.categoryIdentifier, full.content.categoryIdentifier);
    EXPECT_EQ(a.content.threadIdentifier, full.content.threadIdentifier);
    EXPECT_EQ(a.content.interruptionLevel, InterruptionLevel::TimeSensitive);
    EXPECT_EQ(a.content.relevanceScore, 1.0);
    EXPECT_EQ(a.trigger.fireDate(), full.trigger.fireDate());
    EXPECT_EQ(back[1].content.sound, std::nullopt);
    EXPECT_EQ(back[1].trigger.utcOffsetSeconds, std::nullopt);
}

TEST_F(UserNotificationCenterTest, AnUnreadableStoreStartsEmptyAndABrokenEntrySpoilsOnlyItself)
{
    rig.center().add(request(u"good"_s, start.addSecs(600)));
    rig.center().add(request(u"bad"_s, start.addSecs(700)));
    rig.restart();
    QFile file(rig.storePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // Swapping the quoted identifier for a number spoils that one entry while the document still
    // parses.
    text.replace("\"bad\"", "17");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();

    rig.restart();
    ASSERT_EQ(rig.center().pendingNotificationRequests().size(), 1);
    EXPECT_EQ(rig.center().pendingNotificationRequests().constFirst().identifier, u"good"_s);

    // Each of these spoils the whole file: truncated JSON, a top-level array instead of an object,
    // and stray bytes.
    for (const QByteArray &broken :
         {QByteArray("{\"requests\": [tru"), QByteArray("[1,2]"), QByteArray("\xff\xfe")}) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(broken);
        file.close();
        rig.restart();
        EXPECT_TRUE(rig.center().pendingNotificationRequests().isEmpty()) << broken.constData();
    }
}

TEST_F(UserNotificationCenterTest, AChangeOfTheDeviceZoneMovesARequestOnTheDeviceClock)
{
    const DeviceZone utc("UTC");
    NotificationRequest noon = request(u"noon"_s, start);
    // With no offset, noon is read in the current device zone. Under UTC that is 12:00 UTC, which
    // the first 30 minutes (to 10:30) do not reach.
    noon.trigger = {start.date(), QTime(12, 0), std::nullopt};
    rig.center().add(noon);
    run(clock, 30min, 15s);
    EXPECT_TRUE(presented().isEmpty());

    const DeviceZone eastward("Etc/GMT-1"); // UTC+1: noon there is 11:00 UTC
    // The request is not added again; the next 30 minutes reach 11:00 UTC, and it fires under the
    // new zone.
    run(clock, 30min, 15s);
    EXPECT_EQ(presented(), QStringList{u"noon"_s});
    EXPECT_EQ(rig.center().deliveredNotifications().constFirst().date.time(), QTime(11, 0));
}

TEST_F(UserNotificationCenterTest, TheNotificationCarriesItsActionsUrgencySoundAndEscapedBody)
{
    NotificationRequest r = request(u"a"_s, start.addSecs(5));
    // Markup characters must be escaped for a service that reads markup; the dash checks that
    // non-ASCII text passes through unchanged.
    r.content.body = u"Time for Asr \u2014 <b>Tom</b> & Jerry"_s;
    rig.center().add(r);
    run(clock, 5s);
    ASSERT_EQ(rig.desktop().shown().size(), 1);
    const DesktopNotification &n = rig.desktop().shown().constFirst().notification;
    EXPECT_EQ(n.summary, u"Asr"_s);
    EXPECT_EQ(n.body, u"Time for Asr \u2014 &lt;b&gt;Tom&lt;/b&gt; &amp; Jerry"_s);
    // Actions go out as id/label pairs: the default action first, then the category's actions in
    // order.
    EXPECT_EQ(n.actions, (QStringList{u"default"_s, u"Open"_s, u"PLAY_FULL_ADHAN"_s,
                                      u"Play Full Adhan"_s, u"OPEN_APP"_s, u"Open Sorvane"_s}));
    // TimeSensitive maps to urgency 2, sent as an unsigned byte, which is the type the desktop
    // notification spec gives urgency.
    EXPECT_EQ(n.hints.value(u"urgency"_s).typeId(), QMetaType::UChar);
    EXPECT_EQ(n.hints.value(u"urgency"_s).toInt(), 2);
    EXPECT_EQ(n.hints.value(u"sound-name"_s), u"message-new-instant"_s);
    EXPECT_FALSE(n.hints.contains(u"suppress-sound"_s));

    // A service that reads no markup shows the text as it is.
    rig.desktop().serviceCapabilities = {u"actions"_s, u"body"_s};
    r.identifier = u"b"_s;
    // The clock already stands at +5s, so running 5s reaches this +10s trigger.
    r.trigger = NotificationTrigger::at(start.addSecs(10));
    rig.center().add(r);
    run(clock, 5s);
    ASSERT_EQ(rig.desktop().shown().size(), 2);
    EXPECT_EQ(rig.desktop().shown().constLast().notification.body, r.content.body);
}

TEST_F(UserNotificationCenterTest, SoundFollowsTheRequestAndThePresentation)
{
    const QString soundFile = UserNotificationCenter::soundsFolder() + u"/adhan_fajr.wav"_s;
    QDir().mkpath(UserNotificationCenter::soundsFolder());
    // Creates an empty file so that the named sound exists inside the sounds folder.
    QFile(soundFile).open(QIODevice::WriteOnly);

    struct Case {
        const char *what;
        std::optional<NotificationSound> sound;
        bool presentWithSound;
        QString hint;
        QVariant value;
    };
    // Only a named file that exists inside the sounds folder becomes sound-file. Missing names and
    // names that climb out of the folder fall back to the default sound name. No sound, or a
    // presentation without sound, gives suppress-sound.
    const Case cases[] = {
        {"silent request", std::nullopt, true, u"suppress-sound"_s, true},
        {"shown without sound", NotificationSound::defaultSound(), false, u"suppress-sound"_s,
         true},
        {"default sound", NotificationSound::defaultSound(), true, u"sound-name"_s,
         u"message-new-instant"_s},
        {"our file", NotificationSound::named(u"adhan_fajr.wav"_s), true, u"sound-file"_s,
         soundFile},
        {"a file that is not there", NotificationSound::named(u"missing.wav"_s), true,
         u"sound-name"_s, u"message-new-instant"_s},
        {"a name that leaves the folder", NotificationSound::named(u"../adhan_fajr.wav"_s), true,
         u"sound-name"_s, u"message-new-instant"_s},
    };
    int n = 0;
    for (const Case &c : cases) {
        delegate.options.sound = c.presentWithSound;
        // Each case gets a new identifier due one second after the current clock, so it never
        // replaces the previous case's request.
        NotificationRequest r = request(QString::number(++n), clock.now().addSecs(1));
        r.content.sound = c.sound;
        rig.center().add(r);
        run(clock, 1s);
        ASSERT_EQ(rig.desktop().shown().size(), n) << c.what;
        const QVariantMap hints = rig.desktop().shown().constLast().notification.hints;
        EXPECT_EQ(hints.value(c.hint), c.value) << c.what;
        const int soundHints = int(hints.contains(u"suppress-sound"_s))
                               + int(hints.contains(u"sound-name"_s))
                               + int(hints.contains(u"sound-file"_s));
        // Every case sets exactly one of the three sound hints.
        EXPECT_EQ(soundHints, 1) << c.what;
    }
}

TEST_F(UserNotificationCenterTest, OnlyTheOfferedActionsOfNotificationsWeShowedAreAnswered)
{
    rig.center().add(request(u"ours"_s, start.addSecs(1)));
    run(clock, 1s);
    ASSERT_EQ(rig.desktop().shown().size(), 1);
    const quint32 id = rig.desktop().shown().constFirst().id;

    rig.desktop().invoke(id + 100, u"PLAY_FULL_ADHAN"_s); // someone else's notification
    rig.desktop().invoke(id, u"SOMETHING_ELSE"_s);        // never offered
    // Neither a foreign id nor an action that was never offered reaches the delegate.
    EXPECT_TRUE(delegate.responses.isEmpty());

    rig.desktop().invoke(id, u"PLAY_FULL_ADHAN"_s);
    EXPECT_EQ(delegate.responses, QStringList{u"ours PLAY_FULL_ADHAN"_s});
    // Answered: the service's close that follows is no dismissal, and a
    // second answer is not heard.
    rig.desktop().closeAs(id, 2);
    rig.desktop().invoke(id, u"OPEN_APP"_s);
    EXPECT_EQ(delegate.responses, QStringList{u"ours PLAY_FULL_ADHAN"_s});
    // An answered notification is removed from the delivered list.
    EXPECT_TRUE(rig.center().deliveredNotifications().isEmpty());
}

TEST_F(UserNotificationCenterTest, ADismissalIsToldOnlyWhenTheCategoryAsksAndOnlyForTheUser)
{
    for (const bool customDismiss : {true, false}) {
        rig.center().setNotificationCategories({playCategory(customDismiss)});
        for (const quint32 reason : {1u, 2u, 3u}) {
            delegate.responses.clear();
            rig.center().add(request(u"n"_s, clock.now().addSecs(1)));
            run(clock, 1s);
            rig.desktop().closeAs(rig.desktop().shown().constLast().id, reason);
            // Only reason 2, the user's own close, is reported, and only when the category asks
            // for custom dismissal; reasons 1 and 3 stay silent.
            const bool told = customDismiss && reason == 2;
            EXPECT_EQ(delegate.responses, told ? QStringList{u"n dismiss"_s} : QStringList())
                << customDismiss << " " << reason;
            // Every close removes the notification from the delivered list, whether or not the
            // delegate was told.
            EXPECT_TRUE(rig.center().deliveredNotifications().isEmpty());
        }
    }
}

TEST_F(UserNotificationCenterTest, RemovingShownNotificationsClosesThemEvenOnTheirWay)
{
    rig.center().add(request(u"adhan.asr.1"_s, start.addSecs(1)));
    run(clock, 1s);
    ASSERT_EQ(rig.desktop().shown().size(), 1);

    // The service holds back its reply, so the second notification has no service id yet when its
    // removal is asked for.
    rig.desktop().holdReplies = true;
    rig.center().add(request(u"adhan.isha.1"_s, start.addSecs(2)));
    run(clock, 1s);
    QStringList delivered;
    for (const auto &d : rig.center().deliveredNotifications())
        delivered.append(d.request.identifier);
    EXPECT_EQ(delivered, (QStringList{u"adhan.asr.1"_s, u"adhan.isha.1"_s}));

    rig.center().removeDeliveredNotifications(delivered);
    // Only id 1 can be closed at once; id 2 is closed as soon as its held reply arrives.
    EXPECT_EQ(rig.desktop().closed(), QList<quint32>{1});
    rig.desktop().release();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.desktop().closed(), (QList<quint32>{1, 2}));
    EXPECT_TRUE(rig.center().deliveredNotifications().isEmpty());
}

TEST_F(UserNotificationCenterTest, APresentationWithNeitherBannerNorListShowsNothing)
{
    delegate.options.banner = false;
    delegate.options.list = false;
    rig.center().add(request(u"quiet"_s, start.addSecs(1)));
    run(clock, 1s);
    // The delegate was asked, but with neither banner nor list the service is never called.
    EXPECT_EQ(presented(), QStringList{u"quiet"_s});
    EXPECT_TRUE(rig.desktop().shown().isEmpty());
}

TEST_F(UserNotificationCenterTest, PermissionIsAServiceThatAnswers)
{
    EXPECT_EQ(QCoro::waitFor(rig.center().authorizationStatus()),
              NotificationAuthorizationStatus::Authorized);
    EXPECT_TRUE(QCoro::waitFor(rig.center().requestAuthorization()));
    // A service that does not answer reads as NotDetermined, and a request for permission fails.
    rig.desktop().answers = false;
    EXPECT_EQ(QCoro::waitFor(rig.center().authorizationStatus()),
              NotificationAuthorizationStatus::NotDetermined);
    EXPECT_FALSE(QCoro::waitFor(rig.center().requestAuthorization()));

    // Without a service nothing is shown, and nothing is left behind.
    rig.center().add(request(u"unseen"_s, start.addSecs(1)));
    run(clock, 1s);
    EXPECT_TRUE(rig.desktop().shown().isEmpty());
    EXPECT_TRUE(rig.center().deliveredNotifications().isEmpty());
    // The due request is neither shown, kept as delivered, nor left pending.
    EXPECT_TRUE(rig.center().pendingNotificationRequests().isEmpty());
}

TEST_F(UserNotificationCenterTest, AScheduleThatCannotReachAFullDiskLeavesTheLastOneWholeAndSaysSo)
{
    for (int day = 1; day <= 7; ++day)
        rig.center().add(request(u"adhan.fajr.day%1"_s.arg(day), start.addDays(day)));
    QCoreApplication::processEvents();
    ASSERT_TRUE(FileWriter::shared().waitUntilIdle());
    QFile saved(rig.storePath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    {
        // FullDisk is given half the size of the saved week. While it lasts, the two-week schedule
        // fails to save, as the checks below show.
        const FullDisk disk(before.size() / 2);
        for (int day = 8; day <= 14; ++day)
            rig.center().add(request(u"adhan.fajr.day%1"_s.arg(day), start.addDays(day)));
        QCoreApplication::processEvents();
        ASSERT_TRUE(FileWriter::shared().waitUntilIdle());
    }
    // The writer's report reaches the notice on its own thread.
    QCoreApplication::sendPostedEvents(&SaveNotice::shared());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before) << "the week on disk stays whole";
    EXPECT_TRUE(SaveNotice::shared().text().startsWith(
        u"The prayer notification schedule could not be saved"_s));

    rig.restart();
    // The restart reads back the old week's seven requests, not the fourteen that were in memory.
    EXPECT_EQ(rig.center().pendingNotificationRequests().size(), 7);
}
