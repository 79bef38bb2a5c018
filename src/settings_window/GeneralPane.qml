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
}
