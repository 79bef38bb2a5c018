import QtQuick
import Sorvane

// A row of a section's card: padded, at least one line high, parted from
// the row above by a thin line. Its content lies across the row's width in
// a band of `contentHeight`, centred in the row; content that centres
// itself in the band sets `contentHeight` from its own sizes.
Item {
    id: row

    default property alias content: body.data
    property real contentHeight: body.childrenRect.height

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(SettingsStyle.rowMinHeight,
                             contentHeight + 2 * SettingsStyle.rowVerticalPadding)

    Rectangle {
        visible: !row.Positioner.isFirstItem
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: SettingsStyle.rowHorizontalPadding
        height: 1
        color: Theme.line
    }

    Item {
        id: body
        x: SettingsStyle.rowHorizontalPadding
        y: (row.height - height) / 2
        width: row.width - 2 * SettingsStyle.rowHorizontalPadding
        height: row.contentHeight
    }
}
