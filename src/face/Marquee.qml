import QtQuick
import Sorvane

// One line of text in a strip of fixed height. A text wider than the strip,
// or any text when forced, scrolls right to left without end as two copies a
// gap apart; otherwise it stands still at the leading edge. Give it a height.
Item {
    id: root

    property string text: ""
    property font font: TextStyles.font(TextStyles.Caption)
    property color color: "white"
    property bool forceScroll: false
    // Points a second.
    property real speed: 30
    // Between the end of one copy and the start of the next.
    property real gap: 40

    implicitHeight: measured.implicitHeight
    clip: true

    MarqueeModel {
        id: model
        objectName: "marqueeModel"
        strip: root
        forceScroll: root.forceScroll
        speed: root.speed
        gap: root.gap
        textWidth: measured.implicitWidth
        containerWidth: root.width
    }

    Row {
        x: -model.offset
        anchors.verticalCenter: parent.verticalCenter
        spacing: root.gap

        Text {
            id: measured
            text: root.text
            textFormat: Text.PlainText
            font: root.font
            color: root.color
            wrapMode: Text.NoWrap
            maximumLineCount: 1
        }

        Text {
            visible: model.scrolls
            text: root.text
            textFormat: Text.PlainText
            font: root.font
            color: root.color
            wrapMode: Text.NoWrap
            maximumLineCount: 1
        }
    }
}
