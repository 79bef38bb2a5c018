#include "adhan/AdhanAudioCache.h"
#include "adhan/AdhanPlayer.h"
#include "platform/SoundThread.h"
#include "support/HangRescue.h"
#include "support/PrivateSoundServer.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;

// The player on the system's own sound output, as CI has it: no sound device
// and no sound server. Time for the timers is virtual; the recordings play in
// real time to nowhere.

TEST(AdhanRealSound, AnUnplayableOwnRecordingGivesWayToTheBuiltInOneWhichPlaysToItsEnd)
{
    TempHome home;
    VirtualClock clock;
    QTemporaryDir dir;
    // Never the machine's own sound server: a test must not change its volume.
    ScopedEnv server("PULSE_SERVER", "unix:" + dir.filePath("no-server").toUtf8());
    // Put in place by an earlier build, which took any file.
    QFile picked(AdhanAudioCache::storageDir() + "/fajr.mp3");
    ASSERT_TRUE(picked.open(QIODevice::WriteOnly));
    picked.write(QByteArray("<html>not a recording</html>\n").repeated(100));
    picked.close();
    ASSERT_TRUE(AdhanAudioCache::hasCustom("fajr"));

    AdhanPlayer &player = AdhanPlayer::shared();
    testing::internal::CaptureStdout();
    player.play("fajr", "Fajr Adhan", "", "Fajr", "", "", 0, false, "Fajr", {"2 Sunnah"}, "");
    ASSERT_TRUE(player.ringing());
    // The whole built-in melody plays; the limit only matters if it never ends.
    const bool ended = QTest::qWaitFor([&] { return !player.ringing(); }, 180'000);
    const QString log = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(ended) << "the player reports the end and clears ringing";
    EXPECT_EQ(player.activeKind(), std::nullopt);
    EXPECT_TRUE(log.contains("[Sorvane] your fajr adhan recording cannot be played"))
        << qPrintable(log);
    EXPECT_FALSE(log.contains("built-in adhan sound cannot")) << qPrintable(log);
}

TEST(AdhanRealSound, WithTheSoundServerStoppedTheOverlayShowsAtOnceAndThenWithoutSound)
{
    TempHome home;
    VirtualClock clock;
    PrivateSoundServer server;
    if (!server.running())
        GTEST_SKIP() << "no pulseaudio to run a private sound server (scripts/setup installs it)";
    ScopedEnv address("PULSE_SERVER", server.address());
    // As `kill -STOP` on the desktop's sound server shortly before a prayer.
    ASSERT_TRUE(server.suspend());

    AdhanPlayer &player = AdhanPlayer::shared();
    testing::internal::CaptureStdout();
    // Should the adhan wait on the server, the server is let go after a while
    // (before its clients' own time-outs) and the test fails.
    HangRescue rescue([pid = server.pid()] { ::kill(pid_t(pid), SIGCONT); });
    player.play("regular", "Adhan", "", "Maghrib", "", "", 0, false, "Maghrib", {"3 Fard"}, "");
    EXPECT_TRUE(rescue.returnedByItself()) << "the adhan waited on the stopped sound server";
    EXPECT_TRUE(player.ringing()) << "the overlay shows at once";

    clock.advance(AdhanPlayer::soundStartLimit);
    EXPECT_TRUE(player.ringing()) << "and stays without sound";
    const QString log = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(log.contains("[Sorvane] the adhan sound did not start within 5 s")) << qPrintable(log);
    clock.advance(AdhanPlayer::silentSeconds);
    EXPECT_FALSE(player.ringing()) << "for a silent adhan's length";

    server.resume();
    EXPECT_TRUE(SoundThread::waitUntilIdle(120s)) << "the sound thread goes on with the server";
}
