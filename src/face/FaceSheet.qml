import QtQuick
import QtQuick.Window
import Sorvane

// One tool sheet of the clock face: a window of its own over the face's,
// modal to it, never smaller than the sheet's smallest size. However it
// closes (its own Done, Escape, the window's close button) the face hears
// `dismissed` once, a moment later, so the window is never torn down inside
// one of its own handlers.
Window {
    id: sheet

    property alias content: holder.sourceComponent
    readonly property alias item: holder.item
    // The sheet's smallest width and height.
    property size minimum

    signal dismissed()

    function finish() {
        if (!sheet.finishing) {
            sheet.finishing = true
            Qt.callLater(sheet.dismissed)
        }
    }
    property bool finishing: false

    minimumWidth: minimum.width
    minimumHeight: minimum.height
    width: Math.max(minimum.width, holder.item ? holder.item.implicitWidth : 0)
    height: Math.max(minimum.height, holder.item ? holder.item.implicitHeight : 0)
    modality: Qt.WindowModal
    color: Theme.bg
    visible: true

    onClosing: (close) => {
        close.accepted = false
        sheet.finish()
    }

    Loader {
        id: holder
        objectName: "sheetContent"
        anchors.fill: parent
        focus: true
    }
}
