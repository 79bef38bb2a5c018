/*
 * Exercises the audio file player, the alert sound, the speaker output and the sound thread on
 * whatever sound setup the machine has, including none. playToTheEnd ties a player's finished and
 * failed signals to an Outcome and runs the event loop until one arrives, so a hang shows as a
 * failed expectation after patienceMs. PULSE_SERVER points either at a socket that does not exist
 * or at a private server. A semaphore-held sound thread and a suspended server check that no
 * interface call waits on sound work.
 */
#include "platform/SoundOutput.h"
#include "platform/MacSpeaker.h"
#include "platform/SoundThread.h"
#include "support/HangRescue.h"
#include "support/PrivateSoundServer.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <csignal>

using namespace std::chrono_literals;

// The system's sound output, on whatever this machine has: with no sound
// device at all, as in CI, every recording must still end or fail, and
// nothing may hang or crash.

namespace {

// Only matters when a test fails: a recording that never reports would hang.
constexpr int patienceMs = 120'000;

// started holds play's own answer; finished and failure are set by the signals, and a non-empty
// failure is how a failure is told apart.
struct Outcome {
    bool started = false;
    bool finished = false;
    QString failure;
};

// Waits only when play accepted the URL, since a refused URL sends no signal; qWaitFor runs the
// event loop, which lets the player's signals reach the lambdas.
Outcome playToTheEnd(const QUrl &url)
{
    std::unique_ptr<AudioFilePlayer> player = AudioFilePlayer::create();
    Outcome outcome;
    QObject::connect(player.get(), &AudioFilePlayer::finished, [&] { outcome.finished = true; });
    QObject::connect(player.get(), &AudioFilePlayer::failed,
                     [&](const QString &reason) { outcome.failure = reason; });
    outcome.started = player->play(url);
    if (outcome.started) {
        const bool ended = QTest::qWaitFor(
            [&] { return outcome.finished || !outcome.failure.isEmpty(); }, patienceMs);
        EXPECT_TRUE(ended) << url.toString().toStdString() << " neither ended nor failed";
    }
    return outcome;
}

QByteArray builtInRecording()
{
    // Read from Qt's resources; the empty array returned when it is missing makes the caller's
    // size check fail at once.
    QFile file(":/resources/sounds/adhan_regular.ogg");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A file that cannot be opened is left unwritten without error; the path is returned either
    // way, so the problem shows only when it is played.
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

// A WAV file whose audio is in a codec no installed decoder reads (WMA).
QByteArray wavOfAMissingCodec()
{
    QByteArray format;
    QDataStream f(&format, QIODevice::WriteOnly);
    f.setByteOrder(QDataStream::LittleEndian);
    f << quint16(0x0161) << quint16(1) << quint32(44100) << quint32(16000) << quint16(1)
      << quint16(0) << quint16(0);
    const QByteArray data(20000, '\0');
    QByteArray body = "WAVEfmt ";
    QDataStream b(&body, QIODevice::Append);
    b.setByteOrder(QDataStream::LittleEndian);
    b << quint32(format.size());
    body += format + "data";
    b << quint32(data.size());
    body += data;
    // Every length is little-endian, as RIFF wants; the outer length counts the finished body,
    // including its WAVE tag.
    QByteArray riff = "RIFF";
    QDataStream r(&riff, QIODevice::Append);
    r.setByteOrder(QDataStream::LittleEndian);
    r << quint32(body.size());
    return riff + body;
}

} // namespace

TEST(SoundOutput, ATruncatedRecordingPlaysToWhereItBreaksOff)
{
    QTemporaryDir dir;
    const QByteArray whole = builtInRecording();
    // At least 40000 bytes, so the 24000-byte cut really ends partway through the recording.
    ASSERT_GT(whole.size(), 40000);
    // The first seconds of the built-in melody, named as a custom recording is.
    const QString cut = write(dir.filePath("fajr.mp3"), whole.left(24000));
    const Outcome outcome = playToTheEnd(QUrl::fromLocalFile(cut));
    EXPECT_TRUE(outcome.started);
    EXPECT_TRUE(outcome.finished) << outcome.failure.toStdString();
}

TEST(SoundOutput, WhatCannotBePlayedFailsInsteadOfHanging)
{
    QTemporaryDir dir;
    const struct {
        const char *what;
        QString path;
    } cases[] = {
        {"text", write(dir.filePath("words.mp3"), QByteArray("this is not audio\n").repeated(200))},
        {"noise", write(dir.filePath("noise.ogg"), QByteArray(6000, '\x5a'))},
        {"a missing codec", write(dir.filePath("wma.wav"), wavOfAMissingCodec())},
    };
    // Each undecodable file is accepted by play and must then report a failure, never finished.
    for (const auto &c : cases) {
        const Outcome outcome = playToTheEnd(QUrl::fromLocalFile(c.path));
        EXPECT_TRUE(outcome.started) << c.what;
        EXPECT_FALSE(outcome.finished) << c.what;
        EXPECT_FALSE(outcome.failure.isEmpty()) << c.what;
    }

    // A file that does not exist, on disk or in the resources, is refused by play itself.
    std::unique_ptr<AudioFilePlayer> player = AudioFilePlayer::create();
    EXPECT_FALSE(player->play(QUrl::fromLocalFile(dir.filePath("absent.mp3"))));
    EXPECT_FALSE(player->play(QUrl("qrc:/resources/sounds/absent.ogg")));
}

TEST(SoundOutput, TheAlertSoundLoadsAndPlaysRepeatedlyWithoutADevice)
{
    // Anything the alert prints to stdout is captured; the alert is destroyed before the capture
    // is read, so output from its teardown counts too.
    testing::internal::CaptureStdout();
    std::unique_ptr<AlertSound> alert = AlertSound::create();
    alert->play(); // asked before it has loaded: plays once it has
    const bool loaded = QTest::qWaitFor([&] { return alert->isLoaded(); }, patienceMs);
    alert->play();
    alert->play();
    QCoreApplication::processEvents();
    alert.reset();
    EXPECT_TRUE(loaded) << "our alert sound loads";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing to report";
}

TEST(SoundOutput, WithNoSoundServerTheSpeakerIsLeftAloneAndThatIsSaidOnce)
{
    QTemporaryDir dir;
    // Never the machine's own server: a test must not change its volume.
    ScopedEnv server("PULSE_SERVER", "unix:" + dir.filePath("no-server").toUtf8());
    testing::internal::CaptureStdout();
    std::unique_ptr<SpeakerOutput> output = SpeakerOutput::create();
    // The path names nothing inside an empty temporary directory, so no server answers, the
    // default output does not open and the volume is unknown.
    EXPECT_FALSE(output->openDefaultOutput());
    EXPECT_EQ(output->volume(), std::nullopt);
    // Each of these calls would reach for the server, yet the message must be logged only once
    // across them all.
    output->setVolume(0.55);
    output->setMuted(false);
    MacSpeaker::makeAudible();
    MacSpeaker::makeAudible();
    // Waiting until the sound thread is idle lets all posted work log before the capture is read.
    EXPECT_TRUE(SoundThread::waitUntilIdle(120s));
    const QString log = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(log.count("[Sorvane] no sound server answers"), 1) << log.toStdString();
}


TEST(SoundOutput, AQuietMutedOutputOfTheSoundServerIsMadeAudible)
{
    TempHome home;
    PrivateSoundServer server;
    if (!server.running())
        GTEST_SKIP() << "no pulseaudio to run a private sound server (scripts/setup installs it)";
    ScopedEnv address("PULSE_SERVER", server.address());

    // Worked from the rows: 20% and 34% are lifted to 36045 on both channels, while 35% and 50%
    // are only unmuted, so the lift happens below 35%; 30% and 15% become 36045 and 18022, the
    // louder channel lifted and the other kept at half of it.
    const struct {
        QStringList volumes;
        bool muted;
        QList<int> after; // empty: as it was
    } cases[] = {
        {{"20%"}, true, {36045, 36045}}, // 0.55 of 65536
        {{"34%"}, false, {36045, 36045}},
        {{"35%"}, true, {}}, // loud enough: only unmuted
        {{"50%"}, true, {}},
        {{"30%", "15%"}, true, {36045, 18022}}, // raised, keeping the balance
    };
    for (const auto &c : cases) {
        server.set(c.volumes, c.muted);
        const QList<int> before = server.volumes();
        ASSERT_EQ(before.size(), 2);
        MacSpeaker::makeAudible();
        ASSERT_TRUE(SoundThread::waitUntilIdle(120s));
        EXPECT_EQ(server.volumes(), c.after.isEmpty() ? before : c.after)
            << c.volumes.join(' ').toStdString();
        EXPECT_FALSE(server.muted()) << c.volumes.join(' ').toStdString();
    }
}

TEST(SoundOutput, NoCallWaitsOnASoundThreadThatHangsAndItsWorkIsDoneOnceItGoesOn)
{
    QTemporaryDir dir;
    ScopedEnv server("PULSE_SERVER", "unix:" + dir.filePath("no-server").toUtf8());
    // The sound thread held in the sound system, as by a server that hangs.
    auto gate = std::make_shared<QSemaphore>();
    SoundThread::post([gate] { gate->acquire(); });

    // A player started, stopped and destroyed while the thread is held: none of these calls may
    // wait for it.
    std::unique_ptr<AudioFilePlayer> dropped = AudioFilePlayer::create();
    EXPECT_TRUE(dropped->play(QUrl("qrc:/resources/sounds/adhan_fajr.ogg")));
    dropped->stop();
    dropped.reset();
    std::unique_ptr<AudioFilePlayer> player = AudioFilePlayer::create();
    Outcome outcome;
    bool heard = false;
    QObject::connect(player.get(), &AudioFilePlayer::started, [&] { heard = true; });
    QObject::connect(player.get(), &AudioFilePlayer::finished, [&] { outcome.finished = true; });
    QObject::connect(player.get(), &AudioFilePlayer::failed,
                     [&](const QString &reason) { outcome.failure = reason; });
    EXPECT_TRUE(player->play(QUrl("qrc:/resources/sounds/alert.wav")));
    std::unique_ptr<AlertSound> alert = AlertSound::create();
    alert->play();
    MacSpeaker::makeAudible();
    QCoreApplication::processEvents();
    // Everything is queued behind the held thread, so no signal and no load can have happened yet.
    EXPECT_FALSE(heard || outcome.finished || alert->isLoaded()) << "nothing could have happened yet";

    // Once released, the queued work runs: the second player must start and then finish, and the
    // alert must load.
    gate->release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.finished || !outcome.failure.isEmpty(); },
                                patienceMs));
    EXPECT_TRUE(outcome.finished) << outcome.failure.toStdString();
    EXPECT_TRUE(heard) << "heard before its end";
    EXPECT_TRUE(QTest::qWaitFor([&] { return alert->isLoaded(); }, patienceMs));
    EXPECT_TRUE(SoundThread::waitUntilIdle(120s));
}

