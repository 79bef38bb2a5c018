import QtQuick

// A plain text button of the calendar sheet's bar.
Text {
    id: root

    property string fontFamily
    property real fontSize
    property color textColor

    signal clicked()

    textFormat: Text.PlainText
    color: textColor
    font.family: fontFamily
    font.pixelSize: fontSize
    font.weight: Font.Medium
    padding: 6

    TapHandler {
        onTapped: root.clicked()
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
