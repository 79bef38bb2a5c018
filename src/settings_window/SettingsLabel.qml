import QtQuick
import Sorvane

// The title of a row, in the form's body text.
Text {
    textFormat: Text.PlainText
    elide: Text.ElideRight
    color: SettingsStyle.primaryText
    font.family: ToolStyle.uiFont
    font.pixelSize: ToolStyle.body
    verticalAlignment: Text.AlignVCenter
}
