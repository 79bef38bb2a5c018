import QtQuick
import Sorvane

// A row holding a note: caption text, wrapped, muted unless given a colour.
SettingsRow {
    id: root

    property string text: ""
    property color textColor: SettingsStyle.secondaryText
    property bool small: false

    contentHeight: note.implicitHeight

    SettingsNote {
        id: note
        objectName: root.objectName + "Text"
        width: parent.width
        text: root.text
        color: root.textColor
        small: root.small
    }
}
