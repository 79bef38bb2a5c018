import QtQuick
import Sorvane

// The Account tab: starting the clock at login.
SettingsForm {
    id: root

    property QtObject settings
    readonly property SettingsPaneModel model: account

    AccountPaneModel {
        id: account
        objectName: "accountModel"
        settings: root.settings
    }

    SettingsSection {
        objectName: "startupSection"
        title: account.sectionTitle

        SettingsSwitchRow {
            objectName: "launchAtLogin"
            label: account.launchAtLoginLabel
            checked: account.launchAtLogin
            onToggled: (on) => account.launchAtLogin = on
        }
        SettingsNoteRow {
            text: account.launchAtLoginNote
        }
    }
}
