import QtQuick
import Sorvane

// The General tab: languages, display and prayer calculation.
SettingsForm {
    id: root

    property QtObject settings
    property var methods: []
    readonly property SettingsPaneModel model: general

    GeneralPaneModel {
        id: general
        objectName: "generalModel"
        settings: root.settings
        methods: root.methods
    }

    SettingsSection {
        objectName: "languageSection"
        title: general.languageTitle

        SettingsPickerRow {
            objectName: "clockLanguage"
            picker: general.clockLanguage
        }
        SettingsPickerRow {
            objectName: "adhanLanguage"
            picker: general.adhanLanguage
        }
    }

    SettingsSection {
        objectName: "displaySection"
        title: general.displayTitle

        SettingsSegmentedRow {
            objectName: "timeFormat"
            picker: general.timeFormat
        }
        SettingsPickerRow {
            objectName: "units"
            picker: general.units
        }
        SettingsNoteRow {
            text: general.unitsHelp
        }
        SettingsFieldRow {
            objectName: "displayName"
            label: general.displayNameLabel
            text: general.displayName
            field.Accessible.name: general.displayNameLabel
            onTextEdited: (text) => general.editDisplayName(text)
        }
        SettingsNoteRow {
            text: general.displayNameHelp
        }
        SettingsRow {
            contentHeight: useAccount.implicitHeight

            SettingsButton {
                id: useAccount
                objectName: "useAccountName"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                label: general.useAccountNameLabel
                onClicked: general.useAccountName()
            }
            SettingsButton {
                objectName: "clearDisplayName"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                label: general.clearLabel
                onClicked: general.clearDisplayName()
            }
        }
    }

    SettingsSection {
        objectName: "prayerSection"
        title: general.prayerTitle

        SettingsPickerRow {
            objectName: "method"
            picker: general.method
        }
        SettingsPickerRow {
            objectName: "asr"
            picker: general.asr
        }
    }
}
