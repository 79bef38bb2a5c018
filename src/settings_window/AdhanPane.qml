import QtQuick
import Sorvane

// The Adhan tab: the call to prayer, the user's own recordings and the
// notification permission.
SettingsForm {
    id: root

    property QtObject settings
    property var prayerBundle
    readonly property SettingsPaneModel model: adhan

    AdhanPaneModel {
        id: adhan
        objectName: "adhanModel"
        settings: root.settings
    }

    // Before the clock's first load there is no bundle to hand on.
    Binding {
        target: adhan
        property: "prayerBundle"
        value: root.prayerBundle
        when: root.prayerBundle !== undefined && root.prayerBundle !== null
    }
}
