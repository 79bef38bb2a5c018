#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

// Plays one recording once, at full volume. One player is made for each
// recording and dropped when the recording ends or is replaced. Signals come
// on the thread that owns the player. The system's player hands the work to
// the sound thread, so no call here waits on the sound server.
class AudioFilePlayer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AudioFilePlayer() override;

    // Starts the recording; false when the file cannot be opened at all. A
    // file that opens but cannot be played (not audio, no codec for it)
    // reports failed() a little later instead.
    virtual bool play(const QUrl &url) = 0;
    // Silences the recording; no signal follows.
    virtual void stop() = 0;

    struct Progress {
        // How far the recording has played.
        std::chrono::milliseconds position{0};
        // How long it is; 0 while unknown.
        std::chrono::milliseconds length{0};
    };
    // What the sound system last said of the recording. Never waits: a sound
    // server that hangs leaves its last word standing, so a stalled recording
    // reads the same position again and again.
    virtual Progress progress() const = 0;

    using Factory = std::function<std::unique_ptr<AudioFilePlayer>()>;
    // A new player from the installed factory (QtMultimedia by default).
    static std::unique_ptr<AudioFilePlayer> create();
    // Replaces the factory; an empty one restores the system's. For tests.
    static void setFactory(Factory factory);

    // Sets the system's sound output up on the sound thread ahead of the
    // first recording, so an adhan starts without that delay.
    static void prepare();

Q_SIGNALS:
    // The recording is heard: it has begun to move (once, before finished()).
    // A sound server that hangs keeps it from coming.
    void started();
    // The recording played to its end (once).
    void finished();
    // The recording could not be played (once, and never after finished()).
    void failed(const QString &reason);
};

// The short alert sound of the emergency alarm: our own chime, which stands in
// for the desktop's alert sound. Playing it again while it sounds restarts it.
class AlertSound : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AlertSound() override;

    // Sounds at once, or as soon as the sound has loaded.
    virtual void play() = 0;
    // Whether the sound has loaded (false while it loads or if it cannot).
    virtual bool isLoaded() const = 0;

    using Factory = std::function<std::unique_ptr<AlertSound>()>;
    // A new alert sound from the installed factory (QtMultimedia by default).
    static std::unique_ptr<AlertSound> create();
    // Replaces the factory; an empty one restores the system's. For tests.
    static void setFactory(Factory factory);
};

// Whether a file holds sound this computer can decode, as the recording
// player will need it: GStreamer reads it until a first piece of audio comes
// out, or it gives up.
namespace AudioFileProbe {

enum class Verdict {
    Audio,
    NotAudio,
    // No verdict within the limit (the media system does not answer).
    Undecided,
};

// Waits for the verdict, `limit` at most once decoding has begun, with an
// event loop of its own: never on the interface thread.
Verdict probe(const QString &path, std::chrono::milliseconds limit);

} // namespace AudioFileProbe
