import QtQuick
import QtQuick.Controls
import Sorvane

// A plain button of a tool sheet's bar: a gold word, or a glyph of the icon
// font with its name for assistive technologies.
AbstractButton {
    id: control

    property string label: ""
    property string glyph: ""

    padding: 8
    leftPadding: 10
    rightPadding: 10
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: label

    contentItem: Text {
        text: control.glyph !== "" ? control.glyph : control.label
        textFormat: Text.PlainText
        color: Theme.gold
        opacity: control.pressed ? ToolStyle.pressedOpacity : 1
        font.family: control.glyph !== "" ? ToolStyle.iconFont : ToolStyle.uiFont
        font.pixelSize: control.glyph !== "" ? ToolStyle.barIcon : ToolStyle.body
        font.weight: control.glyph !== "" ? Font.Normal : Font.DemiBold
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
    }

    background: Rectangle {
        radius: ToolStyle.buttonRadius
        color: control.hovered || control.visualFocus ? Theme.panel : "transparent"
    }
}
