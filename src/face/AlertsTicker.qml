import QtQuick
import Sorvane

// The alerts ticker: every alert's mark and summary in one line that runs
// right to left without end, as two copies a gap apart. A new `key` (the
// ticker's text) starts it over from its beginning. Give it a height.
Item {
    id: root

    // Roles: separator, mark, summary (AlertsPanelModel.segments).
    property var segments
    property string key: ""
    property font font
    property color color: "white"
    // Points a second.
    property real speed: 55
    property real gap: 60
    // Between a mark and its summary.
    property real markGap: 4

    implicitHeight: first.implicitHeight
    clip: true

    MarqueeModel {
        id: scroll
        objectName: "tickerScroll"
        strip: root
        key: root.key
        forceScroll: true
        speed: root.speed
        gap: root.gap
        textWidth: first.implicitWidth
        containerWidth: root.width
    }

    Row {
        x: -scroll.offset
        anchors.verticalCenter: parent.verticalCenter
        spacing: root.gap
        // Drawn once, at the pixels it covers, and then only moved: a frame
        // of the ticker copies the line instead of setting its text again.
        layer.enabled: scroll.animating
        layer.smooth: false
        layer.textureSize: Qt.size(Math.ceil(width * scroll.pixelScale),
                                   Math.ceil(height * scroll.pixelScale))

        AlertsTickerLine {
            id: first
            objectName: "tickerLine"
            segments: root.segments
            font: root.font
            color: root.color
            markGap: root.markGap
        }
        AlertsTickerLine {
            visible: scroll.scrolls
            segments: root.segments
            font: root.font
            color: root.color
            markGap: root.markGap
        }
    }
}
