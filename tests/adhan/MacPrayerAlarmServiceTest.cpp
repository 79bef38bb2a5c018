/*
 * Drives MacPrayerAlarmService with a virtual clock, fake app windows and a recorder of posted
 * events. The tests check what refresh copies from a ClockBundle and when the per-second tick
 * posts an adhan play request. They also check how a new day on the place's clock clears the fired
 * set and recomputes the times, and that start, refresh and invalidateTimer share a single timer.
 * Each test moves the clock in steps so that every tick runs. It then reads the requests back from
 * PostedEvents as "prayer force" strings.
 */
#include "adhan/MacPrayerAlarmService.h"
#include "adhan/PrayerPlace.h"
#include "local/LocalPrayerTimes.h"
#include "platform/RepeatingTimer.h"
#include "support/FakeAppWindows.h"
#include "support/ScopedEnvironment.h"
#include "support/VirtualClock.h"

#include "PrayerEvents.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Makkah, UTC+3.
const QDateTime morning(QDate(2026, 3, 14), QTime(6, 0), Qt::UTC);

// The instant of a prayer of the service's day, read at UTC+3.
QDateTime momentOf(const MacPrayerAlarmService &service, const QString &prayer, QDate day)
{
    // The prayer's "HH:mm" text is parsed as a wall-clock time. The dereference relies on the
    // prayer having a usable time, which these Makkah tests need.
    const auto time = PlaceClock::prayerTime(service.prayers().value(prayer));
    // Subtracting three hours turns Makkah wall time into UTC on the same date: 19:30 there is
    // 16:30 UTC. The result only holds for bundles at a fixed UTC+3.
    return QDateTime(day, *time, Qt::UTC).addSecs(-3 * 3600);
}

// Advances one second per step rather than in one jump, so each second between the start and the
// end is a separate tick of the service's timer.
void seconds(VirtualClock &clock, int count)
{
    for (int i = 0; i < count; ++i)
        clock.advance(1s);
}

class MacPrayerAlarmServiceTest : public ::testing::Test
{
protected:
    // Every test starts at 06:00 UTC, which is 09:00 on Makkah's clock, unless it sets the clock
    // itself.
    VirtualClock clock{morning};
    FakeAppWindows windows;
    PostedEvents posted;
    // Declared last, so it is built after the clock, windows and event recorder it reads, and
    // destroyed before them.
    MacPrayerAlarmService service;
};

} // namespace

// The mode, latitude, offset, method key, asr factor and high-latitude rule all come from
// refresh's arguments and bundle. The day's times must equal a fresh LocalPrayerTimes computation
// with those same values.
TEST_F(MacPrayerAlarmServiceTest, RefreshTakesThePlaceMethodAndTodaysTimesFromTheBundle)
{
    ClockBundle bundle = makkah;
    bundle.method->key = u"Makkah"_s;
    bundle.method->asr = 2;
    service.refresh(bundle, u"beep"_s, u"seventh"_s);
    EXPECT_EQ(service.mode(), u"beep"_s);
    EXPECT_EQ(service.lat(), makkah.location.lat);
    EXPECT_EQ(service.tzOffsetHours(), 3);
    EXPECT_EQ(service.method(), u"Makkah"_s);
    EXPECT_EQ(service.asr(), 2);
    EXPECT_EQ(service.highLat(), u"seventh"_s);
    EXPECT_EQ(service.prayers(), LocalPrayerTimes::times(morning, 21.4225, 39.8262, 3, u"Makkah"_s,
                                                         2, u"seventh"_s, 0));
    ASSERT_NE(service.timer(), nullptr);

    // With the method removed, the expected fallback is the ISNA key with an asr factor of 1.
    bundle.method.reset();
    service.refresh(bundle, u"adhan"_s, u"angle"_s);
    EXPECT_EQ(service.method(), u"ISNA"_s);
    EXPECT_EQ(service.asr(), 1);
}

TEST_F(MacPrayerAlarmServiceTest, AsksOnceForEachPrayerWithinItsFirstMinute)
{
    service.refresh(makkah, u"adhan"_s, u"angle"_s);
    const QDateTime isha = momentOf(service, u"isha"_s, morning.date());
    // Starting two seconds early makes the first tick land one second before isha, which must post
    // nothing.
    clock.set(isha.addSecs(-2));
    seconds(clock, 1); // the first tick of the day: 1 s before isha
    EXPECT_TRUE(posted.playRequests().isEmpty());

    seconds(clock, 1); // isha, second 0
    // "isha false" is the prayer key followed by the force flag, false for an automatic request.
    EXPECT_EQ(posted.playRequests(), QStringList{u"isha false"_s});
    // 59 more ticks cover the rest of isha's minute and five more pass it. firedToday keeps the
    // count of requests at one throughout.
    seconds(clock, 59); // up to second 59, and past the minute
    seconds(clock, 5);
    EXPECT_EQ(posted.playRequests(), QStringList{u"isha false"_s});
    EXPECT_EQ(service.firedToday(), QSet<QString>{u"isha"_s});
}

