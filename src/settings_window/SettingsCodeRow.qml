import QtQuick
import Sorvane

// A row holding text in the fixed-width face across its width.
SettingsRow {
    id: root

    property string text: ""

    contentHeight: code.implicitHeight

    SettingsCode {
        id: code
        objectName: root.objectName + "Text"
        width: parent.width
        text: root.text
    }
}
