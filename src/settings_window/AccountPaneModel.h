#pragma once

#include "settings_window/SettingsPaneModel.h"

// The Account tab: starting the clock when the user logs in, so that after a
// restart it runs with its window closed and still calls to prayer. The
// switch shows the desktop's record as read when the window comes on screen
// and follows the user's choices after; a change the desktop refuses puts
// the record's state back (which may in turn ask once to undo it).
class AccountPaneModel : public SettingsPaneModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString sectionTitle READ sectionTitle CONSTANT)
    Q_PROPERTY(QString launchAtLoginLabel READ launchAtLoginLabel CONSTANT)
    Q_PROPERTY(
        bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(QString launchAtLoginNote READ launchAtLoginNote CONSTANT)

public:
    using SettingsPaneModel::SettingsPaneModel;

    QString sectionTitle() const;
    QString launchAtLoginLabel() const;
    bool launchAtLogin() const { return m_launchAtLogin; }
    // The user's change: registers or unregisters the clock at login.
    void setLaunchAtLogin(bool on);
    QString launchAtLoginNote() const;

    // Reads the desktop's record.
    void windowShown() override;

Q_SIGNALS:
    void launchAtLoginChanged();

private:
    bool m_launchAtLogin = false;
};
