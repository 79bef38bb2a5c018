// The one-second loop and the adhan it fires.

#include "engine/EngineFixture.h"

#include "model/AdhanTexts.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Makkah's offset: the place's clock is 3 hours ahead of UTC.
constexpr double makkah = 3;

QMap<QString, QString> onlyDhuhr(const QString &time)
{
    return {{u"fajr"_s, u"--:--"_s}, {u"sunrise"_s, u"--:--"_s}, {u"dhuhr"_s, time},
            {u"asr"_s, u"--:--"_s},  {u"maghrib"_s, u"--:--"_s}, {u"isha"_s, u"--:--"_s}};
}

const QMap<QString, QString> makkahDay{{u"fajr"_s, u"05:07"_s},    {u"sunrise"_s, u"06:20"_s},
                                       {u"dhuhr"_s, u"12:30"_s},   {u"asr"_s, u"15:50"_s},
                                       {u"maghrib"_s, u"18:30"_s}, {u"isha"_s, u"20:00"_s}};

// A moment on 13 March 2026 (a Friday) given by the place's clock at +3.
QDateTime placeTime(int h, int m, int s, int ms = 0)
{
    return QDateTime(QDate(2026, 3, 13), QTime(h, m, s, ms), Qt::UTC).addSecs(-3 * 3600);
}

class ClockTickTest : public EngineTest
{
protected:
    ClockTickTest()
        : EngineTest(placeTime(12, 29, 58))
    {}

    void show(const ClockBundle &bundle) { engine.setBundle(BundleRef(bundle)); }
};

} // namespace

TEST_F(ClockTickTest, DhuhrFiresOnceInItsMinuteAtThePlace)
{
    show(bundleAt(makkah, u"2026-03-13"_s, makkahDay));
    engine.startTicking(*settings);
    EXPECT_EQ(adhansPlayed(), 0) << "12:29:58";
    tickAfter();
    EXPECT_EQ(adhansPlayed(), 0) << "12:29:59";

    tickAfter();
    ASSERT_EQ(adhansPlayed(), 1) << "12:30:00";
    EXPECT_EQ(AdhanPlayer::shared().activeKindName(), u"regular"_s);
    EXPECT_EQ(AdhanPlayer::shared().activePrayerName(), engine.bundle()->label(u"jumah"_s))
        << "13 March 2026 is a Friday at the place";

    ticks(59);
    EXPECT_EQ(engine.now(), placeTime(12, 30, 59));
    EXPECT_EQ(adhansPlayed(), 1) << "not again in the same minute";
    tickAfter();
    EXPECT_EQ(adhansPlayed(), 1) << "12:31:00";
}

TEST_F(ClockTickTest, OnlyTheFirstMinuteOfAReadableTimeFires)
{
    struct Case {
        const char *time;
        QDateTime at;
        bool fires;
    };
    const QDateTime nextDay = placeTime(0, 0, 30).addDays(1);
    const Case cases[] = {
        {"12:30", placeTime(12, 29, 59), false},
        {"12:30", placeTime(12, 30, 0, 400), true},
        {"12:30", placeTime(12, 30, 59, 900), true},
        {"12:30", placeTime(12, 31, 0), false},
        {"5:07", placeTime(5, 7, 0), true},
        {"05:7", placeTime(5, 7, 10), true},
        {"--:--", placeTime(0, 0, 0), false},
        {"", placeTime(0, 0, 0), false},
        {"12.30", placeTime(12, 30, 10), false},
        {"12:30:00", placeTime(12, 30, 10), false},
        {"12:3a", placeTime(12, 3, 10), false},
        {"24:00", nextDay, false},
        {"23:59", nextDay, false},
    };
    for (const Case &c : cases) {
        ClockViewModel fresh;
        fresh.setBundle(BundleRef(bundleAt(makkah, u"2026-03-13"_s, onlyDhuhr(c.time))));
        clock.set(c.at);
        const qsizetype before = adhansPlayed();
        fresh.tick();
        EXPECT_EQ(adhansPlayed() - before, c.fires ? 1 : 0)
            << c.time << " at " << c.at.toString(Qt::ISODateWithMs).toStdString();
    }
}

