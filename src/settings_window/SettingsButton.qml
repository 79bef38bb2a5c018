import QtQuick
import QtQuick.Controls
import Sorvane

// A bordered button of the form.
AbstractButton {
    id: control

    property string label: ""

    implicitHeight: SettingsStyle.controlHeight
    leftPadding: 14
    rightPadding: 14
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: label

    contentItem: Text {
        text: control.label
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: SettingsStyle.primaryText
        opacity: control.enabled ? 1 : 0.4
        font.family: ToolStyle.uiFont
        font.pixelSize: ToolStyle.callout
    }

    background: Rectangle {
        radius: SettingsStyle.controlRadius
        color: SettingsStyle.controlFill
        opacity: !control.enabled ? 0.5
               : control.pressed ? ToolStyle.pressedOpacity
               : control.hovered ? ToolStyle.hoverOpacity : 1
        border.color: control.visualFocus ? SettingsStyle.accent : Theme.line
        border.width: 1
    }
}
