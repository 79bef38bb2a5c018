/*
 * Plays one adhan at a time and, beside it, the emergency alarm. play() bumps m_playGeneration and
 * tries the user's recording, then the built-in one, then silence. Every later callback carries
 * the generation it started with and does nothing once that differs, so a replaced or stopped
 * adhan cannot touch the one after it. Within one play, m_recording numbers each sound player, so
 * the start watchdog and progress checks of a dropped player are void. The adhan ends at whichever
 * comes first: the recording's end, the auto-stop coroutine, a stall found by checkProgress, or
 * stop(); the emergency loop has its own flag and sound and touches none of this.
 */
#include "adhan/AdhanPlayer.h"

#include "adhan/AdhanAudioCache.h"
#include "model/AdhanTexts.h"
#include "platform/Clock.h"
#include "platform/Diagnostics.h"
#include "platform/MacSpeaker.h"
#include "platform/SoundOutput.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Eight sounds with a 1.3 s sleep after each, the last included, so emergencyLoop clears the
// banner 8 × 1.3 = 10.4 s after the start.
constexpr int emergencySounds = 8;
constexpr auto emergencyGap = 1300ms;

} // namespace

AdhanPlayer::AdhanPlayer(QObject *parent)
    : QObject(parent)
{}

AdhanPlayer::~AdhanPlayer() = default;

AdhanPlayer &AdhanPlayer::shared()
{
    // Never destroyed: the sound objects it may hold must not outlive the
    // application object in a static destructor.
    static AdhanPlayer *const instance = new AdhanPlayer;
    return *instance;
}

// Emits the change signal only when the value really differs, so a repeated play() with equal
// fields wakes no bindings.
template<typename T>
void AdhanPlayer::publish(T &field, const T &value, void (AdhanPlayer::*changed)())
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
}

// Sets the flag that the coroutine, holding its own copy of the handle, reads after each sleep,
// then drops this side's hold; a null handle is only reset.
void AdhanPlayer::cancel(TaskHandle &task)
{
    if (task)
        *task = true;
    task.reset();
}

void AdhanPlayer::play(const QString &kind, const QString &title, const QString &text,
                       const QString &prayerName, const QString &, const QString &, int maxSeconds,
                       bool, const QString &rakatTitle, const QStringList &rakatLines,
                       const QString &rakatTotal)
{
    // Bumped first, so callbacks of the previous adhan that are still queued see a stale
    // generation and return.
    const quint64 generation = ++m_playGeneration;
    dropRecording();
    MacSpeaker::makeAudible();

    publish(m_activeKind, std::optional(kind), &AdhanPlayer::activeKindChanged);
    publish(m_activeTitle, title, &AdhanPlayer::activeTitleChanged);
    // A dawn text without its dawn line (a server's or a language's) would
    // show the wrong call; the Arabic dawn text always has it.
    const bool fajrWithoutDawnLine = kind == u"fajr" && !AdhanTexts::containsFajrExtra(text);
    publish(m_activeText, fajrWithoutDawnLine ? AdhanTexts::table(u"ar"_s).fajr : text,
            &AdhanPlayer::activeTextChanged);
    publish(m_activePrayerName, prayerName, &AdhanPlayer::activePrayerNameChanged);
    publish(m_rakatTitle, rakatTitle, &AdhanPlayer::rakatTitleChanged);
    publish(m_rakatLines, rakatLines, &AdhanPlayer::rakatLinesChanged);
    publish(m_rakatTotal, rakatTotal, &AdhanPlayer::rakatTotalChanged);
    // Ringing turns true only after the texts are published, so a listener woken by ringingChanged
    // already reads the new title, text and rakat lines.
    publish(m_ringing, true, &AdhanPlayer::ringingChanged);

    // An earlier auto-stop is cancelled in every case. With maxSeconds 0 or less none is armed
    // here, and noSoundPlays may arm the silent one later.
    cancel(m_autoStopTask);
    if (maxSeconds > 0) {
        m_autoStopTask = std::make_shared<bool>(false);
        // A play length from a damaged setting can be huge; no adhan is
        // longer than a day, and a timer's milliseconds must fit an int.
        autoStopAfter(this, std::min<std::chrono::seconds>(std::chrono::seconds(maxSeconds), 24h),
                      m_autoStopTask);
    }

    // The user's recording of this kind wins when it is usable; playFile itself falls back to the
    // built-in sound.
    if (const std::optional<QUrl> custom = AdhanAudioCache::customURL(kind))
        playFile(*custom, generation);
    else
        playBundled(kind == u"fajr", generation);
}

void AdhanPlayer::stop()
{
    // Voids every pending callback of the adhan that rang before its timer and sound are dropped.
    ++m_playGeneration;
    cancel(m_autoStopTask);
    dropRecording();
    publish(m_ringing, false, &AdhanPlayer::ringingChanged);
    publish(m_activeKind, std::optional<QString>(), &AdhanPlayer::activeKindChanged);
}

