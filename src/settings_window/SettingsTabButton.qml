import QtQuick
import QtQuick.Controls
import Sorvane

// One tab of the settings window: its symbol over its title, raised and in
// gold while its pane shows.
AbstractButton {
    id: control

    property string label: ""
    property string symbol: ""

    width: SettingsStyle.tabWidth
    height: SettingsStyle.tabHeight
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: label
    Accessible.role: Accessible.PageTab

    contentItem: Item {
        Column {
            anchors.centerIn: parent
            spacing: 4

            Symbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: control.symbol
                size: SettingsStyle.tabSymbol
                color: control.checked ? SettingsStyle.accent : SettingsStyle.secondaryText
            }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: control.label
                textFormat: Text.PlainText
                color: control.checked ? SettingsStyle.primaryText : SettingsStyle.secondaryText
                font.family: ToolStyle.uiFont
                font.pixelSize: ToolStyle.caption
                font.weight: control.checked ? Font.DemiBold : Font.Normal
            }
        }
    }

    background: Rectangle {
        radius: ToolStyle.buttonRadius
        color: control.checked ? Theme.panel
             : control.hovered ? SettingsStyle.hoverFill : "transparent"
        border.color: control.checked ? Theme.line
                    : control.visualFocus ? SettingsStyle.accent : "transparent"
        border.width: 1
    }
}
