import QtQuick
import Sorvane

// A row holding a text field across its width, with a title before it and a
// button after it when given.
SettingsRow {
    id: root

    property string label: ""
    property string actionLabel: ""
    property bool actionEnabled: true
    property alias field: field
    property alias text: field.text
    property alias placeholderText: field.placeholderText

    signal textEdited(string text)
    signal actionClicked()

    contentHeight: Math.max(title.implicitHeight, field.implicitHeight, action.implicitHeight)

    SettingsLabel {
        id: title
        visible: root.label !== ""
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
    }

    SettingsTextField {
        id: field
        objectName: root.objectName + "Field"
        anchors.left: title.visible ? title.right : parent.left
        anchors.leftMargin: title.visible ? SettingsStyle.rowSpacing : 0
        anchors.right: action.visible ? action.left : parent.right
        anchors.rightMargin: action.visible ? SettingsStyle.rowSpacing : 0
        anchors.verticalCenter: parent.verticalCenter
        onTextEdited: root.textEdited(text)
    }

    SettingsButton {
        id: action
        objectName: root.objectName + "Action"
        visible: root.actionLabel !== ""
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        label: root.actionLabel
        enabled: root.actionEnabled
        onClicked: root.actionClicked()
    }
}