TEST_F(ClockTickTest, TheDevicesOwnZoneNeverMovesThePrayerMinute)
{
    for (const char *zone : {"America/Los_Angeles", "Pacific/Kiritimati", "Asia/Kolkata"}) {
        const DeviceZone device{QByteArray(zone)};
        ClockViewModel fresh;
        fresh.setBundle(BundleRef(bundleAt(makkah, u"2026-03-13"_s, onlyDhuhr(u"12:30"_s))));

        // 12:30 on the device's own clock is nothing at the place.
        clock.set(QDateTime(QDate(2026, 3, 13), QTime(12, 30, 10), Qt::LocalTime).toUTC());
        qsizetype before = adhansPlayed();
        fresh.tick();
        EXPECT_EQ(adhansPlayed(), before) << zone;

        clock.set(placeTime(12, 30, 10));
        before = adhansPlayed();
        fresh.tick();
        EXPECT_EQ(adhansPlayed() - before, 1) << zone;
    }

    // Only an offset no zone can have falls back to the device's zone.
    const DeviceZone kolkata{QByteArray("Asia/Kolkata")};
    ClockViewModel fresh;
    fresh.setBundle(BundleRef(bundleAt(30, u"2026-03-13"_s, onlyDhuhr(u"12:30"_s))));
    clock.set(QDateTime(QDate(2026, 3, 13), QTime(7, 0, 10), Qt::UTC));
    const qsizetype before = adhansPlayed();
    fresh.tick();
    EXPECT_EQ(adhansPlayed() - before, 1) << "12:30 in Kolkata";
}

TEST_F(ClockTickTest, ModeOffSilencesTheLoopButNotAForcedAdhan)
{
    const ClockBundle bundle = bundleAt(makkah, u"2026-03-13"_s, makkahDay);
    show(bundle);
    engine.setAdhanNotifyMode(u"off"_s);
    clock.set(placeTime(12, 30, 5));
    engine.tick();
    engine.triggerAdhan(u"dhuhr"_s, bundle, false);
    EXPECT_EQ(adhansPlayed(), 0);

    engine.triggerAdhan(u"dhuhr"_s, bundle, true);
    EXPECT_EQ(adhansPlayed(), 1);
    engine.testPlay();
    EXPECT_EQ(adhansPlayed(), 2) << "the play button plays whatever the mode";
}

TEST_F(ClockTickTest, AFiredPrayerWaitsForANewDay)
{
    const ClockBundle today = bundleAt(makkah, u"2026-03-13"_s, makkahDay);
    show(today);
    clock.set(placeTime(12, 30, 1));
    engine.tick();
    ASSERT_EQ(adhansPlayed(), 1);

    // A refresh within the minute republishes the same day.
    show(bundleAt(makkah, u"2026-03-13"_s, makkahDay));
    engine.tick();
    engine.triggerAdhan(u"dhuhr"_s, today, false);
    EXPECT_EQ(adhansPlayed(), 1);

    engine.triggerAdhan(u"dhuhr"_s, today, true);
    EXPECT_EQ(adhansPlayed(), 2) << "a forced adhan plays again";
    engine.triggerAdhan(u"dhuhr"_s, today, false);
    EXPECT_EQ(adhansPlayed(), 2) << "and is recorded too";

    // The day that counts is the prayer's own: a bundle dated the next day
    // does not make today's dhuhr play twice, and the next day's does play.
    const ClockBundle tomorrow = bundleAt(makkah, u"2026-03-14"_s, makkahDay);
    engine.triggerAdhan(u"dhuhr"_s, tomorrow, false);
    EXPECT_EQ(adhansPlayed(), 2);
    clock.set(placeTime(12, 30, 1).addDays(1));
    engine.triggerAdhan(u"dhuhr"_s, tomorrow, false);
    EXPECT_EQ(adhansPlayed(), 3);
}

