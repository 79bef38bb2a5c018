#include "platform/SoundOutput.h"

#include "platform/Diagnostics.h"
#include "platform/FactorySlot.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QSoundEffect>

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

class MediaFilePlayer final : public AudioFilePlayer
{
public:
    MediaFilePlayer()
    {
        m_player.setAudioOutput(&m_output);
        m_output.setVolume(1.0f);
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::EndOfMedia)
                        finish();
                    else if (status == QMediaPlayer::InvalidMedia)
                        fail(m_player.errorString());
                });
        connect(&m_player, &QMediaPlayer::errorOccurred, this,
                [this](QMediaPlayer::Error, const QString &text) { fail(text); });
    }

    bool play(const QUrl &url) override
    {
        if (m_done || !canOpen(url))
            return false;
        m_player.setSource(url);
        m_player.play();
        return true;
    }

    void stop() override
    {
        m_done = true;
        m_player.stop();
    }

private:
    void finish()
    {
        if (std::exchange(m_done, true))
            return;
        Q_EMIT finished();
    }

    void fail(const QString &reason)
    {
        if (std::exchange(m_done, true))
            return;
        Q_EMIT failed(reason.isEmpty() ? u"the recording cannot be played"_s : reason);
    }

    // The output outlives the player that sends to it.
    QAudioOutput m_output;
    QMediaPlayer m_player;
    bool m_done = false;
};

class EffectAlertSound final : public AlertSound
{
public:
    EffectAlertSound()
    {
        connect(&m_effect, &QSoundEffect::statusChanged, this, [this] {
            static std::atomic<bool> told = false;
            if (m_effect.status() == QSoundEffect::Error && !told.exchange(true))
                Diagnostics::log(u"the alert sound cannot be played"_s);
        });
        m_effect.setSource(QUrl(u"qrc:/resources/sounds/alert.wav"_s));
        m_effect.setVolume(1.0f);
    }

    void play() override { m_effect.play(); }
    bool isLoaded() const override { return m_effect.status() == QSoundEffect::Ready; }

private:
    QSoundEffect m_effect;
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
