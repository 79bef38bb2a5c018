#include "adhan/AdhanAudioCache.h"
#include "adhan/AdhanPlayer.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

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
    QFile picked(dir.filePath("adhan.mp3"));
    ASSERT_TRUE(picked.open(QIODevice::WriteOnly));
    picked.write(QByteArray("<html>not a recording</html>\n").repeated(100));
    picked.close();
    ASSERT_TRUE(AdhanAudioCache::installCustom("fajr", QUrl::fromLocalFile(picked.fileName())));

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
