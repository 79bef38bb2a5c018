#pragma once

#include <QObject>
#include <QString>

// What the user is told when something the clock keeps for them could not be
// saved (a full disk, a read-only home). Told once: the first failure sets
// the text and writes one diagnostics line; failures after it add nothing
// until a save of the same kind works again, which ends the trouble and
// clears the text. The user may also put the text away.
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
    void saved(Kept what);
    // The user has read it.
    Q_INVOKABLE void dismiss();
    // A fresh start for tests.
    void reset();

Q_SIGNALS:
    void changed();

private:
    using QObject::QObject;
    void apply(Kept what, bool failed, const QString &reason);
    static QString textFor(Kept what, const QString &reason);

    static constexpr int kinds = 3;
    bool m_failing[kinds] = {};
    QString m_reason[kinds];
    QString m_text;
};
