#include "platform/SoundOutput.h"

#include "platform/Diagnostics.h"
#include "platform/FactorySlot.h"
#include "platform/SoundThread.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioOutput>
#include <QEventLoop>
#include <QFile>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QTimer>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

FactorySlot<AudioFilePlayer> playerFactory;
FactorySlot<AlertSound> alertFactory;

// This Qt's ffmpeg media backend crashes without an audio device, while the
// GStreamer one plays to no device at all just as well. The backend is picked
// when the first media object is made, so this runs before each one; a
// backend chosen by the user's environment stays.
void preferGStreamer()
{
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

bool canOpen(const QUrl &url)
{
    if (url.isLocalFile())
        return QFile(url.toLocalFile()).open(QIODevice::ReadOnly);
    if (url.scheme() == u"qrc")
        return QFile::exists(u':' + url.path());
    return false;
}

// One recording on the sound thread, where its Qt Multimedia objects are
// made, used and deleted. Making them is where a hung sound server holds on.
class RecordingOnSoundThread final : public QObject
{
    Q_OBJECT

public:
    // Set from the interface thread once the recording is no longer wanted:
    // one dropped before its turn never reaches the sound system.
    std::atomic<bool> dropped = false;
    // What the player last said of the recording, in milliseconds, read from
    // the interface thread without waiting on this one.
    std::atomic<qint64> position = 0;
    std::atomic<qint64> length = 0;

    void play(const QUrl &url)
    {
        if (dropped.load())
            return;
        m_output = std::make_unique<QAudioOutput>();
        m_output->setVolume(1.0f);
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(m_output.get());
        connect(m_player.get(), &QMediaPlayer::positionChanged, this, [this](qint64 at) {
            position = at;
            if (at > 0)
                begin();
        });
        connect(m_player.get(), &QMediaPlayer::durationChanged, this,
                [this](qint64 duration) { length = duration; });
        connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::EndOfMedia) {
                        begin();
                        if (end())
                            Q_EMIT finished();
                    } else if (status == QMediaPlayer::InvalidMedia) {
                        fail(m_player->errorString());
                    }
                });
        connect(m_player.get(), &QMediaPlayer::errorOccurred, this,
                [this](QMediaPlayer::Error, const QString &text) { fail(text); });
        if (dropped.load())
            return;
        m_player->setSource(url);
        m_player->play();
    }

    void stop()
    {
        m_ended = true;
        if (m_player)
            m_player->stop();
    }

Q_SIGNALS:
    void started();
    void finished();
    void failed(const QString &reason);

private:
    void begin()
    {
        if (!std::exchange(m_begun, true) && !m_ended)
            Q_EMIT started();
    }

    bool end() { return !std::exchange(m_ended, true); }

    void fail(const QString &reason)
    {
        if (end())
            Q_EMIT failed(reason);
    }

    // The output outlives the player that sends to it.
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
    bool m_begun = false;
    bool m_ended = false;
};

// The interface thread's side of a recording: it hands each call over to the
// sound thread and never waits for an answer.
class MediaFilePlayer final : public AudioFilePlayer
{
public:
    MediaFilePlayer()
        : m_recording(new RecordingOnSoundThread)
    {
        m_recording->moveToThread(SoundThread::thread());
        connect(m_recording, &RecordingOnSoundThread::started, this, [this] {
            if (!m_done)
                Q_EMIT started();
        });
        connect(m_recording, &RecordingOnSoundThread::finished, this, [this] {
            if (!std::exchange(m_done, true))
                Q_EMIT finished();
        });
        connect(m_recording, &RecordingOnSoundThread::failed, this, [this](const QString &reason) {
            if (!std::exchange(m_done, true))
                Q_EMIT failed(reason.isEmpty() ? u"the recording cannot be played"_s : reason);
        });
    }

    ~MediaFilePlayer() override
    {
        // Its objects go on the thread that made them, whenever it gets to it.
        m_recording->dropped = true;
        m_recording->deleteLater();
    }

    MediaFilePlayer(const MediaFilePlayer &) = delete;
    MediaFilePlayer &operator=(const MediaFilePlayer &) = delete;

    bool play(const QUrl &url) override
    {
        if (m_done || std::exchange(m_asked, true) || !canOpen(url))
            return false;
        RecordingOnSoundThread *recording = m_recording;
        QMetaObject::invokeMethod(
            recording, [recording, url] { recording->play(url); }, Qt::QueuedConnection);
        return true;
    }

    void stop() override
    {
        m_done = true;
        m_recording->dropped = true;
        RecordingOnSoundThread *recording = m_recording;
        QMetaObject::invokeMethod(
            recording, [recording] { recording->stop(); }, Qt::QueuedConnection);
    }

    Progress progress() const override
    {
        return {std::chrono::milliseconds(m_recording->position.load()),
                std::chrono::milliseconds(std::max<qint64>(0, m_recording->length.load()))};
    }

private:
    RecordingOnSoundThread *m_recording;
    bool m_asked = false;
    bool m_done = false;
};

