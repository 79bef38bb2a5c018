import QtQuick
import QtQuick.Layouts
import Sorvane

// The narrow layout's card under the dial, holding the sun and moon facts
// that the pictures-only flanks beside the dial leave out: a sun column and a
// moon column, with a line between them when both show.
RoundedBox {
    id: root

    property alias bundle: sky.bundle
    property alias settings: sky.settings
    property bool showSun: true
    property bool showMoon: true
    readonly property alias model: sky
    readonly property var look: sky.look

    implicitWidth: row.implicitWidth + 2 * look.cardPadding
    implicitHeight: row.implicitHeight + 2 * look.cardPadding
    color: look.cardColor
    radius: look.cardRadius

    LayoutMirroring.enabled: sky.rightToLeft
    LayoutMirroring.childrenInherit: true

    SkyFactsModel {
        id: sky
        solarHeadingWidth: solarEclipse.headingRoom
        lunarHeadingWidth: lunarEclipse.headingRoom
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: root.look.cardPadding
        spacing: root.look.cardSpacing

        ColumnLayout {
            objectName: "sunColumn"
            visible: root.showSun
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            Layout.fillHeight: false
            spacing: root.look.cardColumnSpacing

            RowLayout {
                spacing: root.look.cardColumnSpacing
                Symbol {
                    name: "sun.max.fill"
                    size: root.look.cardSymbolSize
                    color: Theme.gold
                }
                Text {
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    text: sky.liveSunText
                    textFormat: Text.PlainText
                    font: root.look.cardTitleFont
                    color: Theme.gold
                    elide: Text.ElideRight
                }
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                text: sky.sunSourceText
                textFormat: Text.PlainText
                font: root.look.cardLineFont
                color: Theme.textMuted
            }
            EclipseMini {
                id: solarEclipse
                visible: sky.hasSolarEclipse
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                room: parent.width
                icon: "sun.max.circle.fill"
                heading: sky.solarHeading
                date: sky.solarDate
                look: root.look
            }
        }

        Rectangle {
            objectName: "divider"
            visible: root.showSun && root.showMoon
            Layout.fillHeight: true
            Layout.minimumHeight: root.look.cardDividerHeight
            implicitWidth: 1
            color: Theme.line
        }

        ColumnLayout {
            objectName: "moonColumn"
            visible: root.showMoon
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            Layout.fillHeight: false
            spacing: root.look.cardColumnSpacing

            Text {
                horizontalAlignment: Text.AlignLeft
                visible: sky.hasMoonName
                Layout.fillWidth: true
                text: sky.moonName
                textFormat: Text.PlainText
                font: root.look.cardNameFont
                color: "white"
                wrapMode: Text.Wrap
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                text: sky.phaseLine
                textFormat: Text.PlainText
                font: root.look.cardLineFont
                color: Theme.textMuted
                wrapMode: Text.Wrap
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                visible: sky.hasDistance
                Layout.fillWidth: true
                text: sky.distanceText
                textFormat: Text.PlainText
                font: root.look.cardLineFont
                color: Theme.textMuted
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                text: sky.dayLine
                textFormat: Text.PlainText
                font: root.look.cardDayFont
                color: Theme.gold
            }
            EclipseMini {
                id: lunarEclipse
                visible: sky.hasLunarEclipse
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                room: parent.width
                icon: "moon.circle.fill"
                heading: sky.lunarHeading
                date: sky.lunarDate
                look: root.look
            }
        }
    }
}
