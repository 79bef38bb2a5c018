import QtQuick
import QtQuick.Layouts
import Sorvane

// The coming Islamic dates as a row of chips, each with its Hijri day and
// month, its Gregorian day and how many days are left. The row centres one
// chip after the other; it can also be scrolled by hand. Takes no room
// without dates.
Item {
    id: root

    property alias bundle: strip.bundle
    readonly property alias model: strip
    readonly property var look: strip.look

    implicitHeight: strip.hasEvents ? strip.stripHeight : 0
    visible: strip.hasEvents
    LayoutMirroring.enabled: strip.rightToLeft
    LayoutMirroring.childrenInherit: true

    EventsStripModel {
        id: strip
        strip: root
    }

    Flickable {
        id: view
        objectName: "eventsView"
        anchors.fill: parent
        contentWidth: Math.max(width, chips.implicitWidth + 2 * root.look.sideMargin)
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        readonly property Item current: chipRepeater.count > strip.index
                                        ? chipRepeater.itemAt(strip.index) : null
        contentX: current ? strip.scrollTarget(chips.x + current.x, current.width, width,
                                               contentWidth)
                          : 0

        Behavior on contentX {
            enabled: strip.stepping
            NumberAnimation {
                duration: strip.scrollDuration
                easing.type: Easing.InOutQuad
            }
        }

        Row {
            id: chips
            anchors.verticalCenter: parent.verticalCenter
            x: (view.contentWidth - implicitWidth) / 2
            spacing: root.look.rowSpacing

            Repeater {
                id: chipRepeater
                model: strip.events

                RoundedBox {
                    id: chip
                    required property string name
                    required property string detail
                    required property string countdown
                    objectName: "chip"

                    implicitWidth: chipRow.implicitWidth + 2 * root.look.chipHPadding
                    implicitHeight: chipRow.implicitHeight + 2 * root.look.chipVPadding
                    radius: root.look.chipRadius
                    color: root.look.chipColor

                    RowLayout {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: root.look.chipSpacing

                        Symbol {
                            name: "moon.stars.fill"
                            size: root.look.symbolSize
                            color: Theme.gold
                        }
                        ColumnLayout {
                            spacing: root.look.lineSpacing
                            Text {
                                horizontalAlignment: Text.AlignLeft
                                Layout.maximumWidth: root.look.nameMaximumWidth
                                text: chip.name
                                textFormat: Text.PlainText
                                font: root.look.nameFont
                                color: "white"
                                maximumLineCount: 1
                                elide: Text.ElideRight
                            }
                            Text {
                                horizontalAlignment: Text.AlignLeft
                                text: chip.detail
                                textFormat: Text.PlainText
                                font: root.look.detailFont
                                color: Theme.textMuted
                                maximumLineCount: 1
                            }
                        }
                        Text {
                            horizontalAlignment: Text.AlignLeft
                            text: chip.countdown
                            textFormat: Text.PlainText
                            font: root.look.countdownFont
                            color: Theme.green
                        }
                    }
                }
            }
        }
    }
}
