import QtQuick
import Sorvane

// The status pills: prayers, weather, alerts, place and the sun picture,
// each green when its source is there. Compact: they scroll sideways
// without a bar when wider than the row.
Item {
    id: root

    property alias bundle: frame.bundle
    property alias compact: frame.compact
    // Along the leading edge; otherwise centred.
    property bool leading: true
    readonly property alias model: frame
    readonly property var look: frame.look

    implicitWidth: pills.implicitWidth + 2 * look.pillSideMargin
    implicitHeight: pills.implicitHeight

    FaceFrameModel {
        id: frame
    }

    Flickable {
        id: view
        objectName: "pillsView"
        anchors.fill: parent
        contentWidth: pills.implicitWidth + 2 * root.look.pillSideMargin
        contentHeight: height
        interactive: root.compact && contentWidth > width
        // Right to left, the row starts from the right end.
        contentX: frame.rightToLeft ? Math.max(0, contentWidth - width) : 0
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: pills
            x: !root.leading && view.contentWidth <= view.width
               ? (view.width - implicitWidth) / 2
               : frame.rightToLeft ? view.contentWidth - implicitWidth - root.look.pillSideMargin
                                   : root.look.pillSideMargin
            spacing: root.look.pillSpacing

            Repeater {
                model: frame.pills

                Rectangle {
                    required property string text
                    required property color textColor
                    required property color background
                    objectName: "pill"

                    implicitWidth: label.implicitWidth + 2 * root.look.pillHPadding
                    implicitHeight: label.implicitHeight + 2 * root.look.pillVPadding
                    radius: height / 2
                    color: background

                    Text {
                        id: label
                        anchors.centerIn: parent
                        text: parent.text
                        textFormat: Text.PlainText
                        font: root.look.pillFont
                        color: parent.textColor
                    }
                }
            }
        }
    }
}