TEST_F(ClockTickTest, AfterASleepAcrossMidnightYesterdaysBundleStillRingsTodaysPrayers)
{
    // Played on the 13th: fajr by the tick, isha by its notification two
    // minutes late.
    const ClockBundle thirteenth = bundleAt(makkah, u"2026-03-13"_s, makkahDay);
    show(thirteenth);
    clock.set(placeTime(5, 7, 10));
    engine.tick();
    clock.set(placeTime(20, 2, 0));
    engine.triggerAdhan(u"isha"_s, thirteenth, false);
    ASSERT_EQ(adhansPlayed(), 2);

    // Asleep until the 14th, waking in fajr's first minute: the day's bundle
    // is not loaded yet, and the tick plays fajr from the one on screen.
    clock.set(placeTime(5, 7, 20).addDays(1));
    engine.tick();
    EXPECT_EQ(adhansPlayed(), 3) << "the 14th's fajr";
    engine.tick();
    engine.triggerAdhan(u"fajr"_s, thirteenth, false);
    EXPECT_EQ(adhansPlayed(), 3) << "once";

    // A notification up to five minutes late asks for a prayer the tick
    // missed; it plays, yesterday's bundle or not.
    clock.set(placeTime(12, 33, 0).addDays(1));
    engine.tick();
    engine.triggerAdhan(u"dhuhr"_s, thirteenth, false);
    EXPECT_EQ(adhansPlayed(), 4) << "the 14th's dhuhr, three minutes late";

    // Isha told of just after midnight belongs to the day before: played on
    // the 14th at 20:00 it is not played again at 00:03 on the 15th; not
    // played then, it is.
    clock.set(placeTime(20, 0, 30).addDays(1));
    engine.tick();
    ASSERT_EQ(adhansPlayed(), 5);
    ClockBundle lateIsha = thirteenth;
    lateIsha.prayers[u"isha"_s] = u"23:59"_s;
    clock.set(placeTime(0, 3, 0).addDays(2));
    engine.triggerAdhan(u"isha"_s, thirteenth, false);
    EXPECT_EQ(adhansPlayed(), 5);
    engine.triggerAdhan(u"isha"_s, lateIsha, false);
    EXPECT_EQ(adhansPlayed(), 5) << "the 14th's isha has played";
    clock.set(placeTime(0, 3, 0).addDays(3));
    engine.triggerAdhan(u"isha"_s, lateIsha, false);
    EXPECT_EQ(adhansPlayed(), 6) << "the 15th's isha at 23:59, told of at 00:03";
}

TEST_F(ClockTickTest, AStartInAPrayersFirstMinuteObeysTheSettingsBeforeAnyLoad)
{
    // A login at 12:30:10 with the adhan switched off: the cached bundle is
    // on screen and the first load is still far away.
    settings->setNotifyMode(u"off"_s);
    settings->setAdhanLength(30);
    settings->setAdhanLang(u"en"_s);
    clock.set(placeTime(12, 30, 10));
    show(bundleAt(makkah, u"2026-03-13"_s, makkahDay));
    engine.startTicking(*settings);
    ticks(3);
    EXPECT_EQ(adhansPlayed(), 0) << "switched off";

    // Switched on again, the engine follows at once, at the chosen length
    // and in the chosen language.
    settings->setNotifyMode(u"adhan"_s);
    clock.set(placeTime(15, 49, 59));
    tickAfter();
    ASSERT_EQ(adhansPlayed(), 1) << "asr at 15:50";
    const AdhanPlayer &player = AdhanPlayer::shared();
    EXPECT_EQ(player.activeTitle(), AdhanTexts::table(u"en"_s).regularTitle);
    EXPECT_TRUE(player.ringing());
    clock.advance(31s);
    EXPECT_FALSE(player.ringing()) << "stopped after the 30 s chosen";

    settings->setAdhanLang(u"ar"_s);
    settings->setAdhanLength(0);
    clock.set(placeTime(18, 30, 5));
    tickAfter();
    ASSERT_EQ(adhansPlayed(), 2) << "maghrib";
    EXPECT_EQ(player.activeTitle(), AdhanTexts::table(u"ar"_s).regularTitle);
    clock.advance(31s);
    EXPECT_TRUE(player.ringing()) << "the whole recording";
}

