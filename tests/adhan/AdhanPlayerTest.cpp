/*
 * Drives the process-wide AdhanPlayer against fake sound, speaker and alert back ends and a
 * virtual clock, checking when an adhan or an emergency alarm starts, what it publishes and when
 * it ends. Each test calls play or playEmergency, moves time with clock.advance and delivers
 * queued work with settle, then reads the player's properties and the fakes' records. The player
 * is one shared instance, so the fixture's TearDown stops both sounds and runs out every timer,
 * and no test sees another's adhan. Built-in sound lookup and MacSpeaker volume handling are
 * checked on their own, without the fixture.
 */
#include "adhan/AdhanPlayer.h"
#include "adhan/AdhanAudioCache.h"
#include "model/AdhanTexts.h"
#include "platform/MacSpeaker.h"
#include "support/Eventually.h"
#include "support/FakeSound.h"
#include "support/HangRescue.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace std::chrono_literals;

namespace {

// The resource URLs the player is expected to pick when no usable recording of the user's is in
// place; tests compare recordings.sounding() against them.
const QUrl builtInFajr(QStringLiteral("qrc:/resources/sounds/adhan_fajr.ogg"));
const QUrl builtInRegular(QStringLiteral("qrc:/resources/sounds/adhan_regular.ogg"));

// Default arguments for one play call. Tests override only the fields they need with designated
// initialisers, so play({}) rings a regular Asr adhan with no play length.
struct Adhan {
    QString kind = QStringLiteral("regular");
    QString title = QStringLiteral("Adhan");
    QString text = AdhanTexts::table(QStringLiteral("en")).regular;
    QString prayerName = QStringLiteral("Asr");
    // 0 means no play length: as the tests below show, only the recording's end, a stall, a sound
    // that never plays, or stop ends the adhan.
    int maxSeconds = 0;
    QString rakatTitle = QStringLiteral("Asr");
    QStringList rakatLines = {QStringLiteral("4 Sunnah"), QStringLiteral("4 Fard")};
    QString rakatTotal = QStringLiteral("8 total");
};

void play(const Adhan &a)
{
    // The fifth, sixth and eighth arguments are the same for every call here; only the Adhan
    // fields vary between tests.
    AdhanPlayer::shared().play(a.kind, a.title, a.text, a.prayerName, QStringLiteral("/ignored"),
                               QStringLiteral("v9"), a.maxSeconds, true, a.rakatTitle, a.rakatLines,
                               a.rakatTotal);
}

// Two passes, so that events posted by handlers that ran in the first pass, such as a recording's
// end, are delivered as well.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Fills the file with size bytes of 'a'. If the file cannot be opened nothing is written, but the
// path is still returned so callers can build URLs from it.
QString writeFile(const QString &path, qsizetype size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(size, 'a'));
    return path;
}

class AdhanPlayerTest : public ::testing::Test
{
protected:
    // Runs while the fakes and the temporary home still exist, so the shared player is left idle
    // with no pending timer that could fire into the next test.
    void TearDown() override
    {
        player.stop();
        player.stopEmergency();
        // Cancelled timers still wait out their time; let them end.
        clock.advance(24h);
        // Delivers whatever the expired timers queued before the fakes go away.
        settle();
    }

    // Members are built in this order, so the temporary home, clock and fakes exist before the
    // shared player is referenced, and they outlive every call a test makes.
    TempHome home;
    VirtualClock clock;
    // Declaring a fake is enough for the player's calls to reach it; the tests read the effects
    // straight off these objects.
    FakeSpeaker speaker;
    FakeAudioFilePlayers recordings;
    FakeAlertSounds alerts;
    AdhanPlayer &player = AdhanPlayer::shared();
};

} // namespace

