import QtQuick
import QtQuick.Layouts
import Sorvane

// One section of a form: its heading over a card that holds its rows, with
// a thin line between rows.
ColumnLayout {
    id: root

    property string title: ""
    default property alias rows: rowColumn.data

    Layout.fillWidth: true
    spacing: SettingsStyle.headingSpacing

    Text {
        objectName: "sectionTitle"
        visible: root.title !== ""
        Layout.leftMargin: SettingsStyle.rowHorizontalPadding
        text: root.title
        textFormat: Text.PlainText
        color: SettingsStyle.secondaryText
        font.family: ToolStyle.uiFont
        font.pixelSize: ToolStyle.subheadline
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rowColumn.height
        color: Theme.panel
        radius: SettingsStyle.cardRadius
        border.color: Theme.line
        border.width: 1

        Column {
            id: rowColumn
            width: parent.width
        }
    }
}
