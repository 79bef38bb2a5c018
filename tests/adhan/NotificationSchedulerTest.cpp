/*
 * Checks the week of prayer notification requests that NotificationScheduler builds: identifiers,
 * texts taken from the bundle, sounds chosen by mode, and trigger instants on the place's clock
 * across fractional offsets and daylight saving. It also covers the 15-second cutoff and prayers
 * with no time. The rest drives the scheduler against a test notification center. Rebuilds and
 * cancels are queued and run whole and in order, touch only "adhan." requests, and refresh the
 * shared alarm service. The tests also check category registration, permission answers posted as
 * events, and play requests posted as events.
 */
#include "adhan/NotificationScheduler.h"
#include "adhan/AdhanNotificationDelegate.h"
#include "adhan/MacPrayerAlarmService.h"
#include "adhan/PrayerPlace.h"
#include "local/LocalPrayerTimes.h"
#include "support/Eventually.h"
#include "support/FakeAppWindows.h"
#include "support/FakeDesktopNotifications.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"

#include "PrayerEvents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Keeps the order of the requests, so comparing the lists also checks the ordering.
QStringList identifiers(const QList<NotificationRequest> &requests)
{
    QStringList ids;
    for (const NotificationRequest &r : requests)
        ids.append(r.identifier);
    return ids;
}

// The UTC instant of an "HH:mm" text on a day, `offsetSeconds` east of UTC.
QDateTime wallTime(const QDate &day, const QString &text, qint32 offsetSeconds)
{
    // The text is read as wall time east of UTC and shifted back. "05:00" at 10800 s is 02:00 UTC,
    // and addSecs moves the date back when the shift crosses midnight.
    return QDateTime(day, *PlaceClock::prayerTime(text), Qt::UTC).addSecs(-offsetSeconds);
}

class NotificationSchedulerTest : public ::testing::Test
{
protected:
    TempHome home;
    VirtualClock clock{afterMidnight};
    TestNotificationCenter rig;
    FakeAppWindows windows;
    PostedEvents posted;
};

} // namespace

TEST_F(NotificationSchedulerTest, AWeekHasOneRequestForEachPrayerAndDayReadyToPlayTheAdhan)
{
    const QList<NotificationRequest> week
        = NotificationScheduler::prayerRequests(makkah, u"beep"_s, u"angle"_s, afterMidnight);
    // Seven days of five prayers make 35 requests, ordered by day and then by prayer.
    ASSERT_EQ(week.size(), 35);
    QStringList expected;
    // Days 14 to 20 are all two digits, so the pattern yields ids such as adhan.fajr.20260314.
    for (int day = 14; day <= 20; ++day) {
        for (const char *prayer : {"fajr", "dhuhr", "asr", "maghrib", "isha"})
            expected.append(u"adhan.%1.202603%2"_s.arg(QLatin1StringView(prayer)).arg(day));
    }
    EXPECT_EQ(identifiers(week), expected);

    const NotificationRequest &fajr = week[0];
    EXPECT_EQ(fajr.content.title, u"Fajr Adhan"_s);
    EXPECT_EQ(fajr.content.body, u"Time for Fajr \u2014 Makkah"_s);
    // week[3] is maghrib: prayers other than fajr share the plain "Adhan" title.
    EXPECT_EQ(week[3].content.title, u"Adhan"_s);
    EXPECT_EQ(week[3].content.body, u"Time for Maghrib \u2014 Makkah"_s);
    EXPECT_EQ(fajr.content.categoryIdentifier, u"ADHAN_PLAY_FULL"_s);
    EXPECT_EQ(fajr.content.threadIdentifier, u"prayer-adhan"_s);
    EXPECT_EQ(fajr.content.interruptionLevel, InterruptionLevel::TimeSensitive);
    EXPECT_EQ(fajr.content.relevanceScore, 1.0);
    EXPECT_EQ(fajr.content.sound, NotificationSound::defaultSound());

    const QMap<QString, QString> times
        = LocalPrayerTimes::times(afterMidnight, 21.4225, 39.8262, 3, u"MWL"_s, 1, u"angle"_s, 0);
    // The payload names the prayer and its kind (fajr or regular), asks for the full adhan, and
    // carries the place's "HH:mm" and yyyyMMdd day.
    const QVariantMap info{{u"prayer"_s, u"fajr"_s},
                           {u"kind"_s, u"fajr"_s},
                           {u"playFull"_s, true},
                           {u"fireHM"_s, times.value(u"fajr"_s)},
                           {u"dayKey"_s, u"20260314"_s}};
    EXPECT_EQ(fajr.content.userInfo, info);
    EXPECT_EQ(week[1].content.userInfo.value(u"kind"_s), u"regular"_s);
    EXPECT_EQ(fajr.trigger.utcOffsetSeconds, 3 * 3600);
    // 10800 s is Makkah's three hours east of UTC.
    EXPECT_EQ(fajr.trigger.fireDate(), wallTime(QDate(2026, 3, 14), times.value(u"fajr"_s), 10800));

    // Off mode yields an empty week.
    EXPECT_TRUE(NotificationScheduler::prayerRequests(makkah, u"off"_s, u"angle"_s, afterMidnight)
                    .isEmpty());
}