TEST_F(MacPrayerAlarmServiceTest, ALateFirstTickWithinTheMinuteStillAsksButNotAfterIt)
{
    // The probe only supplies the day's maghrib time. Its timer is invalidated so that it posts
    // nothing while the loop ticks.
    MacPrayerAlarmService probe;
    probe.refresh(makkah, u"adhan"_s, u"angle"_s);
    probe.invalidateTimer();
    const QDateTime maghrib = momentOf(probe, u"maghrib"_s, morning.date());
    struct Case {
        int secondsAfter;
        bool asks;
    };
    // 59 seconds after maghrib is still inside the prayer's minute, while 60 is the next minute.
    // Setting the clock to secondsAfter - 1 and ticking once makes the first tick land exactly
    // secondsAfter seconds past.
    for (const Case c : {Case{59, true}, Case{60, false}}) {
        posted.clear();
        clock.set(maghrib.addSecs(c.secondsAfter - 1));
        // A new service for each case starts with nothing fired, so the single tick is its first
        // and only one.
        MacPrayerAlarmService late;
        late.refresh(makkah, u"adhan"_s, u"angle"_s);
        seconds(clock, 1);
        EXPECT_EQ(posted.playRequests(), c.asks ? QStringList{u"maghrib false"_s} : QStringList())
            << c.secondsAfter;
    }
}

TEST_F(MacPrayerAlarmServiceTest, BringsTheWindowBackOnlyWhenNoneIsOnScreen)
{
    service.refresh(makkah, u"adhan"_s, u"angle"_s);
    // With a window on screen the request goes out, but nothing is reopened or activated.
    windows.visible = true;
    clock.set(momentOf(service, u"dhuhr"_s, morning.date()).addSecs(-1));
    seconds(clock, 2);
    EXPECT_EQ(posted.playRequests(), QStringList{u"dhuhr false"_s});
    EXPECT_EQ(windows.reopens, 0);
    EXPECT_EQ(windows.activations, 0);

    // With no window visible, one asr request brings exactly one reopen and one activation.
    windows.visible = false;
    clock.set(momentOf(service, u"asr"_s, morning.date()).addSecs(-1));
    seconds(clock, 2);
    EXPECT_EQ(posted.playRequests(), (QStringList{u"dhuhr false"_s, u"asr false"_s}));
    EXPECT_EQ(windows.reopens, 1);
    EXPECT_EQ(windows.activations, 1);

    // No window has been shown yet: the request still goes out.
    AppWindows::reopenHandler = nullptr;
    clock.set(momentOf(service, u"maghrib"_s, morning.date()).addSecs(-1));
    seconds(clock, 2);
    // The third request and the second activation still happen with the reopen handler cleared.
    EXPECT_EQ(posted.playRequests().size(), 3);
    EXPECT_EQ(windows.activations, 2);
}

TEST_F(MacPrayerAlarmServiceTest, ModeOffAsksForNothingWhileTheTimerRuns)
{
    // In off mode the timer still exists, but ticking across every prayer posts nothing, and
    // firedDate stays empty.
    service.refresh(makkah, u"off"_s, u"angle"_s);
    ASSERT_NE(service.timer(), nullptr);
    for (const QString &prayer : service.prayerKeys()) {
        clock.set(momentOf(service, prayer, morning.date()).addSecs(-1));
        // Three ticks from one second before the prayer cover its seconds 0 and 1.
        seconds(clock, 3);
    }
    EXPECT_TRUE(posted.playRequests().isEmpty());
    EXPECT_TRUE(service.firedDate().isEmpty());
}

TEST_F(MacPrayerAlarmServiceTest, ANewDayOnThePlacesClockStartsAfreshWithThatDaysTimes)
{
    service.refresh(makkah, u"adhan"_s, u"angle"_s);
    clock.set(momentOf(service, u"isha"_s, morning.date()).addSecs(-1));
    seconds(clock, 2);
    ASSERT_EQ(service.firedToday(), QSet<QString>{u"isha"_s});
    EXPECT_EQ(service.firedDate(), u"2026-03-14"_s);

    // Midnight in Makkah is 21:00 UTC.
    const QDateTime midnight(QDate(2026, 3, 14), QTime(21, 0), Qt::UTC);
    // At 20:59:58 UTC, one tick reaches 20:59:59, still the 14th in Makkah. The next tick reaches
    // 21:00, which is the 15th there.
    clock.set(midnight.addSecs(-2));
    seconds(clock, 1);
    EXPECT_EQ(service.firedDate(), u"2026-03-14"_s);
    seconds(clock, 1);
    EXPECT_EQ(service.firedDate(), u"2026-03-15"_s);
    EXPECT_TRUE(service.firedToday().isEmpty());
    // Today's times are recomputed at the new day with the default MWL method and asr 1. The
    // inequality below shows they really changed from the morning's.
    EXPECT_EQ(service.prayers(),
              LocalPrayerTimes::times(midnight, 21.4225, 39.8262, 3, u"MWL"_s, 1, u"angle"_s, 0));
    EXPECT_NE(service.prayers(),
              LocalPrayerTimes::times(morning, 21.4225, 39.8262, 3, u"MWL"_s, 1, u"angle"_s, 0));
}

