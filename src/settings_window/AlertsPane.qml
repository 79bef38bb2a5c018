import QtQuick
import Sorvane

// The Alerts tab: the range of the alerts and the emergency alarm.
SettingsForm {
    id: root

    property QtObject settings
    readonly property SettingsPaneModel model: alerts

    AlertsPaneModel {
        id: alerts
        objectName: "alertsModel"
        settings: root.settings
    }

    SettingsSection {
        objectName: "alertsSection"
        title: alerts.sectionTitle

        SettingsPickerRow {
            objectName: "alertRange"
            picker: alerts.range
        }
        SettingsSwitchRow {
            objectName: "emergencyAlarm"
            label: alerts.alarmLabel
            checked: alerts.emergencyAlarm
            onToggled: (on) => alerts.emergencyAlarm = on
        }
        SettingsNoteRow {
            objectName: "rangeHelp"
            text: alerts.rangeHelp
        }
    }
}