TEST_F(AdhanPlayerTest, APlayLengthEndsTheAdhanOnTimeAndNoneLetsTheRecordingEndIt)
{
    // With a 30 s play length the timer fires exactly 30 s after the play: at 29 s it still rings
    // and the next second stops it.
    play({.maxSeconds = 30});
    EXPECT_TRUE(player.ringing());
    EXPECT_EQ(player.activeKind(), QStringLiteral("regular"));
    EXPECT_EQ(recordings.sounding(), builtInRegular);

    clock.advance(29s);
    EXPECT_TRUE(player.ringing());
    clock.advance(1s);
    EXPECT_FALSE(player.ringing()) << "stops at 30 s";
    EXPECT_EQ(player.activeKind(), std::nullopt);
    EXPECT_EQ(recordings.sounding(), std::nullopt) << "the recording is silenced";
    // Ending clears ringing and the kind only; the title and rak'at lines keep the last adhan's
    // values.
    EXPECT_EQ(player.activeTitle(), QStringLiteral("Adhan")) << "the fields keep their values";
    EXPECT_EQ(player.rakatLines().size(), 2);

    play({.maxSeconds = 0});
    clock.advance(3h);
    EXPECT_TRUE(player.ringing()) << "no play length: only the recording's end stops it";
    recordings.finish();
    settle();
    EXPECT_FALSE(player.ringing());
    EXPECT_EQ(player.activeKind(), std::nullopt);

    play({.maxSeconds = 30});
    clock.advance(10s);
    recordings.finish();
    settle();
    EXPECT_FALSE(player.ringing()) << "a recording shorter than the play length ends it first";

    // Even INT_MAX seconds is held to one day: at 23 h it still rings, and at 24 h it has ended.
    play({.maxSeconds = std::numeric_limits<int>::max()});
    clock.advance(23h);
    EXPECT_TRUE(player.ringing());
    clock.advance(1h);
    EXPECT_FALSE(player.ringing()) << "a damaged, huge play length ends after a day";
}

TEST_F(AdhanPlayerTest, ASecondPlaySupersedesTheFirstAndItsTimer)
{
    // The fajr play's 30 s timer would fire at 30 s; the second play, at 20 s, must cancel it.
    play({.kind = "fajr", .title = "Fajr Adhan", .maxSeconds = 30});
    EXPECT_EQ(recordings.sounding(), builtInFajr);
    clock.advance(20s);

    play({.title = "Adhan",
          .prayerName = "Dhuhr",
          .maxSeconds = 30,
          .rakatTitle = "Dhuhr",
          .rakatLines = {"4 Sunnah", "4 Fard", "2 Sunnah", "2 Nafl"},
          .rakatTotal = "12 total"});
    // Two recordings were started, but only the second still sounds.
    ASSERT_EQ(recordings.started().size(), 2);
    EXPECT_EQ(recordings.sounding(), builtInRegular) << "the first recording stopped at once";
    EXPECT_EQ(player.activeKind(), QStringLiteral("regular"));
    EXPECT_EQ(player.activeTitle(), QStringLiteral("Adhan"));
    EXPECT_EQ(player.activePrayerName(), QStringLiteral("Dhuhr"));
    EXPECT_EQ(player.rakatLines().size(), 4);
    EXPECT_EQ(player.rakatTotal(), QStringLiteral("12 total"));

    // At 35 s the first timer would have ended it. At 50 s, which is 30 s after the second play,
    // the second's own timer does.
    clock.advance(15s); // 35 s after the first play
    EXPECT_TRUE(player.ringing()) << "the first play length was cancelled";
    clock.advance(15s);
    EXPECT_FALSE(player.ringing()) << "the second's own play length ends it";
}

TEST_F(AdhanPlayerTest, TheLateEndOfAReplacedRecordingNeverCutsOffTheNewAdhan)
{
    play({.kind = "fajr"});
    // The first recording ends just as the next adhan starts: its end is
    // handled only after the new play.
    recordings.finish();
    // The queued end of the fajr recording is delivered by settle only after this play, so the
    // player must ignore an end that belongs to a recording it has already replaced.
    play({.kind = "regular"});
    settle();
    EXPECT_TRUE(player.ringing());
    EXPECT_EQ(player.activeKind(), QStringLiteral("regular"));
    EXPECT_EQ(recordings.sounding(), builtInRegular);

    // The new recording's own end, by contrast, stops the adhan.
    recordings.finish();
    settle();
    EXPECT_FALSE(player.ringing()) << "its own end still stops it";
}

