import QtQuick
import Sorvane

// One copy of the alerts ticker's line: each segment's separator, mark and
// summary in a row.
Row {
    id: root

    // Roles: separator, mark, summary.
    property var segments
    property font font
    property color color: "white"
    // Between a mark and its summary.
    property real markGap: 4

    Repeater {
        model: root.segments

        Row {
            id: segment
            required property string separator
            required property string mark
            required property string summary

            Text {
                visible: segment.separator !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: segment.separator
                textFormat: Text.PlainText
                font: root.font
                color: root.color
            }
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: segment.mark
                size: root.font.pixelSize
                multicolour: true
            }
            Item {
                width: root.markGap
                height: 1
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: segment.summary
                textFormat: Text.PlainText
                font: root.font
                color: root.color
                wrapMode: Text.NoWrap
            }
        }
    }
}
