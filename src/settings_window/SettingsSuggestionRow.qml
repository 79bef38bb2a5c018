import QtQuick
import QtQuick.Controls
import Sorvane

// One suggestion under the address field: a pin and the suggested address,
// chosen with a click.
SettingsRow {
    id: root

    property string label: ""
    property string symbol: ""

    signal clicked()

    contentHeight: button.implicitHeight

    AbstractButton {
        id: button
        objectName: root.objectName + "Button"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        padding: 0
        Accessible.name: root.label

        contentItem: Item {
            implicitHeight: Math.max(pin.height, text.implicitHeight)

            Symbol {
                id: pin
                anchors.left: parent.left
                anchors.top: parent.top
                name: root.symbol
                size: SettingsStyle.suggestionSymbol
                color: SettingsStyle.accent
            }

            Text {
                id: text
                anchors.left: pin.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.top: parent.top
                text: root.label
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: SettingsStyle.primaryText
                opacity: button.pressed ? ToolStyle.pressedOpacity : 1
                font.family: ToolStyle.uiFont
                font.pixelSize: ToolStyle.caption
                font.underline: button.hovered || button.visualFocus
            }
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }

        onClicked: root.clicked()
    }
}
