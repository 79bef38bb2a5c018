#pragma once

#include "platform/MacSpeaker.h"
#include "platform/SoundOutput.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QSemaphore>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

// Stands in for the recording player while it lives: every player made
// through AudioFilePlayer::create() is one of its players. A recording plays
// until the test ends it with finish() or fail(); a file it refuses to open
// or cannot decode is set with the two rules. Its position moves on
// Clock::shared() from its start, up to its length, until the test stalls it.
class FakeAudioFilePlayers
{
public:
    FakeAudioFilePlayers();
    ~FakeAudioFilePlayers();
    FakeAudioFilePlayers(const FakeAudioFilePlayers &) = delete;
    FakeAudioFilePlayers &operator=(const FakeAudioFilePlayers &) = delete;

    using Rule = std::function<bool(const QUrl &)>;
    // play() gives false for these (by default: files that do not exist).
    void setOpens(Rule opens) { m_opens = std::move(opens); }
    // These start and report failed() on the next turn of the event loop.
    void setDecodes(Rule decodes) { m_decodes = std::move(decodes); }
    // Only these are heard (started()) as they start; the others play to a
    // sound server that hangs and never say anything. By default all are.
    void setHeard(Rule heard) { m_heard = std::move(heard); }

    // The length every recording reports; 0 (the default) for unknown.
    void setLength(std::chrono::milliseconds length) { m_length = length; }
    // The recording that sounds now stops moving, as when the sound server
    // is stopped in the middle of the stream, until resume().
    void stall();
    void resume();

    // Every recording started, in order, and how many were asked for.
    QList<QUrl> started() const { return m_started; }
    int attempts() const { return m_attempts; }
    // The recording that sounds now (started, not stopped, not ended).
    std::optional<QUrl> sounding() const;
    // Ends the recording that sounds now, as if it had played to its end.
    void finish();
    // The player of the n-th started recording, whatever became of it.
    AudioFilePlayer *player(int n) const { return m_players.value(n); }
    // Makes the n-th started recording's player report its end, even when it
    // was dropped meanwhile (then nothing happens).
    void finish(int n);

private:
    class Player;
    QList<Player *> soundingPlayers() const;

    Rule m_opens;
    Rule m_decodes;
    Rule m_heard;
    std::chrono::milliseconds m_length{0};
    QList<QUrl> m_started;
    QList<QPointer<AudioFilePlayer>> m_players;
    int m_attempts = 0;
};

// Stands in for the alert sound while it lives and notes the moment, on
// Clock::shared(), of every sound.
class FakeAlertSounds
{
public:
    FakeAlertSounds();
    ~FakeAlertSounds();
    FakeAlertSounds(const FakeAlertSounds &) = delete;
    FakeAlertSounds &operator=(const FakeAlertSounds &) = delete;

    QList<QDateTime> played() const { return m_played; }

private:
    class Sound;
    QList<QDateTime> m_played;
};

// Stands in for the default sound output while it lives. The output is
// asked on the sound thread: set the fields before the sound is asked for,
// and read them after settle().
class FakeSpeaker
{
public:
    FakeSpeaker();
    ~FakeSpeaker();
    FakeSpeaker(const FakeSpeaker &) = delete;
    FakeSpeaker &operator=(const FakeSpeaker &) = delete;

    // No default output (or no sound server): nothing can be read or set.
    bool hasOutput = true;
    // Nothing: the volume cannot be read.
    std::optional<double> volume = 0.5;
    bool muted = false;
    int volumeWrites = 0;
    int muteWrites = 0;

    // Waits until what was handed to the sound thread so far has run.
    void settle();
    // From now on a look-up of the output never answers, as with a sound
    // server that is stopped, until release().
    void hang();
    void release();
    // Look-ups begun so far; safe to read at any time.
    int lookups() const { return m_lookups.load(); }

private:
    class Output;
    std::atomic<int> m_lookups = 0;
    std::atomic<bool> m_hanging = false;
    QSemaphore m_gate;
};
