import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sorvane

// What needs attention now: a red banner with Stop while the emergency alarm
// sounds, the adhan that rings, and always the alerts bar: a quiet line, or
// the number of alerts and a ticker of all of them.
Panel {
    id: root

    property alias bundle: alerts.bundle
    property alias settings: alerts.settings
    // The adhan player shown; the shared one unless set.
    property alias player: alerts.player
    readonly property alias model: alerts
    readonly property var look: alerts.look

    title: alerts.title
    bottomSpacer: true
    LayoutMirroring.enabled: alerts.rightToLeft
    LayoutMirroring.childrenInherit: true

    AlertsPanelModel {
        id: alerts
    }

    ColumnLayout {
        width: parent.width
        spacing: 0

        // The emergency banner.
        RowLayout {
            objectName: "emergencyBanner"
            visible: alerts.showEmergency
            Layout.fillWidth: true
            Layout.bottomMargin: root.look.sectionGap
            spacing: root.look.bannerSpacing

            Symbol {
                name: "exclamationmark.triangle.fill"
                size: root.look.emergencySymbolSize
                color: root.look.emergencyColor
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                Text {
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    text: alerts.emergencyTitle
                    textFormat: Text.PlainText
                    font: root.look.titleFont
                    color: root.look.emergencyColor
                    wrapMode: Text.Wrap
                }
                Text {
                    horizontalAlignment: Text.AlignLeft
                    visible: alerts.showEmergencyBody
                    Layout.fillWidth: true
                    text: alerts.emergencyBody
                    textFormat: Text.PlainText
                    font: root.look.bodyFont
                    color: root.look.bodyColor
                    wrapMode: Text.Wrap
                    maximumLineCount: root.look.bodyLines
                    elide: Text.ElideRight
                }
            }
            AbstractButton {
                id: stop
                objectName: "stopButton"
                // Nothing of it changes under the pointer, and a button that
                // listens for hovering makes the window look for it under
                // the resting pointer at every frame the clock draws.
                hoverEnabled: false
                leftPadding: root.look.stopHPadding
                rightPadding: root.look.stopHPadding
                topPadding: root.look.stopVPadding
                bottomPadding: root.look.stopVPadding
                Accessible.name: alerts.stopText
                onClicked: alerts.stopEmergency()

                contentItem: Text {
                    text: alerts.stopText
                    textFormat: Text.PlainText
                    font: root.look.stopFont
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: RoundedBox {
                    radius: root.look.stopRadius
                    color: root.look.emergencyColor
                    opacity: stop.pressed ? root.look.pressedOpacity : 1
                }
            }
        }

        // The adhan that rings now.
        ColumnLayout {
            objectName: "nowPlaying"
            visible: alerts.showNowPlaying
            Layout.fillWidth: true
            Layout.bottomMargin: root.look.sectionGap
            spacing: root.look.blockSpacing

            RowLayout {
                spacing: root.look.bannerSpacing
                Symbol {
                    name: "speaker.wave.3.fill"
                    size: root.look.nowSymbolSize
                    color: Theme.gold
                }
                Text {
                    horizontalAlignment: Text.AlignLeft
                    text: alerts.activeTitle
                    textFormat: Text.PlainText
                    font: root.look.nowTitleFont
                    color: Theme.gold
                }
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                text: alerts.activeText
                textFormat: Text.PlainText
                font: root.look.nowTextFont
                color: root.look.bodyColor
                wrapMode: Text.Wrap
                maximumLineCount: root.look.activeTextLines
                elide: Text.ElideRight
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                text: alerts.blessingLine
                textFormat: Text.PlainText
                font: root.look.blessingFont
                color: Theme.textMuted
                elide: Text.ElideRight
            }
        }

        // No alerts: a quiet line at the leading edge.
        RowLayout {
            objectName: "quietLine"
            visible: !alerts.hasAlerts
            Layout.fillWidth: true
            Layout.preferredHeight: root.look.barHeight
            spacing: root.look.quietSpacing

            Symbol {
                name: "checkmark.shield.fill"
                size: root.look.quietSymbolSize
                color: alerts.quietColor
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                text: alerts.noAlertsText
                textFormat: Text.PlainText
                font: root.look.quietFont
                color: Theme.textMuted
                elide: Text.ElideRight
            }
        }

        // Alerts: their count and the ticker.
        RowLayout {
            objectName: "alertsBar"
            visible: alerts.hasAlerts
            Layout.fillWidth: true
            spacing: root.look.barSpacing

            Symbol {
                name: alerts.alertSymbol
                size: root.look.alertSymbolSize
                color: alerts.accentColor
            }
            RoundedBox {
                objectName: "alertsBadge"
                implicitWidth: count.implicitWidth + 2 * root.look.badgeHPadding
                implicitHeight: count.implicitHeight + 2 * root.look.badgeVPadding
                radius: height / 2
                color: alerts.badgeColor

                Text {
                    id: count
                    anchors.centerIn: parent
                    text: alerts.countText
                    textFormat: Text.PlainText
                    font: root.look.badgeFont
                    color: alerts.accentColor
                }
            }
            AlertsTicker {
                objectName: "ticker"
                Layout.fillWidth: true
                Layout.preferredHeight: root.look.barHeight
                segments: alerts.segments
                key: alerts.tickerText
                font: root.look.tickerFont
                color: alerts.accentColor
                speed: root.look.tickerSpeed
                gap: root.look.tickerGap
                markGap: root.look.markGap
            }
        }
    }
}
