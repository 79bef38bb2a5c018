import QtQuick
import Sorvane

// A row holding one bordered button at its leading end.
SettingsRow {
    id: root

    property string label: ""
    property bool buttonEnabled: true

    signal clicked()

    contentHeight: button.implicitHeight

    SettingsButton {
        id: button
        objectName: root.objectName + "Button"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        label: root.label
        enabled: root.buttonEnabled
        onClicked: root.clicked()
    }
}
