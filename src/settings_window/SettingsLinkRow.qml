import QtQuick
import QtQuick.Controls
import Sorvane

// A row holding a link that opens in the browser.
SettingsRow {
    id: root

    property string label: ""

    signal clicked()

    contentHeight: link.implicitHeight

    AbstractButton {
        id: link
        objectName: root.objectName + "Link"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, parent.width)
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        padding: 0
        Accessible.name: root.label
        Accessible.role: Accessible.Link

        contentItem: Text {
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: SettingsStyle.accent
            opacity: link.pressed ? ToolStyle.pressedOpacity : 1
            font.family: ToolStyle.uiFont
            font.pixelSize: ToolStyle.caption
            font.underline: link.hovered || link.visualFocus
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }

        onClicked: root.clicked()
    }
}
