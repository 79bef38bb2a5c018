import QtQuick
import QtQuick.Controls.Basic
import Sorvane

// A row with its title and a pop-up list of choices (a SettingsChoiceList)
// at the trailing end. An index of -1 shows no choice.
SettingsRow {
    id: root

    // A SettingsPicker to show and edit; without one, the three below are set alone.
    property SettingsPicker picker: null
    property string label: picker ? picker.label : ""
    property var choices: picker ? picker.choices : null
    property int currentIndex: picker ? picker.currentIndex : -1

    signal activated(int index)

    contentHeight: Math.max(title.implicitHeight, control.height)

    SettingsLabel {
        id: title
        anchors.left: parent.left
        anchors.right: control.left
        anchors.rightMargin: SettingsStyle.rowSpacing
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
    }

    ComboBox {
        id: control
        objectName: root.objectName + "Control"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: SettingsStyle.pickerWidth
        height: SettingsStyle.controlHeight
        model: root.choices
        textRole: "label"
        currentIndex: root.currentIndex
        font.family: ToolStyle.uiFont
        font.pixelSize: ToolStyle.callout
        Accessible.name: root.label

        onActivated: (index) => {
            root.activated(index)
            if (root.picker)
                root.picker.choose(index)
            currentIndex = Qt.binding(() => root.currentIndex)
        }

        background: Rectangle {
            radius: SettingsStyle.controlRadius
            color: SettingsStyle.controlFill
            border.color: control.visualFocus ? SettingsStyle.accent : Theme.line
            border.width: 1
        }

        contentItem: Text {
            leftPadding: 10
            rightPadding: control.indicator.width + 6
            text: control.displayText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            // A choice in a right-to-left script keeps to the list's edge.
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            color: SettingsStyle.primaryText
            font: control.font
        }

        indicator: Symbol {
            x: control.width - width - 8
            y: (control.height - height) / 2
            name: SettingsStyle.pickerSymbol
            size: ToolStyle.caption
            rotation: 90
            color: SettingsStyle.secondaryText
        }

        delegate: ItemDelegate {
            id: choice
            required property int index
            required property string label
            width: control.width
            height: SettingsStyle.controlHeight
            highlighted: control.highlightedIndex === index

            contentItem: Text {
                text: choice.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                color: choice.index === control.currentIndex ? SettingsStyle.accent
                                                             : SettingsStyle.primaryText
                font: control.font
            }
            background: Rectangle {
                radius: SettingsStyle.controlRadius - 2
                color: choice.highlighted ? SettingsStyle.controlFill : "transparent"
            }
        }

        popup: Popup {
            y: control.height + 2
            width: control.width
            implicitHeight: contentItem.implicitHeight + 8
            padding: 4

            contentItem: ListView {
                clip: true
                implicitHeight: contentHeight
                model: control.popup.visible ? control.delegateModel : null
                currentIndex: control.highlightedIndex
                boundsBehavior: Flickable.StopAtBounds
            }
            background: Rectangle {
                radius: SettingsStyle.controlRadius
                color: Theme.panel
                border.color: Theme.line
                border.width: 1
            }
        }
    }
}