TEST_F(AdhanPlayerTest, AFajrTextWithoutTheDawnLineShowsTheArabicDawnText)
{
    // The Arabic fajr text is what a fajr adhan shows when its own text lacks the dawn line.
    const QString arabicDawn = AdhanTexts::table("ar").fajr;
    const AdhanTexts::Table latin = AdhanTexts::table("en");
    const struct {
        QString kind;
        QString text;
        QString shown;
    } cases[] = {
        {"fajr", latin.fajr, latin.fajr},
        {"fajr", "AS-SALATU KHAYRUN MIN AN-NAWM", "AS-SALATU KHAYRUN MIN AN-NAWM"},
        {"fajr", latin.regular, arabicDawn},
        {"fajr", "", arabicDawn},
        {"regular", latin.regular, latin.regular},
        {"regular", "", ""},
        {"regular", latin.fajr, latin.fajr},
    };
    // For a fajr kind, a text that has the dawn line is shown as given, the upper-case phrase
    // included; the regular text or an empty one is replaced by the Arabic dawn text. Regular
    // kinds show their text unchanged, even when it is empty or a fajr text.
    for (const auto &c : cases) {
        play({.kind = c.kind, .text = c.text});
        EXPECT_EQ(player.activeText(), c.shown)
            << c.kind.toStdString() << ": " << c.text.toStdString();
    }
}

TEST_F(AdhanPlayerTest, EveryFieldIsPublishedAndRingingComesLast)
{
    QStringList order;
    // note builds a slot that appends the given name to order; each connection captures its own
    // label.
    const auto note
        = [&](const char *name) { return [&order, name] { order << QString::fromLatin1(name); }; };
    // Connections made with context as receiver are broken when it goes out of scope, so no lambda
    // outlives order.
    QObject context;
    QObject::connect(&player, &AdhanPlayer::activeKindChanged, &context, note("kind"));
    QObject::connect(&player, &AdhanPlayer::activeTitleChanged, &context, note("title"));
    QObject::connect(&player, &AdhanPlayer::activeTextChanged, &context, note("text"));
    QObject::connect(&player, &AdhanPlayer::activePrayerNameChanged, &context, note("prayer"));
    QObject::connect(&player, &AdhanPlayer::rakatTitleChanged, &context, note("rakatTitle"));
    QObject::connect(&player, &AdhanPlayer::rakatLinesChanged, &context, note("rakatLines"));
    QObject::connect(&player, &AdhanPlayer::rakatTotalChanged, &context, note("rakatTotal"));
    QObject::connect(&player, &AdhanPlayer::ringingChanged, &context, note("ringing"));

    play({.kind = "fajr",
          .title = "T",
          .text = "As-salatu khayrun",
          .prayerName = "Fajr",
          .rakatTitle = "Fajr",
          .rakatLines = {"2 Sunnah"},
          .rakatTotal = "4"});
    // Every field's change signal is emitted before ringingChanged, so anything reacting to
    // ringing reads complete fields.
    EXPECT_EQ(order, QStringList({"kind", "title", "text", "prayer", "rakatTitle", "rakatLines",
                                  "rakatTotal", "ringing"}));
    EXPECT_EQ(player.property("activeKind").toString(), QStringLiteral("fajr"));
    EXPECT_EQ(player.property("rakatLines").toStringList(), QStringList{"2 Sunnah"});

    order.clear();
    player.stop();
    // Stop emits only ringing and then kind. The other fields keep their values and emit nothing.
    EXPECT_EQ(order, QStringList({"ringing", "kind"}));
    // activeKind is an optional; read through the property system, an empty one gives an empty
    // string.
    EXPECT_EQ(player.property("activeKind").toString(), QString()) << "none reads as empty";
}

