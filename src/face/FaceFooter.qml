import QtQuick
import QtQuick.Layouts
import Sorvane

// The face's footer: the status pills above the data sources and the clock
// identifier, along the leading edge.
Item {
    id: root

    property alias bundle: frame.bundle
    property alias settings: frame.settings
    // The narrow layout: pills that scroll and tighter spacing.
    property alias compact: frame.compact
    readonly property alias model: frame
    readonly property var look: frame.look

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: frame.rightToLeft
    LayoutMirroring.childrenInherit: true

    FaceFrameModel {
        id: frame
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: root.look.statusSpacing

        StatusRow {
            objectName: "statusRow"
            Layout.fillWidth: true
            bundle: frame.bundle
            compact: frame.compact
            leading: true
        }

        ColumnLayout {
            objectName: "sources"
            Layout.fillWidth: true
            Layout.topMargin: root.look.sourcesTopMargin
            spacing: root.look.sourcesSpacing

            Text {
                horizontalAlignment: Text.AlignLeft
                objectName: "networkLine"
                visible: frame.showSources
                Layout.fillWidth: true
                text: frame.networkLine
                textFormat: Text.PlainText
                font: root.look.networkFont
                color: Theme.gold
                wrapMode: Text.Wrap
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                objectName: "creditsLine"
                visible: frame.showSources
                Layout.fillWidth: true
                text: frame.creditsLine
                textFormat: Text.PlainText
                font: root.look.creditsFont
                color: Theme.textMuted
                wrapMode: Text.Wrap
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                objectName: "clockLine"
                Layout.fillWidth: true
                Layout.topMargin: frame.clockTopMargin
                text: frame.clockLine
                textFormat: Text.PlainText
                font: root.look.clockFont
                color: Theme.gold
                wrapMode: Text.Wrap
            }
        }
    }
}
