/*
 * Holds three fakes that install factories on AudioFilePlayer, AlertSound and SpeakerOutput; each
 * product points back at its owner, which holds the rules and records, and each destructor clears
 * its factory. A player keeps its position as time already moved plus the current run measured on
 * Clock::shared(). The owner keeps QPointers to started players, so destroyed players drop out of
 * the sounding queries. Speaker outputs are asked on the sound thread; hang() blocks look-ups on a
 * semaphore until release().
 */
#include "support/FakeSound.h"

#include "platform/Clock.h"
#include "platform/SoundThread.h"

#include <QFileInfo>

#include <algorithm>

#include <gtest/gtest.h>

class FakeAudioFilePlayers::Player final : public AudioFilePlayer
{
public:
    explicit Player(FakeAudioFilePlayers *owner)
        : m_owner(owner)
    {}

    bool play(const QUrl &url) override
    {
        // Every call counts as an attempt, even a refused one; a refused call leaves no trace in
        // started() or the player list.
        ++m_owner->m_attempts;
        if (!m_owner->m_opens(url))
            return false;
        m_owner->m_started.append(url);
        m_owner->m_players.append(this);
        m_url = url;
        m_sounding = true;
        m_movingSince = Clock::shared().monotonicNow();
        // The failure is queued, so play() still returns true first; end(false) emits nothing if
        // stop() came in between. A player that is not heard never emits started() but still
        // sounds and moves.
        if (!m_owner->m_decodes(url)) {
            QMetaObject::invokeMethod(
                this, [this] { end(false); }, Qt::QueuedConnection);
        } else if (m_owner->m_heard(url)) {
            Q_EMIT started();
        }
        return true;
    }

    void stop() override
    {
        // Clearing the flag first makes a later end() or move() do nothing, and no finished() is
        // emitted.
        m_sounding = false;
        hold();
    }

    Progress progress() const override
    {
        // Example: 300 ms moved, running since 1000 ms, now 1500 ms gives 800; a length of 500
        // reports 500, and a length of 0 reports 800 unclamped.
        std::chrono::milliseconds position = m_moved;
        if (m_movingSince)
            position += Clock::shared().monotonicNow() - *m_movingSince;
        const std::chrono::milliseconds length = m_owner->m_length;
        return {length > std::chrono::milliseconds(0) ? std::min(position, length) : position,
                length};
    }

    // Stops moving where it is.
    void hold()
    {
        if (m_movingSince)
            m_moved += Clock::shared().monotonicNow() - *std::exchange(m_movingSince, std::nullopt);
    }
    void move()
    {
        // Only a sounding, held player starts a new run; a moving one keeps its start.
        if (m_sounding && !m_movingSince)
            m_movingSince = Clock::shared().monotonicNow();
    }

    bool sounding() const { return m_sounding; }
    QUrl url() const { return m_url; }

    void end(bool played)
    {
        // end() emits at most once, and never after stop().
        if (!std::exchange(m_sounding, false))
            return;
        hold();
        if (played)
            Q_EMIT finished();
        else
            Q_EMIT failed(QStringLiteral("could not determine the type of stream"));
    }

private:
    FakeAudioFilePlayers *m_owner;
    QUrl m_url;
    bool m_sounding = false;
    // How far it moved before its current run, and since when it moves.
    std::chrono::milliseconds m_moved{0};
    std::optional<std::chrono::milliseconds> m_movingSince;
};

FakeAudioFilePlayers::FakeAudioFilePlayers()
    : m_opens([](const QUrl &url) {
        return url.scheme() == u"qrc" ? QFileInfo::exists(u':' + url.path())
                                      : QFileInfo::exists(url.toLocalFile());
    })
    , m_decodes([](const QUrl &) { return true; })
    , m_heard([](const QUrl &) { return true; })
{
    AudioFilePlayer::setFactory([this] { return std::make_unique<Player>(this); });
}

FakeAudioFilePlayers::~FakeAudioFilePlayers()
{
    AudioFilePlayer::setFactory({});
}

