import QtQuick
import Sorvane

// A row with its title and a value in the fixed-width face at the trailing
// end, selectable so it can be copied.
SettingsRow {
    id: root

    property string label: ""
    property string value: ""

    contentHeight: Math.max(title.implicitHeight, value.implicitHeight)

    SettingsLabel {
        id: title
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
    }

    SettingsCode {
        id: value
        objectName: root.objectName + "Value"
        anchors.left: title.right
        anchors.leftMargin: SettingsStyle.rowSpacing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.value
        horizontalAlignment: TextEdit.AlignRight
    }
}
