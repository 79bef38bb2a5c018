import QtQuick
import Sorvane

// A month or year step of the calendar: a symbol on a small raised square.
Rectangle {
    id: root

    property string symbol
    property string symbolFont
    property color symbolColor
    property real size: 36

    signal clicked()

    implicitWidth: size
    implicitHeight: size
    color: Theme.panelHi

    Text {
        anchors.centerIn: parent
        text: root.symbol
        textFormat: Text.PlainText
        color: root.symbolColor
        font.family: root.symbolFont
        font.pixelSize: root.size * 0.6
    }

    TapHandler {
        enabled: root.enabled
        onTapped: root.clicked()
    }
    HoverHandler {
        enabled: root.enabled
        cursorShape: Qt.PointingHandCursor
    }
}
