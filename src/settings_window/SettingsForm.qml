import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sorvane

// A pane's grouped form: its sections one under another, scrolling when
// they outgrow the window.
Flickable {
    id: root

    default property alias sections: column.data

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 2 * SettingsStyle.formPadding
    boundsBehavior: Flickable.StopAtBounds

    ScrollBar.vertical: ScrollBar {
        policy: root.contentHeight > root.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
    }

    ColumnLayout {
        id: column
        x: SettingsStyle.formPadding
        y: SettingsStyle.formPadding
        width: root.width - 2 * SettingsStyle.formPadding
        spacing: SettingsStyle.sectionSpacing
    }
}