TEST_F(ClockTickTest, TheNextPrayerIsRepublishedOnlyWhenItChanges)
{
    ClockBundle bundle = bundleAt(makkah, u"2026-03-13"_s, makkahDay);
    bundle.nextPrayer = {u"dhuhr"_s, u"Dhuhr"_s, u"12:30"_s};
    show(bundle);
    engine.setAdhanNotifyMode(u"off"_s);
    QSignalSpy published(&engine, &ClockViewModel::bundleChanged);
    QSignalSpy ticked(&engine, &ClockViewModel::nowChanged);

    engine.startTicking(*settings);
    tickAfter();
    EXPECT_EQ(published.size(), 0) << "12:29:58 and 12:29:59: dhuhr is still next";

    tickAfter();
    ASSERT_EQ(published.size(), 1) << "12:30:00";
    EXPECT_EQ(engine.bundle()->nextPrayer.key, u"asr"_s);
    EXPECT_EQ(engine.bundle()->nextPrayer.time, u"15:50"_s);

    ticks(3);
    EXPECT_EQ(published.size(), 1);
    EXPECT_EQ(ticked.size(), 6) << "the time itself moves every second";
}

TEST_F(ClockTickTest, OneEngineRunsOneLoopHoweverOftenItIsStarted)
{
    EXPECT_EQ(&ClockViewModel::shared(), &ClockViewModel::shared());

    QSignalSpy ticked(&engine, &ClockViewModel::nowChanged);
    engine.startTicking(*settings);
    engine.startTicking(*settings); // the window shown again
    ASSERT_EQ(ticked.size(), 1);
    ticks(5);
    EXPECT_EQ(ticked.size(), 6) << "one tick a second";

    engine.stopTicking();
    engine.startTicking(*settings); // before the stopped loop woke up
    ticks(5);
    EXPECT_EQ(ticked.size(), 12) << "the stopped loop never ticks again";
}

TEST_F(ClockTickTest, ThePlacesFridayBringsTheJumuahRakat)
{
    // 23:30 UTC on Thursday: the device (on UTC) is still on Thursday.
    clock.set(QDateTime(QDate(2026, 3, 12), QTime(23, 30), Qt::UTC));
    struct Case {
        double tz;
        bool friday;
    };
    for (const Case c : {Case{makkah, true}, Case{0, false}}) {
        const ClockBundle bundle = bundleAt(c.tz, u"2026-03-13"_s, makkahDay);
        engine.tick();
        engine.triggerAdhan(u"dhuhr"_s, bundle, true);
        const AdhanPlayer &player = AdhanPlayer::shared();
        const QString heading = bundle.label(c.friday ? u"jumah"_s : u"dhuhr"_s);
        EXPECT_EQ(player.activePrayerName(), heading) << c.tz;
        EXPECT_EQ(player.rakatTitle(), heading) << c.tz;
        const QStringList rows
            = c.friday ? QStringList{u"4 Sunnah"_s, u"2 Fard"_s, u"4+2 Sunnah"_s, u"2 Nafl"_s}
                       : QStringList{u"4 Sunnah"_s, u"4 Fard"_s, u"2 Sunnah"_s, u"2 Nafl"_s};
        EXPECT_EQ(player.rakatLines(), rows) << c.tz;
        EXPECT_EQ(player.rakatTotal(), c.friday ? u"14 total"_s : u"12 total"_s) << c.tz;
    }
}

