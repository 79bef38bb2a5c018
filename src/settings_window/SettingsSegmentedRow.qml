import QtQuick
import QtQuick.Controls
import Sorvane

// A row with its title and a segmented control: one segment per choice of a
// SettingsChoiceList, the selected one raised. An index of -1 raises none.
SettingsRow {
    id: root

    // A SettingsPicker to show and edit; without one, the three below are set alone.
    property SettingsPicker picker: null
    property string label: picker ? picker.label : ""
    property var choices: picker ? picker.choices : null
    property int currentIndex: picker ? picker.currentIndex : -1

    signal activated(int index)

    contentHeight: Math.max(title.implicitHeight, segments.height)

    SettingsLabel {
        id: title
        anchors.left: parent.left
        anchors.right: segments.left
        anchors.rightMargin: SettingsStyle.rowSpacing
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
    }

    Rectangle {
        id: segments
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: buttons.implicitWidth + 4
        height: SettingsStyle.controlHeight
        radius: SettingsStyle.controlRadius
        color: SettingsStyle.fieldFill
        border.color: Theme.line
        border.width: 1

        Row {
            id: buttons
            x: 2
            y: 2
            height: parent.height - 4

            Repeater {
                model: root.choices

                delegate: AbstractButton {
                    id: segment
                    required property int index
                    required property string label
                    objectName: root.objectName + "Segment" + index
                    height: buttons.height
                    leftPadding: 12
                    rightPadding: 12
                    checked: index === root.currentIndex
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: label
                    Accessible.role: Accessible.RadioButton

                    contentItem: Text {
                        text: segment.label
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: segment.checked ? SettingsStyle.primaryText
                                               : SettingsStyle.secondaryText
                        font.family: ToolStyle.uiFont
                        font.pixelSize: ToolStyle.callout
                        font.weight: segment.checked ? Font.DemiBold : Font.Normal
                    }
                    background: Rectangle {
                        radius: SettingsStyle.controlRadius - 2
                        color: segment.checked ? SettingsStyle.controlFill : "transparent"
                        border.color: segment.visualFocus ? SettingsStyle.accent : "transparent"
                    }
                    onClicked: {
                        root.activated(index)
                        if (root.picker)
                            root.picker.choose(index)
                    }
                }
            }
        }
    }
}
