import QtQuick
import QtQuick.Controls
import Sorvane

// The one button a tool sheet offers in its content: gold, filled.
AbstractButton {
    id: control

    property string label: ""

    padding: 8
    leftPadding: 16
    rightPadding: 16
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: label

    contentItem: Text {
        text: control.label
        textFormat: Text.PlainText
        color: Theme.bg
        font.family: ToolStyle.uiFont
        font.pixelSize: ToolStyle.body
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: ToolStyle.buttonRadius
        color: Theme.gold
        opacity: control.pressed ? ToolStyle.pressedOpacity : control.hovered ? ToolStyle.hoverOpacity : 1
    }
}