TEST_F(NotificationSchedulerTest, TitlesAndBodiesComeFromTheBundle)
{
    ClockBundle bundle = makkah;
    AdhanBundle adhan;
    adhan.fajr.title = u"أذان الفجر"_s;
    adhan.regular.title = u"الأذان"_s;
    bundle.adhan = adhan;
    // The bundle has labels only for the lead-in and for asr, so dhuhr must fall back.
    bundle.labels = {{u"adhan_for"_s, u"حان وقت"_s}, {u"asr"_s, u"العصر"_s}};

    struct Case {
        const char *what;
        std::optional<QString> city;
        QString asrBody;
    };
    // A non-empty city follows an em dash. An empty or absent city leaves the body as label and
    // prayer only. Markup characters stay literal in the request.
    const Case cases[] = {
        {"a city", u"مكة"_s, u"حان وقت العصر \u2014 مكة"_s},
        {"an empty city", u""_s, u"حان وقت العصر"_s},
        {"no city", std::nullopt, u"حان وقت العصر"_s},
        {"a city with markup characters, kept as text", u"<Tom & Jerry>"_s,
         u"حان وقت العصر \u2014 <Tom & Jerry>"_s},
    };
    for (const Case &c : cases) {
        bundle.location.city = c.city;
        const auto week
            = NotificationScheduler::prayerRequests(bundle, u"adhan"_s, u"angle"_s, afterMidnight);
        ASSERT_EQ(week.size(), 35) << c.what;
        EXPECT_EQ(week[0].content.title, u"أذان الفجر"_s) << c.what;
        // Index 2 is asr, which carries the regular title.
        EXPECT_EQ(week[2].content.title, u"الأذان"_s) << c.what;
        EXPECT_EQ(week[2].content.body, c.asrBody) << c.what;
        // A label the bundle lacks comes from the English table.
        EXPECT_TRUE(week[1].content.body.startsWith(u"حان وقت Dhuhr"_s)) << c.what;
    }
}

TEST_F(NotificationSchedulerTest, TheNotifyModeChoosesTheSound)
{
    struct Case {
        QString mode;
        std::optional<NotificationSound> sound;
    };
    // No notification recording is built in: the adhan mode's notifications
    // are silent (the clock plays the adhan itself).
    const Case cases[] = {{u"adhan"_s, std::nullopt},
                          {u"beep"_s, NotificationSound::defaultSound()},
                          {u"silent"_s, std::nullopt}};
    for (const Case &c : cases) {
        const auto week
            = NotificationScheduler::prayerRequests(makkah, c.mode, u"angle"_s, afterMidnight);
        ASSERT_EQ(week.size(), 35);
        for (const NotificationRequest &r : week)
            EXPECT_EQ(r.content.sound, c.sound) << c.mode.toStdString();
    }
}