TEST_F(MacPrayerAlarmServiceTest, WithoutAKnownPlaceANewDayKeepsTheOldTimes)
{
    // A bundle the service does not treat as a known place still moves firedDate to the new day.
    // Its prayers map stays as it was.
    service.refresh(bundleFor(0.0005, -0.0005, 3), u"adhan"_s, u"angle"_s);
    const QMap<QString, QString> before = service.prayers();
    // The clock jumps six days ahead before a single tick.
    clock.set(QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::UTC));
    seconds(clock, 1);
    EXPECT_EQ(service.firedDate(), u"2026-03-20"_s);
    EXPECT_EQ(service.prayers(), before);
}

TEST_F(MacPrayerAlarmServiceTest, UnusableTimesAreSkipped)
{
    // Far north in June: no night, so no fajr or isha.
    service.refresh(bundleFor(78.22, 15.65, 2, u"Longyearbyen"_s), u"adhan"_s, u"none"_s);
    clock.set(QDateTime(QDate(2026, 6, 20), QTime(0, 0), Qt::UTC));
    // 1440 one-minute steps cover the whole UTC day of 20 June.
    for (int i = 0; i < 24 * 60; ++i)
        clock.advance(60s);
    ASSERT_EQ(service.prayers().value(u"isha"_s), u"--:--"_s);
    const QStringList asked = posted.playRequests();
    // A request is expected for a prayer exactly when its text parses as a time. "--:--" does not
    // parse.
    for (const QString &prayer : service.prayerKeys()) {
        const bool usable = PlaceClock::prayerTime(service.prayers().value(prayer)).has_value();
        EXPECT_EQ(asked.contains(prayer + u" false"_s), usable) << prayer.toStdString();
    }
    // Dhuhr must be among the usable prayers, so the loop above checks at least one positive case.
    EXPECT_TRUE(asked.contains(u"dhuhr false"_s));
}

TEST_F(MacPrayerAlarmServiceTest, StartTwiceKeepsOneTimerWhichQuitEnds)
{
    service.start();
    RepeatingTimer *first = service.timer();
    // A second start returns the same timer rather than adding one.
    service.start();
    EXPECT_EQ(service.timer(), first);

    service.refresh(makkah, u"adhan"_s, u"angle"_s);
    // refresh keeps the timer that start made.
    EXPECT_EQ(service.timer(), first);
    // Were there a second timer, it would still run after the first ends.
    service.invalidateTimer();
    // After invalidateTimer the service holds no timer, and ticking through asr posts nothing.
    EXPECT_EQ(service.timer(), nullptr);
    clock.set(momentOf(service, u"asr"_s, morning.date()).addSecs(-1));
    seconds(clock, 3);
    EXPECT_TRUE(posted.playRequests().isEmpty());
}

TEST_F(MacPrayerAlarmServiceTest, APlaceWithAZoneKeepsItsClockAcrossADaylightSavingChange)
{
    // London: GMT until 01:00 UTC on 29 March 2026, then BST (UTC+1).
    const QDateTime saturday(QDate(2026, 3, 28), QTime(12, 0), Qt::UTC);
    clock.set(saturday);
    // The bundle carries offset 0 but also a zone, and the zone decides the offset once the clock
    // changes.
    service.refresh(bundleFor(51.5074, -0.1278, 0, u"London"_s, u"Europe/London"_s), u"adhan"_s,
                    u"angle"_s);
    const QDateTime sunday(QDate(2026, 3, 29), QTime(0, 0), Qt::UTC);
    clock.set(sunday);
    // The first tick of Sunday is expected to take that day's offset of one hour, even though the
    // switch itself happens at 01:00 UTC.
    seconds(clock, 1);
    EXPECT_EQ(service.tzOffsetHours(), 1);
    const QMap<QString, QString> expected
        = LocalPrayerTimes::times(sunday, 51.5074, -0.1278, 1, u"MWL"_s, 1, u"angle"_s, 0);
    EXPECT_EQ(service.prayers(), expected);

    const QTime dhuhr = *PlaceClock::prayerTime(expected.value(u"dhuhr"_s));
    // The dhuhr wall time minus 3600 s is the UTC instant at BST. One more second back lets two
    // ticks reach second 0 and second 1.
    clock.set(QDateTime(sunday.date(), dhuhr, Qt::UTC).addSecs(-3600 - 1));
    seconds(clock, 2);
    EXPECT_EQ(posted.playRequests(), QStringList{u"dhuhr false"_s});
}
