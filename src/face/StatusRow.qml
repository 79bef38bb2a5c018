import QtQuick
import Sorvane

// The status pills: prayers, weather, alerts, place and the sun picture,
// each green when its source is there. A row too narrow for them all wraps
// onto another line from its leading edge; a pill is never cut.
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

    Flow {
        id: pills
        objectName: "pills"
        width: root.width - 2 * root.look.pillSideMargin
        // Centred: the lines' extent moved to the middle.
        x: root.leading ? root.look.pillSideMargin
                        : (root.width - childrenRect.width) / 2 - childrenRect.x
        spacing: root.look.pillSpacing

        Repeater {
            model: frame.pills

            RoundedBox {
                id: pill
                required property string text
                required property color textColor
                required property color background
                objectName: "pill"

                // A pill wider than the whole row takes the row and wraps its
                // words. Its text's own width would follow the wrapping, so the
                // line is measured apart, rounded up to the whole points the
                // layout gives.
                width: Math.min(Math.ceil(natural.implicitWidth) + 2 * root.look.pillHPadding,
                                pills.width)
                height: label.implicitHeight + 2 * root.look.pillVPadding
                radius: height / 2
                color: background

                Text {
                    id: natural
                    visible: false
                    text: pill.text
                    textFormat: Text.PlainText
                    font: root.look.pillFont
                }
                Text {
                    id: label
                    anchors.fill: parent
                    anchors.leftMargin: root.look.pillHPadding
                    anchors.rightMargin: root.look.pillHPadding
                    text: pill.text
                    textFormat: Text.PlainText
                    font: root.look.pillFont
                    color: pill.textColor
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