TEST_F(NotificationSchedulerTest, ABuiltInNotificationRecordingIsCopiedWhereTheDesktopReadsIt)
{
    QTemporaryDir resources;
    const QByteArray wav(4000, 'w');
    QFile fajr(resources.filePath(u"adhan_fajr.wav"_s));
    ASSERT_TRUE(fajr.open(QIODevice::WriteOnly));
    fajr.write(wav);
    fajr.close();
    QFile regular(resources.filePath(u"adhan_regular.oga"_s));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.write("vorbis");
    regular.close();

    // The flag picks the fajr or the regular file. The sound is named by file name, and the file
    // is copied into the center's sounds folder.
    EXPECT_EQ(NotificationScheduler::customAdhanSound(true, resources.path()),
              NotificationSound::named(u"adhan_fajr.wav"_s));
    EXPECT_EQ(NotificationScheduler::customAdhanSound(false, resources.path()),
              NotificationSound::named(u"adhan_regular.oga"_s));
    QFile copy(UserNotificationCenter::soundsFolder() + u"/adhan_fajr.wav"_s);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), wav);

    // A folder without the recordings yields no sound.
    EXPECT_EQ(NotificationScheduler::customAdhanSound(true, home.path()), std::nullopt);
}

TEST_F(NotificationSchedulerTest, NothingWithinFifteenSecondsOfNow)
{
    const QMap<QString, QString> times
        = LocalPrayerTimes::times(afterMidnight, 21.4225, 39.8262, 3, u"MWL"_s, 1, u"angle"_s, 0);
    const QDateTime fajr = wallTime(QDate(2026, 3, 14), times.value(u"fajr"_s), 10800);
    struct Case {
        int secondsBefore;
        bool today;
    };
    // Fajr 10 or 15 s away is dropped and 16 s away is kept. Dropping today's fajr leaves 34
    // requests, while tomorrow's fajr is always there.
    for (const Case c : {Case{10, false}, Case{15, false}, Case{16, true}}) {
        const QDateTime now = fajr.addSecs(-c.secondsBefore);
        const auto week
            = NotificationScheduler::prayerRequests(makkah, u"adhan"_s, u"angle"_s, now);
        const QStringList ids = identifiers(week);
        EXPECT_EQ(ids.contains(u"adhan.fajr.20260314"_s), c.today) << c.secondsBefore;
        EXPECT_TRUE(ids.contains(u"adhan.fajr.20260315"_s)) << c.secondsBefore;
        EXPECT_EQ(week.size(), c.today ? 35 : 34);
        for (const NotificationRequest &r : week)
            EXPECT_GT(*r.trigger.fireDate(), now.addSecs(15));
    }

    // Late in the day, today's past prayers are left out.
    const auto evening = NotificationScheduler::prayerRequests(
        makkah, u"adhan"_s, u"angle"_s, QDateTime(QDate(2026, 3, 14), QTime(17, 0), Qt::UTC));
    EXPECT_EQ(evening.size(), 30);
    EXPECT_EQ(evening[0].identifier, u"adhan.fajr.20260315"_s);
}