TEST_F(AdhanPlayerTest, StopWhenIdleChangesNothingElse)
{
    // The first stop makes sure the player is idle before the spies start counting, whatever ran
    // before.
    player.stop();
    QSignalSpy title(&player, &AdhanPlayer::activeTitleChanged);
    QSignalSpy ringing(&player, &AdhanPlayer::ringingChanged);
    player.stop();
    EXPECT_FALSE(player.ringing());
    EXPECT_EQ(player.activeKind(), std::nullopt);
    EXPECT_EQ(title.count(), 0);
    EXPECT_EQ(ringing.count(), 0);
    // No recording was even tried.
    EXPECT_EQ(recordings.attempts(), 0);
    // Lets any pending speaker work finish before muteWrites is read, so a late write would still
    // be counted.
    speaker.settle();
    EXPECT_EQ(speaker.muteWrites, 0) << "no sound, so the speaker is left alone";
}

// MacSpeaker works on the fake speaker alone, so no fixture is needed.
TEST(MacSpeaker, AQuietOrMutedOutputIsMadeAudible)
{
    const struct {
        std::optional<double> volume;
        bool muted;
        std::optional<double> volumeAfter;
        int volumeWrites;
    } cases[] = {
        {0.2, true, 0.55, 1},
        {0.5, true, 0.5, 0},
        {0.5, false, 0.5, 0},
        {0.0, false, 0.55, 1},
        {0.349, true, 0.55, 1},
        {0.35, true, 0.35, 0},                 // the bound itself is loud enough
        {std::nullopt, true, std::nullopt, 0}, // an unreadable volume is left; the mute is not
    };
    // Traced from the cases: a volume below 0.35 is raised to 0.55 with one write, and 0.35 or
    // above is left alone. A muted output is always unmuted. An unreadable volume stays unreadable
    // with no volume write.
    for (const auto &c : cases) {
        // Each case gets a fresh fake, so its write counts start at zero.
        FakeSpeaker speaker;
        speaker.volume = c.volume;
        speaker.muted = c.muted;
        // makeAudible's result is checked only after speaker.settle(), while makeAudibleNow below
        // is checked at once.
        MacSpeaker::makeAudible();
        speaker.settle();
        EXPECT_EQ(speaker.volume, c.volumeAfter) << c.volume.value_or(-1);
        EXPECT_EQ(speaker.volumeWrites, c.volumeWrites) << c.volume.value_or(-1);
        EXPECT_FALSE(speaker.muted);
    }

    FakeSpeaker none;
    // With no default output, neither the volume nor the mute is touched, though both would
    // otherwise be changed.
    none.hasOutput = false;
    none.volume = 0.1;
    none.muted = true;
    MacSpeaker::makeAudibleNow();
    EXPECT_EQ(none.volumeWrites + none.muteWrites, 0) << "no default output: nothing is set";
}

TEST_F(AdhanPlayerTest, AnAdhanAndAnAlarmMakeAQuietMutedOutputAudible)
{
    // The adhan and the alarm each raise a quiet, muted output the same way: to 0.55 and unmuted.
    speaker.volume = 0.2;
    speaker.muted = true;
    play({});
    speaker.settle();
    EXPECT_EQ(speaker.volume, 0.55);
    EXPECT_FALSE(speaker.muted);

    speaker.volume = 0.1;
    speaker.muted = true;
    player.playEmergency("Tornado Warning", "Take shelter now.", false);
    speaker.settle();
    EXPECT_EQ(speaker.volume, 0.55);
    EXPECT_FALSE(speaker.muted);
}

