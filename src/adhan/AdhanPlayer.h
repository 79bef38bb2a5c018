#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class AlertSound;
class AudioFilePlayer;

// The one object that makes sound for the clock: one adhan at a time (the
// user's own recording of its kind, else the built-in one) with what the
// ringing overlay shows of it, and the emergency alarm, a short run of alert
// sounds with a banner of its own. The two are independent: neither stops the
// other. Lives on the main thread; its timers run on Clock::shared(). It
// never waits on the sound system: the overlay's state changes at once
// whatever the sound does.
class AdhanPlayer : public QObject
{
    Q_OBJECT

    Q_PROPERTY(bool ringing READ ringing NOTIFY ringingChanged)
    // "fajr" or "regular" while an adhan rings; empty otherwise.
    Q_PROPERTY(QString activeKind READ activeKindName NOTIFY activeKindChanged)
    // The adhan's fields keep their last values after stop().
    Q_PROPERTY(QString activeTitle READ activeTitle NOTIFY activeTitleChanged)
    Q_PROPERTY(QString activeText READ activeText NOTIFY activeTextChanged)
    Q_PROPERTY(QString activePrayerName READ activePrayerName NOTIFY activePrayerNameChanged)
    Q_PROPERTY(QString rakatTitle READ rakatTitle NOTIFY rakatTitleChanged)
    Q_PROPERTY(QStringList rakatLines READ rakatLines NOTIFY rakatLinesChanged)
    Q_PROPERTY(QString rakatTotal READ rakatTotal NOTIFY rakatTotalChanged)
    Q_PROPERTY(bool emergencyRinging READ emergencyRinging NOTIFY emergencyRingingChanged)
    Q_PROPERTY(QString emergencyTitle READ emergencyTitle NOTIFY emergencyTitleChanged)
    Q_PROPERTY(QString emergencyBody READ emergencyBody NOTIFY emergencyBodyChanged)

public:
    static AdhanPlayer &shared();

    bool ringing() const { return m_ringing; }
    std::optional<QString> activeKind() const { return m_activeKind; }
    QString activeKindName() const { return m_activeKind.value_or(QString()); }
    QString activeTitle() const { return m_activeTitle; }
    QString activeText() const { return m_activeText; }
    QString activePrayerName() const { return m_activePrayerName; }
    QString rakatTitle() const { return m_rakatTitle; }
    QStringList rakatLines() const { return m_rakatLines; }
    QString rakatTotal() const { return m_rakatTotal; }
    bool emergencyRinging() const { return m_emergencyRinging; }
    QString emergencyTitle() const { return m_emergencyTitle; }
    QString emergencyBody() const { return m_emergencyBody; }

    // Starts an adhan of `kind` ("fajr" or "regular"), replacing one that
    // rings. A fajr adhan whose text lacks the dawn line shows the Arabic dawn
    // text instead. `maxSeconds` > 0 ends it after that long; 0 or less lets
    // the recording play to its end; when no sound can play at all, the
    // adhan shows silently for `silentSeconds` instead, so it never rings on
    // with nothing to end it. `urlPath`, `version` and `vibrate` have no
    // effect on this platform.
    void play(const QString &kind, const QString &title, const QString &text,
              const QString &prayerName, const QString &urlPath, const QString &version,
              int maxSeconds, bool vibrate, const QString &rakatTitle,
              const QStringList &rakatLines, const QString &rakatTotal);
    // Ends the adhan at once; safe when nothing rings.
    Q_INVOKABLE void stop();

    // How long an adhan without a play length shows when no sound plays:
    // about as long as a recorded adhan.
    static constexpr std::chrono::seconds silentSeconds{180};
    // A recording not heard this long after it was asked for counts as no
    // sound (a sound server that hangs): it is dropped and the adhan shows
    // silently, as when no sound can play at all.
    static constexpr std::chrono::seconds soundStartLimit{5};
    // A recording that was heard and then stopped moving (a sound server
    // stopped in the middle of the stream) would keep the overlay up for as
    // long as the server hangs. Its position is looked at this often; one
    // that has not moved since the last look ends the adhan, though never
    // before the recording's own length plus lengthMargin from when it was
    // heard (a silent adhan's length when its length is unknown), so a
    // stalled adhan shows about as long as it would have played.
    static constexpr std::chrono::seconds progressCheck{15};
    static constexpr std::chrono::seconds lengthMargin{10};

    // Starts, or starts again, eight alert sounds 1.3 s apart with a banner
    // that clears 10.4 s after the start. `vibrate` has no effect here.
    void playEmergency(const QString &title, const QString &body, bool vibrate);
    Q_INVOKABLE void stopEmergency();

    // The built-in recording of a kind among the files in `folder` (our
    // resources by default), by the formats we ship, in order of preference.
    static std::optional<QUrl> builtInURL(bool fajr, const QString &folder
                                                     = QStringLiteral(":/resources/sounds"));

Q_SIGNALS:
    void ringingChanged();
    void activeKindChanged();
    void activeTitleChanged();
    void activeTextChanged();
    void activePrayerNameChanged();
    void rakatTitleChanged();
    void rakatLinesChanged();
    void rakatTotalChanged();
    void emergencyRingingChanged();
    void emergencyTitleChanged();
    void emergencyBodyChanged();

private:
    explicit AdhanPlayer(QObject *parent = nullptr);
    ~AdhanPlayer() override;

    // A timer's hold: cancelling it makes the timer end without acting.
    using TaskHandle = std::shared_ptr<bool>;
    static void cancel(TaskHandle &task);

    void playFile(const QUrl &url, quint64 generation);
    void playBundled(bool fajr, quint64 generation);
    bool playOnce(const QUrl &url, quint64 generation, bool custom);
    void recordingStarted(quint64 recording);
    void recordingNotHeard(quint64 recording);
    void watchProgress(quint64 recording, std::chrono::milliseconds delay);
    void checkProgress(quint64 recording);
    void recordingEnded(quint64 generation);
    void recordingFailed(quint64 generation, bool custom, const QString &reason);
    void dropRecording();
    // No sound plays for this adhan: one without a play length still ends.
    void noSoundPlays(quint64 generation);

    // The two timers hold the player weakly and take their hold by value.
    static QCoro::Task<> autoStopAfter(QPointer<AdhanPlayer> player, std::chrono::seconds delay,
                                       TaskHandle task);
    static QCoro::Task<> emergencyLoop(QPointer<AdhanPlayer> player, TaskHandle task);

    template<typename T>
    void publish(T &field, const T &value, void (AdhanPlayer::*changed)());

    bool m_ringing = false;
    std::optional<QString> m_activeKind;
    QString m_activeTitle;
    QString m_activeText;
    QString m_activePrayerName;
    QString m_rakatTitle;
    QStringList m_rakatLines;
    QString m_rakatTotal;
    std::unique_ptr<AudioFilePlayer> m_player;
    // Numbers each recording started, so a late word of a dropped one is void.
    quint64 m_recording = 0;
    bool m_recordingHeard = false;
    // Where the recording was when it was heard and at the last look, and
    // when it was heard (Clock::shared()'s monotonic reading).
    std::chrono::milliseconds m_heardAt{0};
    std::chrono::milliseconds m_heardPosition{0};
    std::chrono::milliseconds m_lookedPosition{0};
    TaskHandle m_autoStopTask;
    quint64 m_playGeneration = 0;
    bool m_emergencyRinging = false;
    QString m_emergencyTitle;
    QString m_emergencyBody;
    TaskHandle m_emergencyTask;
    std::unique_ptr<AlertSound> m_alertSound;
};
