#pragma once

#include <QObject>
#include <QString>

#include <optional>

// What the user is told when something the clock keeps for them could not be
// saved (a full disk, a read-only home). The text names every kind that
// cannot be saved now, the user's own settings first, whichever failed
// first; it goes once every kind that failed has been saved again. Each
// trouble is told once: a failure repeated adds nothing, and a text the user
// put away stays away, unless there is something new to tell: another kind
// failing, another reason, or a change to the settings that could not be
// saved after the user put the text away (it lasts only until the clock
// closes, so the user hears of it). A save that works is the sign that the
// disk takes writes again: every other kind that failed is tried again then.
//
// Reports may come from any thread; the state changes on the object's own
// (the main) thread.
class SaveNotice : public QObject
{
    Q_OBJECT
    // The line to show; empty when there is nothing to tell.
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // The settings (and with them the reading position) reach the disk.
    Q_PROPERTY(bool settingsSaved READ settingsSaved NOTIFY changed)

public:
    // In the order the text names them.
    enum class Kept {
        Settings,
        NotificationSchedule,
        Identity,
    };

    static SaveNotice &shared();

    QString text() const { return m_text; }
    bool settingsSaved() const { return !m_failing[int(Kept::Settings)]; }
    // Why the settings cannot be saved ("the disk is full"); empty while they can.
    QString settingsProblem() const { return m_reason[int(Kept::Settings)]; }

    void saveFailed(Kept what, const QString &reason);
    // What failed is saved again (or was never failing).
    void saved(Kept what);
    // A save reached the disk, of a store that was not failing.
    void wrote();
    // The user has read it.
    Q_INVOKABLE void dismiss();
    // A fresh start for tests.
    void reset();

Q_SIGNALS:
    void changed();

private:
    using QObject::QObject;
    void apply(Kept what, bool failed, const QString &reason);
    // A save worked: every kind that failed, but `saved`, is tried again.
    void retryOthers(std::optional<Kept> saved);
    // What the bar says for the kinds failing now.
    QString compose() const;
    // The diagnostics line of one kind's failure or recovery.
    static QString logLine(Kept what, const QString &reason);

    static constexpr int kinds = 3;
    bool m_failing[kinds] = {};
    QString m_reason[kinds];
    // The user put the text away and nothing new has come since.
    bool m_dismissed = false;
    // A change to the settings failed after the user had put the text away.
    bool m_changeLost = false;
    bool m_retryQueued = false;
    QString m_text;
};