TEST_F(AdhanPlayerTest, AHungSoundServerNeverHoldsUpTheOverlayWhichThenShowsSilently)
{
    // A stopped sound server: the output's look-up never answers and no
    // recording is ever heard.
    speaker.hang();
    // No recording ever reports being heard, so only soundStartLimit ends the wait for sound.
    recordings.setHeard([](const QUrl &) { return false; });

    testing::internal::CaptureStdout();
    // HangRescue releases the speaker if play blocks. returnedByItself is true only when play came
    // back without that help.
    HangRescue rescue([&] { speaker.release(); });
    play({.prayerName = "Maghrib", .maxSeconds = 0});
    EXPECT_TRUE(rescue.returnedByItself()) << "the adhan waited on the sound server";
    EXPECT_TRUE(player.ringing()) << "the overlay shows at once";
    EXPECT_EQ(player.activePrayerName(), QStringLiteral("Maghrib"));
    // The output is looked up exactly once, away from the calling thread; eventually polls until
    // that has happened.
    EXPECT_TRUE(eventually([&] { return speaker.lookups() == 1; }))
        << "the output is still asked, away from the interface";
    EXPECT_EQ(recordings.sounding(), builtInRegular);

    // One second short of soundStartLimit the recording is kept. At the limit it is dropped and
    // logged, and the overlay stays up.
    clock.advance(AdhanPlayer::soundStartLimit - 1s);
    EXPECT_EQ(recordings.sounding(), builtInRegular) << "it may still start";
    clock.advance(1s);
    EXPECT_EQ(recordings.sounding(), std::nullopt) << "not heard in time: dropped";
    EXPECT_TRUE(player.ringing()) << "the overlay stays up without sound";
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[Sorvane] the adhan sound did not start within 5 s"), std::string::npos)
        << log;
    // The silent length counts from the drop, not from the play: the adhan ends at soundStartLimit
    // plus silentSeconds.
    clock.advance(AdhanPlayer::silentSeconds - 1s);
    EXPECT_TRUE(player.ringing());
    clock.advance(1s);
    EXPECT_FALSE(player.ringing()) << "and ends after a silent adhan's length";

    // With a play length, that length; the alarm does not wait either.
    HangRescue again([&] { speaker.release(); });
    // With a 30 s play length the end is 30 s from the play, even though the sound was dropped.
    play({.maxSeconds = 30});
    // Running under the same rescue shows that playEmergency does not wait on the hung output
    // either.
    player.playEmergency("Tornado Warning", "Take shelter now.", false);
    EXPECT_TRUE(again.returnedByItself()) << "the adhan or the alarm waited on the sound server";
    EXPECT_TRUE(player.emergencyRinging());
    clock.advance(AdhanPlayer::soundStartLimit);
    EXPECT_EQ(recordings.sounding(), std::nullopt);
    EXPECT_TRUE(player.ringing());
    clock.advance(30s - AdhanPlayer::soundStartLimit);
    EXPECT_FALSE(player.ringing());
}

TEST_F(AdhanPlayerTest, ARecordingHeardWithinTheLimitPlaysOn)
{
    // Heard only when the test says so, as a slow output would start.
    recordings.setHeard([](const QUrl &) { return false; });
    play({.maxSeconds = 0});
    // QPointer turns null if the fake's player object is destroyed, so the ASSERT catches a
    // missing player rather than using a dangling one.
    QPointer<AudioFilePlayer> first = recordings.player(0);
    ASSERT_NE(first, nullptr);
    clock.advance(AdhanPlayer::soundStartLimit - 1s);
    // Emitting started by hand marks the recording heard one second before the limit, which
    // cancels the drop.
    Q_EMIT first->started();
    clock.advance(1h);
    EXPECT_EQ(recordings.sounding(), builtInRegular) << "heard within the limit: it plays on";
    EXPECT_TRUE(player.ringing());
    recordings.finish();
    settle();
    EXPECT_FALSE(player.ringing()) << "its end ends the adhan";
}

