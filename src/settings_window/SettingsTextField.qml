import QtQuick
import QtQuick.Controls.Basic
import Sorvane

// A single-line text field of the form: a rounded border, the prompt in the
// muted colour while empty.
TextField {
    id: control

    property bool code: false

    implicitHeight: SettingsStyle.controlHeight
    leftPadding: 8
    rightPadding: 8
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    color: SettingsStyle.primaryText
    placeholderTextColor: SettingsStyle.secondaryText
    selectionColor: Theme.panelHi
    selectedTextColor: Theme.gold
    selectByMouse: true
    font.family: code ? SettingsStyle.monospaceFamily : ToolStyle.uiFont
    font.pixelSize: code ? ToolStyle.caption : ToolStyle.callout
    Accessible.name: placeholderText

    background: Rectangle {
        radius: SettingsStyle.controlRadius
        color: SettingsStyle.fieldFill
        border.color: control.activeFocus ? SettingsStyle.accent : Theme.line
        border.width: 1
    }
}
