#include "platform/SoundOutput.h"
#include "platform/MacSpeaker.h"
#include "support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The system's sound output, on whatever this machine has: with no sound
// device at all, as in CI, every recording must still end or fail, and
// nothing may hang or crash.

namespace {

// Only matters when a test fails: a recording that never reports would hang.
constexpr int patienceMs = 120'000;

struct Outcome {
    bool started = false;
    bool finished = false;
    QString failure;
};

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
    QFile file(":/resources/sounds/adhan_regular.ogg");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString write(const QString &path, const QByteArray &content)
{
    QFile file(path);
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
    for (const auto &c : cases) {
        const Outcome outcome = playToTheEnd(QUrl::fromLocalFile(c.path));
        EXPECT_TRUE(outcome.started) << c.what;
        EXPECT_FALSE(outcome.finished) << c.what;
        EXPECT_FALSE(outcome.failure.isEmpty()) << c.what;
    }

    std::unique_ptr<AudioFilePlayer> player = AudioFilePlayer::create();
    EXPECT_FALSE(player->play(QUrl::fromLocalFile(dir.filePath("absent.mp3"))));
    EXPECT_FALSE(player->play(QUrl("qrc:/resources/sounds/absent.ogg")));
}

TEST(SoundOutput, TheAlertSoundLoadsAndPlaysRepeatedlyWithoutADevice)
{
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
    EXPECT_FALSE(output->openDefaultOutput());
    EXPECT_EQ(output->volume(), std::nullopt);
    output->setVolume(0.55);
    output->setMuted(false);
    MacSpeaker::makeAudible();
    MacSpeaker::makeAudible();
    const QString log = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(log.count("[Sorvane] no sound server answers"), 1) << log.toStdString();
}