TEST_F(AdhanPlayerTest, ASoundThatStallsMidStreamEndsTheAdhanAboutWhenItWouldHavePlayedOut)
{
    // The sound server stops 2 s into the stream: the recording was heard,
    // and its position stays where it stopped for as long as the server hangs.
    const struct {
        const char *name;
        std::chrono::milliseconds length;
        // From the start, when the adhan ends.
        std::chrono::milliseconds bound;
    } cases[] = {
        {"a known length: that length and a margin", 150s, 150s + AdhanPlayer::lengthMargin},
        {"an unknown length: a silent adhan's length", 0s, AdhanPlayer::silentSeconds},
    };
    // Known length 150 s: the end is 150 s plus lengthMargin after the play. Unknown length (0):
    // the end is silentSeconds after the play, counted from the play and not from the stall.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        recordings.setLength(c.length);
        play({.maxSeconds = 0});
        clock.advance(2s);
        // From here the fake's position stays at 2 s, which the player notices only by looking
        // again as time passes.
        recordings.stall();
        testing::internal::CaptureStdout();
        // Looked at as time passes, as the clock would be.
        for (auto at = 2s; at < c.bound - 1s; at += 1s)
            clock.advance(1s);
        // One second before the bound it still rings; the last second ends it.
        EXPECT_TRUE(player.ringing()) << "not before the recording would have played out";
        EXPECT_EQ(recordings.sounding(), builtInRegular);
        clock.advance(1s);
        EXPECT_FALSE(player.ringing()) << "the face comes back at the bound";
        EXPECT_EQ(recordings.sounding(), std::nullopt) << "the stalled recording is dropped";
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("[Sorvane] the adhan sound stopped moving"), std::string::npos) << log;
    }

    // A normal play is unaffected: a recording that keeps moving plays on
    // past any bound, even one that stalls for a while and moves again, and
    // only its own end ends the adhan.
    recordings.setLength(150s);
    // Stalled from 20 s to 60 s and then moving again: 150 s of sound plus 40 s of stall ends at
    // 190 s, so at 185 s the adhan still rings.
    play({.maxSeconds = 0});
    clock.advance(20s);
    recordings.stall();
    clock.advance(40s);
    recordings.resume();
    // It plays out at 190 s.
    for (int second = 60; second < 185; ++second)
        clock.advance(1s);
    EXPECT_TRUE(player.ringing()) << "185 s in, past its length and margin, it still moves";
    recordings.finish();
    settle();
    EXPECT_FALSE(player.ringing());

    // Length 0 means unknown. A recording that keeps moving is never cut, even after 3 h.
    recordings.setLength(0s);
    play({.maxSeconds = 0});
    clock.advance(3h);
    EXPECT_TRUE(player.ringing()) << "a long recording that moves is never cut";
}

TEST_F(AdhanPlayerTest, ASecondAlarmRestartsTheEightSoundsAndItsBannerClears10_4sLater)
{
    // Times are measured in milliseconds from start on the virtual clock.
    const QDateTime start = clock.now();
    QList<qint64> clearedAt;
    QObject context;
    // Only the change to not ringing is recorded, so a restart that keeps the banner up adds
    // nothing.
    QObject::connect(&player, &AdhanPlayer::emergencyRingingChanged, &context, [&] {
        if (!player.emergencyRinging())
            clearedAt << start.msecsTo(clock.now());
    });

    player.playEmergency("Flood Warning", "First", true);
    EXPECT_TRUE(player.emergencyRinging());
    // 30 steps of 100 ms put the second call at 3 s, after the first alarm's sounds at 0, 1.3 and
    // 2.6 s.
    for (int i = 0; i < 30; ++i)
        clock.advance(100ms);
    player.playEmergency("Tornado Warning", "Second", false);
    EXPECT_EQ(player.emergencyTitle(), QStringLiteral("Tornado Warning"));
    EXPECT_EQ(player.emergencyBody(), QStringLiteral("Second"));
    // 200 steps reach 23 s, well past the second alarm's end.
    for (int i = 0; i < 200; ++i)
        clock.advance(100ms);

    QList<qint64> at;
    for (const QDateTime &t : alerts.played())
        at << start.msecsTo(t);
    // Sounds come every 1.3 s, eight per call. The second alarm starts afresh at 3000, so its
    // eighth sound is at 3000 + 7 × 1300 = 12100, and the banner clears one wait later, at 3000 +
    // 8 × 1300 = 13400.
    EXPECT_EQ(at, QList<qint64>({0, 1300, 2600, // the first alarm, until it was replaced
                                 3000, 4300, 5600, 6900, 8200, 9500, 10800, 12100}));
    EXPECT_EQ(clearedAt, QList<qint64>{13400}) << "10.4 s after the second call, once";
    EXPECT_FALSE(player.emergencyRinging());
    EXPECT_EQ(player.emergencyTitle(), QStringLiteral("Tornado Warning")) << "the texts stay";
}