QCoro::Task<> AdhanPlayer::autoStopAfter(QPointer<AdhanPlayer> player, std::chrono::seconds delay,
                                         TaskHandle task)
{
    // The player may be destroyed or the timer cancelled during the sleep, so the QPointer and the
    // handle's flag are checked only after it.
    co_await Clock::shared().sleep(delay);
    if (*task || !player)
        co_return;
    cancel(player->m_autoStopTask);
    player->stop();
}

void AdhanPlayer::playFile(const QUrl &url, quint64 generation)
{
    if (generation != m_playGeneration)
        return;
    // A recording that cannot even be opened gets the built-in sound of the same kind;
    // activeKindName() still holds the kind play() published.
    if (playOnce(url, generation, true))
        return;
    Diagnostics::log(
        u"your %1 adhan recording cannot be opened; the built-in sound plays instead"_s.arg(
            activeKindName()));
    playBundled(activeKindName() == u"fajr", generation);
}

void AdhanPlayer::playBundled(bool fajr, quint64 generation)
{
    if (generation != m_playGeneration)
        return;
    // A missing built-in file and one that fails to open both end in noSoundPlays, so the overlay
    // still ends on its own.
    const std::optional<QUrl> url = builtInURL(fajr);
    if (!url) {
        Diagnostics::log(u"no built-in adhan sound is present; the adhan shows without sound"_s);
        noSoundPlays(generation);
        return;
    }
    if (!playOnce(*url, generation, false)) {
        Diagnostics::log(u"the built-in adhan sound cannot be opened"_s);
        noSoundPlays(generation);
    }
}

void AdhanPlayer::noSoundPlays(quint64 generation)
{
    // An auto-stop already armed from maxSeconds is kept, so the silent adhan ends at that length
    // rather than after silentSeconds (180 s).
    if (generation != m_playGeneration || m_autoStopTask)
        return;
    m_autoStopTask = std::make_shared<bool>(false);
    autoStopAfter(this, silentSeconds, m_autoStopTask);
}

bool AdhanPlayer::playOnce(const QUrl &url, quint64 generation, bool custom)
{
    if (generation != m_playGeneration)
        return false;
    // A new recording number voids the start watchdog and progress checks of any earlier player.
    const quint64 recording = ++m_recording;
    m_recordingHeard = false;
    std::unique_ptr<AudioFilePlayer> player = AudioFilePlayer::create();
    // A direct connection, so a start reported inside play() itself is recorded before the check
    // of m_recordingHeard below.
    connect(player.get(), &AudioFilePlayer::started, this,
            [this, recording] { recordingStarted(recording); });
    // Queued: the end of a recording is handled on the next turn of the event
    // loop, never inside the sound system's own call.
    connect(
        player.get(), &AudioFilePlayer::finished, this,
        [this, generation] { recordingEnded(generation); }, Qt::QueuedConnection);
    connect(
        player.get(), &AudioFilePlayer::failed, this,
        [this, generation, custom](const QString &reason) {
            recordingFailed(generation, custom, reason);
        },
        Qt::QueuedConnection);
    // When play() refuses, the local unique_ptr destroys the new player with its connections, and
    // m_player stays empty.
    if (!player->play(url))
        return false;
    m_player = std::move(player);
    // Only a recording not yet heard gets the 5 s watchdog.
    if (!m_recordingHeard) {
        Clock::shared().callAfter(soundStartLimit, this,
                                  [this, recording] { recordingNotHeard(recording); });
    }
    return true;
}

void AdhanPlayer::recordingStarted(quint64 recording)
{
    if (recording != m_recording || m_recordingHeard)
        return;
    m_recordingHeard = true;
    // The time and position of the first sound anchor the stall limit that checkProgress computes.
    m_heardAt = Clock::shared().monotonicNow();
    m_heardPosition = m_player ? m_player->progress().position : 0ms;
    m_lookedPosition = m_heardPosition;
    watchProgress(recording, progressCheck);
}

void AdhanPlayer::watchProgress(quint64 recording, std::chrono::milliseconds delay)
{
    Clock::shared().callAfter(delay, this, [this, recording] { checkProgress(recording); });
}

void AdhanPlayer::checkProgress(quint64 recording)
{
    if (recording != m_recording || !m_player)
        return;
    // Any move since the last look means it still plays, so it is looked at again in 15 s.
    const AudioFilePlayer::Progress progress = m_player->progress();
    const bool moved = progress.position != m_lookedPosition;
    m_lookedPosition = progress.position;
    if (moved) {
        watchProgress(recording, progressCheck);
        return;
    }
    // Example: a 200 s recording heard at position 0 gives showsFor 210 s; stalled at 55 s, the
    // look at 75 s finds it unmoved, leaving 135 s, and the look at 210 s stops the adhan if it is
    // still there. An unknown length gives 180 s.
    const std::chrono::milliseconds showsFor
        = progress.length > 0ms
              ? std::max(progress.length - m_heardPosition, 0ms) + lengthMargin
              : std::chrono::milliseconds(silentSeconds);
    const std::chrono::milliseconds left = m_heardAt + showsFor - Clock::shared().monotonicNow();
    if (left > 0ms) {
        // Looked at again when it would have played out: still where it is
        // then, it ends there.
        watchProgress(recording, left);
        return;
    }
    Diagnostics::log(u"the adhan sound stopped moving; the adhan ends"_s);
    stop();
}