TEST_F(NotificationSchedulerTest, TriggersFallOnThePrayerMinuteAtUtcPlusFiveFortyFive)
{
    // 5.75 hours is 20700 s east of UTC.
    const ClockBundle kathmandu = bundleFor(27.7172, 85.324, 5.75, u"Kathmandu"_s);
    const auto week
        = NotificationScheduler::prayerRequests(kathmandu, u"adhan"_s, u"angle"_s, afterMidnight);
    ASSERT_EQ(week.size(), 35);
    for (const NotificationRequest &r : week) {
        EXPECT_EQ(r.trigger.utcOffsetSeconds, 20700);
        const QDateTime at = *r.trigger.fireDate();
        // Read back at the place's offset, each trigger must show its fireHM at second 0, on the
        // date of its dayKey.
        const QDateTime there = at.toOffsetFromUtc(20700);
        EXPECT_EQ(there.toString(u"HH:mm"_s), r.content.userInfo.value(u"fireHM"_s).toString());
        EXPECT_EQ(there.time().second(), 0);
        EXPECT_EQ(there.date().toString(u"yyyyMMdd"_s), r.content.userInfo.value(u"dayKey"_s));
        // The minutes of UTC+05:45 are 15 off the whole UTC hour's.
        EXPECT_EQ((at.time().minute() - there.time().minute() + 60) % 60, 15);
    }
    // Index 10 is the third day's fajr, 16 March, and its time is computed at noon UTC of that
    // day.
    const QDateTime day3(QDate(2026, 3, 16), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(week[10].content.userInfo.value(u"fireHM"_s),
              LocalPrayerTimes::times(day3, 27.7172, 85.324, 5.75, u"MWL"_s, 1, u"angle"_s, 0)
                  .value(u"fajr"_s));
}

TEST_F(NotificationSchedulerTest, AWeekAcrossTheDaylightSavingChangeKeepsThePlacesClock)
{
    // London: GMT until 29 March 2026 01:00 UTC, BST after.
    const ClockBundle london = bundleFor(51.5074, -0.1278, 0, u"London"_s, u"Europe/London"_s);
    const QDateTime wednesday(QDate(2026, 3, 25), QTime(0, 30), Qt::UTC);
    const auto week
        = NotificationScheduler::prayerRequests(london, u"adhan"_s, u"angle"_s, wednesday);
    ASSERT_EQ(week.size(), 35);
    for (const NotificationRequest &r : week) {
        const QDate day = r.trigger.date;
        // The expected offset follows the trigger's date: 0 before 29 March and 3600 from it.
        const qint32 offset = day >= QDate(2026, 3, 29) ? 3600 : 0;
        EXPECT_EQ(r.trigger.utcOffsetSeconds, offset) << r.identifier.toStdString();
        const QString text
            = LocalPrayerTimes::times(QDateTime(day, QTime(12, 0), Qt::UTC), 51.5074, -0.1278,
                                      offset / 3600.0, u"MWL"_s, 1, u"angle"_s, 0)
                  .value(r.content.userInfo.value(u"prayer"_s).toString());
        EXPECT_EQ(r.content.userInfo.value(u"fireHM"_s), text) << r.identifier.toStdString();
        EXPECT_EQ(r.trigger.fireDate(), wallTime(day, text, offset)) << r.identifier.toStdString();
    }

    // A place without a zone keeps its fixed offset, whatever the device's
    // own zone does in between (New York moves its clocks on 8 March 2026).
    const auto utcDevice = NotificationScheduler::prayerRequests(makkah, u"adhan"_s, u"angle"_s,
                                                                 afterMidnight.addDays(-9));
    const DeviceZone newYork("America/New_York");
    const auto newYorkDevice = NotificationScheduler::prayerRequests(makkah, u"adhan"_s, u"angle"_s,
                                                                     afterMidnight.addDays(-9));
    ASSERT_EQ(newYorkDevice.size(), utcDevice.size());
    for (qsizetype i = 0; i < utcDevice.size(); ++i) {
        EXPECT_EQ(newYorkDevice[i].identifier, utcDevice[i].identifier);
        EXPECT_EQ(newYorkDevice[i].trigger.fireDate(), utcDevice[i].trigger.fireDate());
    }
}

TEST_F(NotificationSchedulerTest, IdentifiersNameThePrayerAndThePlacesDate)
{
    // 23:00 UTC on 28 February is 02:00 on 1 March in Makkah.
    const QDateTime now(QDate(2027, 2, 28), QTime(23, 0), Qt::UTC);
    const auto week = NotificationScheduler::prayerRequests(makkah, u"adhan"_s, u"angle"_s, now);
    ASSERT_FALSE(week.isEmpty());
    // Both the identifier and dayKey carry the place's date, not the UTC date.
    EXPECT_EQ(week[0].identifier, u"adhan.fajr.20270301"_s);
    EXPECT_EQ(week[0].content.userInfo.value(u"dayKey"_s), u"20270301"_s);
}

TEST_F(NotificationSchedulerTest, PrayersWithoutATimeAreLeftOut)
{
    // Far north in June: the sun does not set.
    const ClockBundle north = bundleFor(78.22, 15.65, 2, u"Longyearbyen"_s);
    const QDateTime now(QDate(2026, 6, 20), QTime(0, 0), Qt::UTC);
    const auto week = NotificationScheduler::prayerRequests(north, u"adhan"_s, u"none"_s, now);
    const QMap<QString, QString> times
        = LocalPrayerTimes::times(now, 78.22, 15.65, 2, u"MWL"_s, 1, u"none"_s, 0);
    ASSERT_EQ(times.value(u"isha"_s), u"--:--"_s);
    for (const NotificationRequest &r : week)
        EXPECT_TRUE(PlaceClock::prayerTime(r.content.userInfo.value(u"fireHM"_s).toString()));
    EXPECT_LT(week.size(), 35);
    EXPECT_FALSE(identifiers(week).filter(u"adhan.dhuhr."_s).isEmpty());
    EXPECT_TRUE(identifiers(week).filter(u"adhan.isha."_s).isEmpty());
}

TEST_F(NotificationSchedulerTest, RebuildsAndACancelRunWholeAndInTheOrderAsked)
{
    // Each change of the pending list, as (count, cities among the requests).
    QList<std::pair<int, QSet<QString>>> changes;
    QObject::connect(&rig.center(), &UserNotificationCenter::pendingChanged, [&] {
        QSet<QString> cities;
        for (const NotificationRequest &r : rig.center().pendingNotificationRequests())
            cities.insert(r.content.body.section(u" \u2014 "_s, 1));
        changes.append({int(rig.center().pendingNotificationRequests().size()), cities});
    });

    const ClockBundle kathmandu = bundleFor(27.7172, 85.324, 5.75, u"Kathmandu"_s);
    // Three calls are queued: two rebuilds and a cancel.
    NotificationScheduler::reschedule(makkah, u"adhan"_s, u"angle"_s);
    NotificationScheduler::reschedule(kathmandu, u"beep"_s, u"angle"_s);
    NotificationScheduler::cancelScheduledPrayerAdhan();
    // Each call only queued its work.
    EXPECT_TRUE(changes.isEmpty());

    // 72 changes are expected: 35 single adds for Makkah, one change that clears them, 35 adds for
    // Kathmandu and one final clear.
    ASSERT_TRUE(eventually([&] { return changes.size() >= 72; }));
    // Lets any further queued change arrive before the exact count is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(changes.size(), 72);
    for (int i = 0; i < 35; ++i) {
        EXPECT_EQ(changes[i].first, i + 1);
        EXPECT_EQ(changes[i].second, QSet<QString>{u"Makkah"_s});
        EXPECT_EQ(changes[36 + i].first, i + 1);
        EXPECT_EQ(changes[36 + i].second, QSet<QString>{u"Kathmandu"_s});
    }
    EXPECT_EQ(changes[35].first, 0);
    EXPECT_EQ(changes[71].first, 0);
    EXPECT_TRUE(rig.center().pendingNotificationRequests().isEmpty());
    EXPECT_EQ(MacPrayerAlarmService::shared().mode(), u"off"_s);
    // The cancel switched the alarm off but left the offset set by the Kathmandu rebuild.
    EXPECT_EQ(MacPrayerAlarmService::shared().tzOffsetHours(), 5.75) << "refreshed by the second";
}

TEST_F(NotificationSchedulerTest, ARebuildReplacesOnlyPrayerNotificationsAndSetsTheAlarm)
{
    NotificationRequest emergency;
    emergency.identifier = u"emergency.quake"_s;
    emergency.content.title = u"Earthquake"_s;
    // Both the emergency and the copy with an adhan id are due after one second, so one step shows
    // both.
    emergency.trigger = NotificationTrigger::after(1s);
    rig.center().add(emergency);
    NotificationRequest shownAdhan = emergency;
    shownAdhan.identifier = u"adhan.isha.20260313"_s;
    rig.center().add(shownAdhan);
    clock.advance(1s);
    ASSERT_EQ(rig.desktop().shown().size(), 2);
    // A pending adhan request from another date and a later emergency are added beside the prayers
    // the rebuild will build.
    NotificationRequest stale = emergency;
    stale.identifier = u"adhan.isha.20260401"_s;
    stale.trigger = NotificationTrigger::after(24h);
    rig.center().add(stale);
    NotificationRequest later = emergency;
    later.identifier = u"emergency.storm"_s;
    later.trigger = NotificationTrigger::after(24h);
    rig.center().add(later);

    // The silent rebuild leaves 35 prayers plus emergency.storm, which makes 36. The stale adhan
    // is dropped and the delivered adhan is removed, and its desktop notification is closed by id.
    NotificationScheduler::reschedule(makkah, u"silent"_s, u"seventh"_s);
    ASSERT_TRUE(
        eventually([&] { return rig.center().pendingNotificationRequests().size() == 36; }));
    const QStringList pending = identifiers(rig.center().pendingNotificationRequests());
    EXPECT_TRUE(pending.contains(u"emergency.storm"_s));
    EXPECT_FALSE(pending.contains(u"adhan.isha.20260401"_s));
    QStringList delivered;
    for (const DeliveredNotification &d : rig.center().deliveredNotifications())
        delivered.append(d.request.identifier);
    EXPECT_EQ(delivered, QStringList{u"emergency.quake"_s});
    ASSERT_EQ(rig.desktop().closed().size(), 1);
    EXPECT_EQ(rig.desktop().closed().constFirst(), rig.desktop().shown()[1].id);

    MacPrayerAlarmService &alarm = MacPrayerAlarmService::shared();
    EXPECT_EQ(alarm.mode(), u"silent"_s);
    EXPECT_EQ(alarm.highLat(), u"seventh"_s);
    EXPECT_EQ(alarm.lat(), makkah.location.lat);
    EXPECT_NE(alarm.timer(), nullptr);

    // The off rebuild leaves only emergency.storm and turns the alarm off without changing
    // highLat.
    NotificationScheduler::reschedule(makkah, u"off"_s, u"angle"_s);
    ASSERT_TRUE(eventually([&] { return rig.center().pendingNotificationRequests().size() == 1; }));
    EXPECT_EQ(alarm.mode(), u"off"_s);
    EXPECT_EQ(alarm.highLat(), u"seventh"_s) << "an off rebuild only switches the alarm off";
}

TEST_F(NotificationSchedulerTest, ConfigureRegistersOneCategoryAndTheDelegateAgainAndAgain)
{
    // Calling configure twice must still leave a single category.
    NotificationScheduler::configure();
    NotificationScheduler::configure();
    const QList<NotificationCategory> categories = rig.center().notificationCategories();
    ASSERT_EQ(categories.size(), 1);
    const NotificationCategory &c = categories.constFirst();
    EXPECT_EQ(c.identifier, u"ADHAN_PLAY_FULL"_s);
    EXPECT_TRUE(c.customDismissAction);
    ASSERT_EQ(c.actions.size(), 2);
    EXPECT_EQ(c.actions[0].identifier, u"PLAY_FULL_ADHAN"_s);
    EXPECT_EQ(c.actions[0].title, u"Play Full Adhan"_s);
    EXPECT_EQ(c.actions[1].identifier, u"OPEN_APP"_s);
    EXPECT_EQ(c.actions[1].title, u"Open Sorvane"_s);
    EXPECT_TRUE(c.actions[0].foreground && c.actions[1].foreground);
    EXPECT_EQ(rig.center().delegate(), &AdhanNotificationDelegate::shared());
}

TEST_F(NotificationSchedulerTest, APermissionRequestIsAnsweredByAnEventWhateverTheAnswer)
{
    // The event follows on the event loop for either answer and carries no userInfo. A refusal is
    // expected to read back as NotDetermined rather than denied.
    for (const bool answers : {true, false}) {
        rig.desktop().answers = answers;
        posted.clear();
        NotificationScheduler::requestAuthorization();
        EXPECT_EQ(posted.count(AppEvents::notificationAuthChanged), 0) << "posted from the loop";
        ASSERT_TRUE(
            eventually([&] { return posted.count(AppEvents::notificationAuthChanged) == 1; }));
        EXPECT_TRUE(posted.all().constFirst().userInfo.isEmpty());
        EXPECT_EQ(QCoro::waitFor(NotificationScheduler::authorizationStatus()),
                  answers ? NotificationAuthorizationStatus::Authorized
                          : NotificationAuthorizationStatus::NotDetermined);
    }
}

TEST_F(NotificationSchedulerTest, APlayRequestCarriesThePrayerAndForce)
{
    // Requests are posted at once, keeping the prayer text exactly as given, "Isha" included.
    NotificationScheduler::requestPlayFull(u"Isha"_s, true);
    NotificationScheduler::requestPlayFull(u"fajr"_s, false);
    ASSERT_EQ(posted.all().size(), 2);
    EXPECT_EQ(posted.all()[0].name, u"HalvoroPlayPrayer"_s);
    EXPECT_EQ(posted.all()[0].userInfo,
              (QVariantMap{{u"prayer"_s, u"Isha"_s}, {u"force"_s, true}}));
    EXPECT_EQ(posted.playRequests(), (QStringList{u"Isha true"_s, u"fajr false"_s}));
}