TEST_F(AdhanPlayerTest, AnAlarmReplacedInItsLastWaitLeavesTheNewBannerUp)
{
    const QDateTime start = clock.now();
    player.playEmergency("First", "", false);
    // The first alarm's eighth sound is at 9.1 s, so 9.5 s falls in the wait before its banner
    // would have cleared at 10.4 s.
    for (int i = 0; i < 95; ++i)
        clock.advance(100ms);
    player.playEmergency("Second", "", false); // at 9.5 s, inside the first's eighth wait
    // 103 steps reach 19.8 s, still inside the second alarm's 10.4 s; the next step, to 19.9 s,
    // clears it. The first alarm's pending clear at 10.4 s must not take the banner down.
    for (int i = 0; i < 103; ++i) {
        clock.advance(100ms);
        ASSERT_TRUE(player.emergencyRinging()) << start.msecsTo(clock.now()) << " ms";
    }
    clock.advance(100ms);
    EXPECT_FALSE(player.emergencyRinging()) << "cleared 10.4 s after the second call";
    // Eight sounds from each call; the second call restarts the count.
    EXPECT_EQ(alerts.played().size(), 8 + 8);
}

TEST_F(AdhanPlayerTest, StoppingTheAlarmSilencesItAtOnceAndLeavesTheAdhanAlone)
{
    play({.maxSeconds = 0});
    player.playEmergency("Severe Thunderstorm Warning", "Move indoors.", false);
    // At 1.3 s two alarm sounds have played, at 0 and at 1.3 s.
    clock.advance(1300ms);
    ASSERT_EQ(alerts.played().size(), 2);

    // stopEmergency silences the alarm but keeps its texts, and it leaves the adhan untouched.
    player.stopEmergency();
    EXPECT_FALSE(player.emergencyRinging());
    EXPECT_EQ(player.emergencyBody(), QStringLiteral("Move indoors."));
    clock.advance(30s);
    EXPECT_EQ(alerts.played().size(), 2) << "no further sounds";
    EXPECT_TRUE(player.ringing()) << "the adhan goes on";

    player.playEmergency("Again", "", false);
    // stop acts on the adhan alone; the alarm goes on sounding every 1.3 s.
    player.stop();
    EXPECT_TRUE(player.emergencyRinging()) << "stopping the adhan leaves the alarm";
    clock.advance(1300ms);
    EXPECT_EQ(alerts.played().size(), 4);
}

TEST_F(AdhanPlayerTest, TheUsersRecordingOfTheKindPlaysWhenUsable)
{
    // The player goes by what is in place, however it got there.
    writeFile(AdhanAudioCache::storageDir() + "/fajr.mp3", 1001);
    // The URL of the file just written; at 1001 bytes it counts as a recording.
    const QUrl customFajr = *AdhanAudioCache::customURL("fajr");

    play({.kind = "fajr"});
    EXPECT_EQ(recordings.sounding(), customFajr);
    play({.kind = "regular"});
    EXPECT_EQ(recordings.sounding(), builtInRegular) << "the regular adhan has no own file";

    // Exactly 1000 bytes, put there by hand: not a recording.
    writeFile(AdhanAudioCache::storageDir() + "/regular.mp3", 1000);
    // A file of exactly 1000 bytes is not taken, so a recording must be larger than that; the
    // built-in sound plays instead.
    play({.kind = "regular"});
    EXPECT_EQ(recordings.sounding(), builtInRegular);
}

