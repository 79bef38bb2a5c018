import QtQuick
import Sorvane

// The frame of a tool sheet: a bar with "Done" (or the sheet's own word for
// it) at its leading end, the title in the middle and the sheet's own action
// at the trailing end, over the palette's background. The content fills the
// rest. Escape is "Done" too.
Rectangle {
    id: root

    property string title: ""
    property string doneLabel: ToolStyle.doneLabel
    // Items placed at the trailing end of the bar.
    property alias trailing: trailingRow.data
    default property alias content: body.data

    signal doneClicked()

    color: Theme.bg

    Item {
        id: bar
        objectName: "sheetBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: ToolStyle.barHeight
        z: 1

        Rectangle {
            anchors.fill: parent
            color: Theme.bg
        }

        SheetBarButton {
            id: doneButton
            objectName: "doneButton"
            anchors.left: parent.left
            anchors.leftMargin: ToolStyle.barPadding - leftPadding
            anchors.verticalCenter: parent.verticalCenter
            label: root.doneLabel
            onClicked: root.doneClicked()
        }

        Text {
            objectName: "sheetTitle"
            anchors.centerIn: parent
            width: Math.min(implicitWidth,
                            parent.width - 2 * Math.max(doneButton.width, trailingRow.width)
                            - 4 * ToolStyle.barPadding)
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: "white"
            font.family: ToolStyle.uiFont
            font.pixelSize: ToolStyle.barTitle
            font.weight: Font.DemiBold
            Accessible.role: Accessible.TitleBar
        }

        Row {
            id: trailingRow
            anchors.right: parent.right
            anchors.rightMargin: ToolStyle.barPadding / 2
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.line
        }
    }

    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
    }

    Shortcut {
        sequences: [StandardKey.Cancel]
        onActivated: root.doneClicked()
    }
}
