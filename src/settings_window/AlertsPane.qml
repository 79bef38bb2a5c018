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
}
