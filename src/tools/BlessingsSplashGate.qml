import QtQuick
import Sorvane

// The blessings splash, unless the server has switched it off; then it
// continues at once and shows nothing.
Item {
    id: root

    signal continued()

    BlessingsSplashGateModel {
        id: gate
        objectName: "gate"
        onContinued: root.continued()
    }

    Loader {
        anchors.fill: parent
        focus: true
        active: gate.showsSplash
        sourceComponent: BlessingsSplash {
            autoAdvanceSeconds: gate.autoAdvanceSeconds
            onContinued: root.continued()
        }
    }
}