TEST(SoundOutput, AStoppedSoundServerHoldsUpNoCallOfTheInterface)
{
    TempHome home;
    PrivateSoundServer server;
    if (!server.running())
        GTEST_SKIP() << "no pulseaudio to run a private sound server (scripts/setup installs it)";
    ScopedEnv address("PULSE_SERVER", server.address());
    // The server is stopped, so any call that waits on its answer would block.
    ASSERT_TRUE(server.suspend());

    // Should a call wait on the server, the server is let go after a while
    // (before its clients' own time-outs) and the test fails.
    HangRescue rescue([pid = server.pid()] { ::kill(pid_t(pid), SIGCONT); });
    MacSpeaker::makeAudible();
    std::unique_ptr<AudioFilePlayer> player = AudioFilePlayer::create();
    bool heard = false;
    QObject::connect(player.get(), &AudioFilePlayer::started, [&] { heard = true; });
    EXPECT_TRUE(player->play(QUrl("qrc:/resources/sounds/adhan_regular.ogg")));
    std::unique_ptr<AlertSound> alert = AlertSound::create();
    alert->play();
    EXPECT_TRUE(rescue.returnedByItself()) << "a call waited on the stopped server";
    QCoreApplication::processEvents();
    EXPECT_FALSE(heard) << "nothing plays through a stopped server";
    // Both are destroyed while the server is still stopped, so their teardown must not wait on it
    // either.
    player.reset();
    alert.reset();

    server.resume();
    EXPECT_TRUE(SoundThread::waitUntilIdle(120s)) << "the sound thread goes on with the server";
}