// The alert chime on the sound thread.
class ChimeOnSoundThread final : public QObject
{
    Q_OBJECT

public:
    std::atomic<bool> dropped = false;
    // What the player last said of the recording, in milliseconds, read from
    // the interface thread without waiting on this one.
    std::atomic<qint64> position = 0;
    std::atomic<qint64> length = 0;

    void load()
    {
        if (dropped.load() || m_effect)
            return;
        m_effect = std::make_unique<QSoundEffect>();
        connect(m_effect.get(), &QSoundEffect::statusChanged, this, [this] {
            static std::atomic<bool> told = false;
            if (m_effect->status() == QSoundEffect::Error && !told.exchange(true))
                Diagnostics::log(u"the alert sound cannot be played"_s);
            Q_EMIT loadedChanged(m_effect->status() == QSoundEffect::Ready);
        });
        m_effect->setSource(QUrl(u"qrc:/resources/sounds/alert.wav"_s));
        m_effect->setVolume(1.0f);
    }

    void play()
    {
        load();
        if (m_effect && !dropped.load())
            m_effect->play();
    }

Q_SIGNALS:
    void loadedChanged(bool loaded);

private:
    std::unique_ptr<QSoundEffect> m_effect;
};

class EffectAlertSound final : public AlertSound
{
public:
    EffectAlertSound()
        : m_chime(new ChimeOnSoundThread)
    {
        m_chime->moveToThread(SoundThread::thread());
        connect(m_chime, &ChimeOnSoundThread::loadedChanged, this,
                [this](bool loaded) { m_loaded = loaded; });
        ChimeOnSoundThread *chime = m_chime;
        QMetaObject::invokeMethod(chime, [chime] { chime->load(); }, Qt::QueuedConnection);
    }

    ~EffectAlertSound() override
    {
        m_chime->dropped = true;
        m_chime->deleteLater();
    }

    EffectAlertSound(const EffectAlertSound &) = delete;
    EffectAlertSound &operator=(const EffectAlertSound &) = delete;

    void play() override
    {
        ChimeOnSoundThread *chime = m_chime;
        QMetaObject::invokeMethod(chime, [chime] { chime->play(); }, Qt::QueuedConnection);
    }

    bool isLoaded() const override { return m_loaded; }

private:
    ChimeOnSoundThread *m_chime;
    bool m_loaded = false;
};

} // namespace

AudioFilePlayer::~AudioFilePlayer() = default;

std::unique_ptr<AudioFilePlayer> AudioFilePlayer::create()
{
    return playerFactory.make([] {
        preferGStreamer();
        return std::make_unique<MediaFilePlayer>();
    });
}

void AudioFilePlayer::setFactory(Factory factory)
{
    playerFactory.install(std::move(factory));
}

void AudioFilePlayer::prepare()
{
    preferGStreamer();
    SoundThread::post([] {
        // The media system, its plugins and the sound server's outputs are
        // set up by the first player and stay set up for the next.
        // Children go in the order they came: the player before its output.
        auto *held = new QObject;
        auto *player = new QMediaPlayer(held);
        player->setAudioOutput(new QAudioOutput(held));
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, held,
                         [held](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::LoadedMedia
                                 || status == QMediaPlayer::InvalidMedia)
                                 held->deleteLater();
                         });
        player->setSource(QUrl(u"qrc:/resources/sounds/alert.wav"_s));
    });
}

AlertSound::~AlertSound() = default;

std::unique_ptr<AlertSound> AlertSound::create()
{
    return alertFactory.make([] {
        preferGStreamer();
        return std::make_unique<EffectAlertSound>();
    });
}

void AlertSound::setFactory(Factory factory)
{
    alertFactory.install(std::move(factory));
}

namespace AudioFileProbe {

Verdict probe(const QString &path, std::chrono::milliseconds limit)
{
    preferGStreamer();
    QAudioDecoder decoder;
    QEventLoop loop;
    Verdict verdict = Verdict::Undecided;
    const auto decide = [&](Verdict v) {
        if (verdict == Verdict::Undecided)
            verdict = v;
        loop.quit();
    };
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, &loop, [&] {
        const QAudioBuffer buffer = decoder.read();
        if (buffer.isValid() && buffer.frameCount() > 0)
            decide(Verdict::Audio);
    });
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop,
                     [&] { decide(Verdict::NotAudio); });
    // The end without a single piece of audio: nothing in it is sound.
    QObject::connect(&decoder, &QAudioDecoder::finished, &loop,
                     [&] { decide(Verdict::NotAudio); });
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    decoder.setSource(QUrl::fromLocalFile(path));
    decoder.start();
    if (verdict == Verdict::Undecided)
        loop.exec();
    decoder.stop();
    return verdict;
}

} // namespace AudioFileProbe

#include "SoundOutput.moc"