QList<FakeAudioFilePlayers::Player *> FakeAudioFilePlayers::soundingPlayers() const
{
    QList<Player *> players;
    for (const auto &p : m_players) {
        // The cast holds because only Player objects are added; players that were destroyed are
        // null and skipped.
        if (auto *player = static_cast<Player *>(p.data()); player && player->sounding())
            players.append(player);
    }
    return players;
}

std::optional<QUrl> FakeAudioFilePlayers::sounding() const
{
    const QList<Player *> players = soundingPlayers();
    // When several sound, the earliest started is reported.
    return players.isEmpty() ? std::nullopt : std::optional(players.first()->url());
}

void FakeAudioFilePlayers::stall()
{
    for (Player *player : soundingPlayers())
        player->hold();
}

void FakeAudioFilePlayers::resume()
{
    for (Player *player : soundingPlayers())
        player->move();
}

void FakeAudioFilePlayers::finish()
{
    for (Player *player : soundingPlayers())
        player->end(true);
}

void FakeAudioFilePlayers::finish(int n)
{
    // value() gives null for an out-of-range index or a destroyed player, so nothing happens then.
    // The signal is sent directly without end(), so the sounding state stays as it is.
    if (auto *player = static_cast<Player *>(m_players.value(n).data())) {
        // A dropped recording's late end: its player still says so once.
        Q_EMIT player->finished();
    }
}

class FakeAlertSounds::Sound final : public AlertSound
{
public:
    explicit Sound(FakeAlertSounds *owner)
        : m_owner(owner)
    {}
    void play() override { m_owner->m_played.append(Clock::shared().now()); }
    bool isLoaded() const override { return true; }

private:
    FakeAlertSounds *m_owner;
};

FakeAlertSounds::FakeAlertSounds()
{
    AlertSound::setFactory([this] { return std::make_unique<Sound>(this); });
}

FakeAlertSounds::~FakeAlertSounds()
{
    AlertSound::setFactory({});
}

class FakeSpeaker::Output final : public SpeakerOutput
{
public:
    explicit Output(FakeSpeaker *owner)
        : m_owner(owner)
    {}

    bool openDefaultOutput() override
    {
        ++m_owner->m_lookups;
        // The lookup is counted before it blocks, so lookups() includes hanging ones. Each waiter
        // takes the single permit and puts it back, so one release() lets every blocked lookup
        // through in turn.
        if (m_owner->m_hanging.load()) {
            m_owner->m_gate.acquire();
            m_owner->m_gate.release();
        }
        // Read after any wait, so a change made during the hang is seen.
        return m_owner->hasOutput;
    }
    std::optional<double> volume() override
    {
        return m_owner->hasOutput ? m_owner->volume : std::nullopt;
    }
    void setVolume(double volume) override
    {
        // Without an output, writes are dropped and not counted.
        if (!m_owner->hasOutput)
            return;
        m_owner->volume = volume;
        ++m_owner->volumeWrites;
    }
    void setMuted(bool muted) override
    {
        if (!m_owner->hasOutput)
            return;
        m_owner->muted = muted;
        ++m_owner->muteWrites;
    }

private:
    FakeSpeaker *m_owner;
};

FakeSpeaker::FakeSpeaker()
{
    SpeakerOutput::setFactory([this] { return std::make_unique<Output>(this); });
}

FakeSpeaker::~FakeSpeaker()
{
    // Nothing may still be asking this fake once it is gone.
    release();
    // Waits for the sound thread to go idle after unblocking it, so no lookup still uses this
    // object when the factory is cleared.
    settle();
    SpeakerOutput::setFactory({});
}

void FakeSpeaker::settle()
{
    // A time-out marks the test failed but does not stop it.
    EXPECT_TRUE(SoundThread::waitUntilIdle(std::chrono::seconds(30)))
        << "the sound thread is stuck";
}

void FakeSpeaker::hang()
{
    m_hanging = true;
}

void FakeSpeaker::release()
{
    // The exchange adds a permit only for an actual hang, so a second release() cannot leave a
    // spare permit that would let a later hang() pass straight through.
    if (m_hanging.exchange(false))
        m_gate.release();
}
