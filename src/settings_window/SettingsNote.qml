import QtQuick
import Sorvane

// A note: caption text, wrapped, muted unless given a colour.
Text {
    property bool small: false

    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: SettingsStyle.secondaryText
    font.family: ToolStyle.uiFont
    font.pixelSize: small ? ToolStyle.caption2 : ToolStyle.caption
    lineHeight: 1.1
}
