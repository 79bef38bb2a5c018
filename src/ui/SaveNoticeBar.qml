import QtQuick
import Sorvane

// The line that tells the user what could not be saved, with "OK" to put it
// away. Its parent places it; its size is the model's, worked out for the
// parent's width. It shows only while there is something to tell.
Rectangle {
    id: root
    objectName: "saveNotice"

    readonly property alias model: notice

    SaveNoticeModel {
        id: notice
        availableWidth: root.parent ? root.parent.width : 0
    }

    visible: notice.shown
    implicitWidth: notice.barWidth
    implicitHeight: notice.barHeight
    radius: notice.radius
    color: notice.fill
    border.color: notice.outline
    border.width: 1

    Text {
        id: message
        objectName: "saveNoticeText"
        anchors.left: parent.left
        anchors.right: button.left
        anchors.margins: notice.padding
        anchors.verticalCenter: parent.verticalCenter
        text: notice.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: notice.font
        color: notice.textColor
    }

    Rectangle {
        id: button
        objectName: "saveNoticeDismiss"
        anchors.right: parent.right
        anchors.rightMargin: notice.padding
        anchors.verticalCenter: parent.verticalCenter
        width: notice.buttonWidth
        height: notice.buttonHeight
        radius: height / 2
        color: notice.buttonFill

        Text {
            id: label
            anchors.centerIn: parent
            text: notice.dismissLabel
            textFormat: Text.PlainText
            font: notice.font
            color: notice.textColor
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: notice.dismiss()
        }
    }
}