TEST_F(AdhanPlayerTest, AnUnplayableRecordingFallsBackToTheBuiltInSoundAndSaysSo)
{
    // Put in place by an earlier build, which took any file.
    writeFile(AdhanAudioCache::storageDir() + "/fajr.mp3", 5000);
    const QUrl customFajr = *AdhanAudioCache::customURL("fajr");
    // Every URL decodes except the custom one, so only the user's recording fails, and only after
    // it has started.
    recordings.setDecodes([&](const QUrl &url) { return url != customFajr; });

    testing::internal::CaptureStdout();
    play({.kind = "fajr", .maxSeconds = 0});
    // The custom recording is tried first. The decode failure arrives as queued work, which settle
    // delivers.
    EXPECT_EQ(recordings.sounding(), customFajr);
    settle();
    const std::string log = testing::internal::GetCapturedStdout();
    // The fallback is the built-in sound of the same kind, and the adhan keeps ringing.
    EXPECT_EQ(recordings.sounding(), builtInFajr) << "the built-in sound of the same kind";
    EXPECT_TRUE(player.ringing());
    EXPECT_NE(log.find("[Sorvane] your fajr adhan recording cannot be played"), std::string::npos)
        << log;
    recordings.finish();
    settle();
    EXPECT_FALSE(player.ringing()) << "the fallback's end ends the adhan";

    // A recording that cannot even be opened: the built-in one at once.
    recordings.setOpens([&](const QUrl &url) { return url != customFajr; });
    // When the file cannot be opened, the built-in sound is chosen at once, with no settle needed.
    play({.kind = "fajr"});
    EXPECT_EQ(recordings.sounding(), builtInFajr);
}

TEST_F(AdhanPlayerTest, WithNoPlayableSoundTheOverlayShowsForItsPlayLengthOrASilentAdhansLength)
{
    // Every URL fails to decode, built-in ones included, so no sound plays at all.
    recordings.setDecodes([](const QUrl &) { return false; });
    play({.maxSeconds = 15});
    settle();
    EXPECT_EQ(recordings.sounding(), std::nullopt);
    EXPECT_TRUE(player.ringing());
    // With a play length, that length alone ends the silent adhan.
    clock.advance(15s);
    EXPECT_FALSE(player.ringing()) << "the play length, not the silent length";

    // Without a play length nothing would ever end it: it shows silently for
    // about an adhan's length, whether the sound fails to play or to open.
    play({.maxSeconds = 0});
    settle();
    // Without a play length, a sound that fails to decode leaves the overlay up for silentSeconds,
    // and then it ends.
    clock.advance(AdhanPlayer::silentSeconds - 1s);
    EXPECT_TRUE(player.ringing());
    clock.advance(1s);
    EXPECT_FALSE(player.ringing());

    // Failing to open gives the same silent length, counted from the play, since no sound is ever
    // started.
    recordings.setOpens([](const QUrl &) { return false; });
    play({.maxSeconds = 0});
    EXPECT_TRUE(player.ringing());
    clock.advance(AdhanPlayer::silentSeconds);
    EXPECT_FALSE(player.ringing());

    play({.maxSeconds = 0});
    player.stop();
    EXPECT_FALSE(player.ringing()) << "Stop still ends it at once";
    clock.advance(AdhanPlayer::silentSeconds);
    EXPECT_FALSE(player.ringing());
}

// Runs without the fixture: builtInURL reads only the resources or the folder it is given.
TEST(AdhanPlayerBuiltIn, TheBuiltInSoundsAreFoundByTheirFormats)
{
    EXPECT_EQ(AdhanPlayer::builtInURL(true), builtInFajr);
    EXPECT_EQ(AdhanPlayer::builtInURL(false), builtInRegular);
    // The alert sound resource must hold more than 1000 bytes.
    EXPECT_GT(QFile(":/resources/sounds/alert.wav").size(), 1000);

    QTemporaryDir folder;
    // An empty folder has no match, so the result is empty.
    EXPECT_EQ(AdhanPlayer::builtInURL(true, folder.path()), std::nullopt);
    for (const char *name : {"adhan_fajr.wav", "adhan_fajr.oga", "adhan_fajr.caf"})
        writeFile(folder.filePath(name), 10);
    // Of .wav, .oga and .caf, the .oga is chosen, and an .mp3 added later wins over it. No regular
    // file exists, so the regular lookup stays empty.
    EXPECT_EQ(AdhanPlayer::builtInURL(true, folder.path()),
              QUrl::fromLocalFile(folder.filePath("adhan_fajr.oga")));
    writeFile(folder.filePath("adhan_fajr.mp3"), 10);
    EXPECT_EQ(AdhanPlayer::builtInURL(true, folder.path()),
              QUrl::fromLocalFile(folder.filePath("adhan_fajr.mp3")));
    EXPECT_EQ(AdhanPlayer::builtInURL(false, folder.path()), std::nullopt);
}