TEST_F(ClockTickTest, KindTitleAndTextFollowThePrayer)
{
    const AdhanTexts::Table arabic = AdhanTexts::table(u"ar"_s);
    ClockBundle bundle = bundleAt(makkah, u"2026-03-13"_s, makkahDay);
    const AdhanPlayer &player = AdhanPlayer::shared();

    engine.triggerAdhan(u"fajr"_s, bundle, true);
    EXPECT_EQ(player.activeKindName(), u"fajr"_s);
    EXPECT_EQ(player.activeTitle(), arabic.fajrTitle) << "never the bundle's own title";
    EXPECT_EQ(player.activeText(), arabic.fajr) << "the dawn text, whatever the bundle says";
    EXPECT_EQ(player.rakatLines().size(), 2);

    engine.triggerAdhan(u"isha"_s, bundle, true);
    EXPECT_EQ(player.activeKindName(), u"regular"_s);
    EXPECT_EQ(player.activeTitle(), arabic.regularTitle);
    EXPECT_EQ(player.activeText(), bundle.adhan->regular.text);
    EXPECT_EQ(player.rakatTotal(), u"17 total"_s);

    engine.triggerAdhan(u"sunrise"_s, bundle, true);
    EXPECT_EQ(player.activePrayerName(), u"Sunrise"_s);
    EXPECT_TRUE(player.rakatLines().isEmpty()) << "no rak'at for a key the table lacks";
    EXPECT_TRUE(player.rakatTotal().isEmpty());

    bundle.adhan.reset();
    engine.triggerAdhan(u"asr"_s, bundle, true);
    EXPECT_EQ(player.activeText(), arabic.regular) << "the built-in text without an adhan record";
    EXPECT_EQ(player.activePrayerName(), u"Asr"_s);
    EXPECT_TRUE(player.rakatTitle().isEmpty());
    EXPECT_TRUE(player.rakatLines().isEmpty());
}

TEST_F(ClockTickTest, ThePlayButtonPlaysTheNextPrayerOrTheRegularAdhan)
{
    const AdhanPlayer &player = AdhanPlayer::shared();
    engine.testPlay();
    EXPECT_EQ(player.activeKindName(), u"regular"_s);
    EXPECT_EQ(player.activeTitle(), u"Adhan"_s);
    EXPECT_TRUE(player.activeText().isEmpty());
    EXPECT_TRUE(player.activePrayerName().isEmpty());

    ClockBundle bundle = bundleAt(makkah, u"2026-03-13"_s, makkahDay);
    bundle.nextPrayer = {u"sunrise"_s, u"Sunrise"_s, u"06:20"_s};
    show(bundle);
    engine.testPlay();
    engine.testPlay();
    EXPECT_EQ(adhansPlayed(), 3) << "a second press plays again";
    EXPECT_EQ(player.activePrayerName(), bundle.label(u"jumah"_s)) << "sunrise plays dhuhr's";
    EXPECT_EQ(player.rakatLines().size(), 4);
}

TEST_F(ClockTickTest, TheTickLandsOnTheWholeSecondWhereverTheClockStarted)
{
    // Started a third of a second into 12:29:58: the seconds shown change on
    // the whole second, where the face's moving parts draw a frame too.
    clock.set(placeTime(12, 29, 58, 300));
    QList<QDateTime> seen;
    QObject::connect(&engine, &ClockViewModel::nowChanged, &engine,
                     [&] { seen.append(engine.now()); });
    engine.startTicking(*settings);
    for (int ms = 0; ms < 3000; ms += 50)
        tickAfter(50ms);
    ASSERT_EQ(seen.size(), 4) << "at the start, then once a second";
    EXPECT_EQ(seen[0], placeTime(12, 29, 58, 300));
    EXPECT_EQ(seen[1], placeTime(12, 29, 59));
    EXPECT_EQ(seen[2], placeTime(12, 30, 0));
    EXPECT_EQ(seen[3], placeTime(12, 30, 1));
}
