import QtQuick
import QtQuick.Controls.Basic
import Sorvane

// A row with its title and a switch at the trailing end.
SettingsRow {
    id: root

    property string label: ""
    property bool checked: false

    signal toggled(bool checked)

    contentHeight: Math.max(title.implicitHeight, control.implicitHeight)

    SettingsLabel {
        id: title
        anchors.left: parent.left
        anchors.right: control.left
        anchors.rightMargin: SettingsStyle.rowSpacing
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
    }

    Switch {
        id: control
        objectName: root.objectName + "Control"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: SettingsStyle.switchWidth
        implicitHeight: SettingsStyle.switchHeight
        padding: 0
        checked: root.checked
        focusPolicy: Qt.StrongFocus
        Accessible.name: root.label

        indicator: Rectangle {
            x: 0
            y: 0
            width: control.width
            height: control.height
            radius: height / 2
            color: control.checked ? SettingsStyle.accent : SettingsStyle.controlFill
            border.color: control.visualFocus ? SettingsStyle.accent : Theme.line
            border.width: 1

            Rectangle {
                x: control.checked ? parent.width - width - 2 : 2
                y: 2
                width: parent.height - 4
                height: width
                radius: width / 2
                color: SettingsStyle.primaryText

                Behavior on x {
                    NumberAnimation { duration: 120 }
                }
            }
        }
        contentItem: Item {}

        onToggled: {
            root.toggled(checked)
            checked = Qt.binding(() => root.checked)
        }
    }
}
