import QtQuick
import QtQuick.Window
import Sorvane

// The one clock window. The application hands in the root controller and
// the window's first size.
Window {
    id: main
    objectName: "main"
    title: "Sorvane"
    color: Theme.bg
    visible: true

    property RootController controller

    RootView {
        anchors.fill: parent
        controller: main.controller
    }
}
