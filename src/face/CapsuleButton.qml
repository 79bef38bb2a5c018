import QtQuick
import Sorvane

// One of the centre column's tool buttons: a symbol and a title on a gold
// capsule. A title too long for the width it is given shrinks, then is cut.
// Painted whole: a Rectangle's ends come apart by a pixel in the software renderer.
RoundedBox {
    id: root

    property string title: ""
    property string symbol: ""
    // The centre column's look (ClockCenterColumnModel.look).
    required property var look

    signal clicked()

    implicitWidth: content.implicitWidth + 2 * look.capsuleHPadding
    implicitHeight: Math.max(label.implicitHeight, icon.implicitHeight) + 2 * look.capsuleVPadding
    radius: height / 2
    color: look.capsuleFill
    border.color: look.capsuleStroke
    border.width: 1

    Row {
        id: content
        anchors.centerIn: parent
        spacing: root.look.capsuleIconSpacing

        Symbol {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            name: root.symbol
            size: root.look.capsuleSymbolSize
            color: root.look.capsuleText
        }

        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(natural.advanceWidth + 1,
                            root.width - 2 * root.look.capsuleHPadding - icon.width - content.spacing)
            text: root.title
            textFormat: Text.PlainText
            font: root.look.capsuleFont
            color: root.look.capsuleText
            wrapMode: Text.NoWrap
            maximumLineCount: 1
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: root.look.capsuleMinimumPixelSize
        }
    }

    TextMetrics {
        id: natural
        font: root.look.capsuleFont
        text: root.title
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
