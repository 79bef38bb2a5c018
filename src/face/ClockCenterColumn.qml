import QtQuick
import QtQuick.Layouts
import Sorvane

// The middle of the clock window: the dial with the sun and moon beside it,
// the digital time, the Gregorian and Hijri dates, the next prayer, the tool
// buttons and the five prayer times. Each button reports its action
// ("play", "learn", "quran", "calendar", "planetarium", "tasbih", "qibla");
// what opens is the face's business. Give it a width; its height is its own.
RoundedBox {
    id: root

    property alias bundle: column.bundle
    property alias now: column.now
    property alias settings: column.settings
    property alias wide: column.wide
    property alias phone: column.phone
    // The dial's side.
    property real clockSize: 264.96
    property alias flankW: column.flankW
    property alias phoneFlankW: column.phoneFlankW
    // The dial's logo; empty for the emblem.
    property url logoURL
    property alias sunInClock: column.sunInClock
    property alias moonInClock: column.moonInClock
    property alias sunSize: column.sunSize
    property alias moonSize: column.moonSize
    // The theme's address of the live sun picture; empty for the service's own.
    property string sunImageURL: ""
    property alias learnTitle: column.learnTitle
    readonly property alias model: column
    readonly property var look: column.look

    signal activated(string action)

    implicitWidth: content.implicitWidth + 2 * look.padding
    implicitHeight: content.implicitHeight + 2 * look.padding
    color: Theme.panel
    radius: look.radius
    border.color: Theme.line
    border.width: 1
    LayoutMirroring.enabled: column.rightToLeft
    LayoutMirroring.childrenInherit: true

    ClockCenterColumnModel {
        id: column
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: root.look.padding
        spacing: root.look.spacing

        // Centred; where the flanks leave the dial less room than its size,
        // the dial gives way rather than push the row past the panel.
        RowLayout {
            objectName: "dialRow"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: false
            Layout.maximumWidth: content.width
            spacing: root.look.dialRowSpacing

            SunSidePanel {
                objectName: "sunPanel"
                visible: column.showSunPanel
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: column.sunFrameWidth
                bundle: column.bundle
                size: column.sunPanelSize
                imageURL: root.sunImageURL
                compact: column.sidePanelsCompact
                imagesOnly: column.sidePanelsImagesOnly
            }

            AnalogClockView {
                objectName: "dial"
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                Layout.preferredWidth: root.clockSize
                Layout.maximumWidth: root.clockSize
                Layout.preferredHeight: width
                tzOffsetHours: column.tzOffsetHours
                logoUrl: root.logoURL
            }

            MoonSidePanel {
                objectName: "moonPanel"
                visible: column.showMoonPanel
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: column.moonFrameWidth
                bundle: column.bundle
                settings: column.settings
                size: column.moonPanelSize
                compact: column.sidePanelsCompact
                imagesOnly: column.sidePanelsImagesOnly
            }
        }

        PhoneSkyDetailPanel {
            objectName: "skyDetail"
            visible: column.showSkyDetail
            Layout.fillWidth: true
            bundle: column.bundle
            settings: column.settings
            showSun: column.sunInClock
            showMoon: column.moonInClock
        }

        Text {
            objectName: "digitalTime"
            Layout.alignment: Qt.AlignHCenter
            text: column.digitalTime
            textFormat: Text.PlainText
            font: root.look.timeFont
            color: "white"
        }

        Text {
            objectName: "gregorian"
            Layout.alignment: Qt.AlignHCenter
            text: column.gregorianText
            textFormat: Text.PlainText
            font: root.look.dateFont
            color: "white"
        }

        Text {
            objectName: "hijri"
            Layout.alignment: Qt.AlignHCenter
            text: column.hijriText
            textFormat: Text.PlainText
            font: root.look.hijriFont
            color: Theme.gold
        }

        Text {
            objectName: "nextPrayer"
            Layout.fillWidth: true
            text: column.nextPrayerText
            textFormat: Text.PlainText
            font: root.look.nextFont
            color: Theme.textMuted
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: root.look.buttonSpacing

            Repeater {
                model: [column.firstButtons, column.secondButtons]

                RowLayout {
                    id: buttonRow
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: root.look.buttonSpacing

                    Repeater {
                        model: buttonRow.modelData

                        CapsuleButton {
                            required title
                            required symbol
                            required property string action
                            objectName: "button-" + action
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            // Equal shares of the row, whatever the titles.
                            Layout.preferredWidth: 1
                            look: root.look
                            onClicked: root.activated(action)
                        }
                    }
                }
            }
        }

        RowLayout {
            objectName: "prayerRow"
            Layout.fillWidth: true
            Layout.topMargin: root.look.prayerTopPadding
            spacing: 0

            Repeater {
                model: column.prayers

                ColumnLayout {
                    required property string label
                    required property string time
                    required property color timeColor
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: root.look.prayerCellSpacing

                    Text {
                        Layout.fillWidth: true
                        text: parent.label
                        textFormat: Text.PlainText
                        font: root.look.prayerLabelFont
                        color: Theme.textMuted
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                    }
                    Text {
                        Layout.fillWidth: true
                        text: parent.time
                        textFormat: Text.PlainText
                        font: root.look.prayerTimeFont
                        color: parent.timeColor
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.NoWrap
                        maximumLineCount: 1
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: root.look.prayerTimeMinimumPixelSize
                    }
                }
            }
        }
    }
}
