import QtQuick
import QtQuick.Window
import Sorvane

Window {
    id: main
    objectName: "main"
    title: "Sorvane"
    color: Theme.bg
    visible: true

    Panel {
        objectName: "mainPanel"
        anchors.fill: parent
        anchors.margins: 16
        fill: true
    }
}