void AdhanPlayer::recordingNotHeard(quint64 recording)
{
    // Only the recording it was set for counts, still unheard and still held; a dropped or started
    // one returns.
    if (recording != m_recording || m_recordingHeard || !m_player)
        return;
    Diagnostics::log(u"the adhan sound did not start within %1 s; the adhan shows without sound"_s
                         .arg(soundStartLimit.count()));
    dropRecording();
    noSoundPlays(m_playGeneration);
}

void AdhanPlayer::recordingEnded(quint64 generation)
{
    // The end of a recording that was replaced since must not cut off the
    // adhan that replaced it.
    if (generation != m_playGeneration)
        return;
    // A recording played to its end ends the adhan at once, before any maxSeconds limit.
    cancel(m_autoStopTask);
    stop();
}

void AdhanPlayer::recordingFailed(quint64 generation, bool custom, const QString &reason)
{
    if (generation != m_playGeneration)
        return;
    dropRecording();
    // A failing built-in sound leaves the adhan silent; a failing custom one falls back to the
    // built-in sound of the active kind.
    if (!custom) {
        Diagnostics::log(u"the built-in adhan sound cannot be played (%1)"_s.arg(reason));
        noSoundPlays(generation);
        return;
    }
    Diagnostics::log(
        u"your %1 adhan recording cannot be played (%2); the built-in sound plays instead"_s.arg(
            activeKindName(), reason));
    playBundled(activeKindName() == u"fajr", generation);
}

void AdhanPlayer::dropRecording()
{
    // Bumped even with no player, so the watchdogs of the previous recording stay void.
    ++m_recording;
    if (!m_player)
        return;
    // Disconnected before stop(), so signals that the stopped player emits reach no handler.
    m_player->disconnect(this);
    m_player->stop();
    m_player.reset();
}

std::optional<QUrl> AdhanPlayer::builtInURL(bool fajr, const QString &folder)
{
    const QString name = fajr ? u"adhan_fajr"_s : u"adhan_regular"_s;
    // The first extension present wins. A resource path such as
    // ":/resources/sounds/adhan_fajr.mp3" becomes the URL "qrc:/resources/sounds/adhan_fajr.mp3";
    // any other path becomes a file URL.
    for (const QString &extension : {u".mp3"_s, u".ogg"_s, u".oga"_s, u".wav"_s}) {
        const QString path = folder + u'/' + name + extension;
        if (!QFile::exists(path))
            continue;
        if (path.startsWith(u':'))
            return QUrl(u"qrc"_s + path);
        return QUrl::fromLocalFile(path);
    }
    return std::nullopt;
}

void AdhanPlayer::playEmergency(const QString &title, const QString &body, bool)
{
    MacSpeaker::makeAudible();
    publish(m_emergencyTitle, title, &AdhanPlayer::emergencyTitleChanged);
    publish(m_emergencyBody, body, &AdhanPlayer::emergencyBodyChanged);
    publish(m_emergencyRinging, true, &AdhanPlayer::emergencyRingingChanged);

    // A restart cancels the running loop and replaces its sound; the banner stays up across it,
    // since emergencyRinging is already true.
    cancel(m_emergencyTask);
    m_alertSound = AlertSound::create();
    m_emergencyTask = std::make_shared<bool>(false);
    emergencyLoop(this, m_emergencyTask);
}

void AdhanPlayer::stopEmergency()
{
    cancel(m_emergencyTask);
    m_alertSound.reset();
    publish(m_emergencyRinging, false, &AdhanPlayer::emergencyRingingChanged);
}

QCoro::Task<> AdhanPlayer::emergencyLoop(QPointer<AdhanPlayer> player, TaskHandle task)
{
    // Flag and player are checked before each sound, so a cancelled loop makes no further sound
    // and at most finishes the wait it was in.
    for (int i = 0; i < emergencySounds; ++i) {
        if (*task || !player)
            co_return;
        if (player->m_alertSound)
            player->m_alertSound->play();
        co_await Clock::shared().sleep(emergencyGap);
    }
    // A loop that was cancelled, even in its last wait, leaves the banner to
    // the call that cancelled it: a new alarm's banner stays up.
    if (*task || !player)
        co_return;
    player->m_emergencyTask.reset();
    player->m_alertSound.reset();
    player->publish(player->m_emergencyRinging, false, &AdhanPlayer::emergencyRingingChanged);
}
