import QtQuick
import Sorvane

// Text in the fixed-width face, selectable so it can be copied: an
// identifier, an address, a request.
TextEdit {
    textFormat: TextEdit.PlainText
    readOnly: true
    selectByMouse: true
    wrapMode: TextEdit.WrapAnywhere
    color: SettingsStyle.primaryText
    selectionColor: Theme.panelHi
    selectedTextColor: Theme.gold
    font.family: SettingsStyle.monospaceFamily
    font.pixelSize: ToolStyle.caption
}
