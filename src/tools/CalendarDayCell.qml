import QtQuick

// One place of the calendar's week grid, read from the days model: a day with
// its number and its date in the other calendar, or a blank.
Item {
    id: root

    required property bool blank
    required property string number
    required property string caption
    required property color fill
    required property color stroke
    required property color numberColor
    required property color captionColor

    property string fontFamily
    property real numberSize
    property real captionSize
    property real captionMinimumSize
    property real lineSpacing
    property real radius
    property real strokeWidth

    signal clicked()

    Rectangle {
        anchors.fill: parent
        visible: !root.blank
        radius: root.radius
        color: root.fill
        border.color: root.stroke
        border.width: root.strokeWidth

        Column {
            anchors.centerIn: parent
            width: parent.width - 2 * root.strokeWidth - 4
            spacing: root.lineSpacing

            Text {
                width: parent.width
                text: root.number
                textFormat: Text.PlainText
                color: root.numberColor
                font.family: root.fontFamily
                font.pixelSize: root.numberSize
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                width: parent.width
                text: root.caption
                textFormat: Text.PlainText
                color: root.captionColor
                font.family: root.fontFamily
                font.pixelSize: root.captionSize
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                maximumLineCount: 1
                elide: Text.ElideRight
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: root.captionMinimumSize
            }
        }

        TapHandler {
            onTapped: root.clicked()
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
