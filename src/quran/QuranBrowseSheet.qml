import QtQuick
import QtQuick.Controls
import Sorvane

// Where to read: the 30 paras or the 114 surahs, narrowed by a search. A row
// hands its verse to the opener, which decides what follows; "Close" (or
// Escape) asks the opener to close the sheet. QuranBrowseModel decides every
// text and which rows are listed.
ToolSheetFrame {
    id: root

    // The settings object (AppSettings) the opener hands in; it keeps the list chosen.
    property QtObject settings
    // The text store when it is not the shared one.
    property QtObject library: null
    readonly property alias model: browse

    signal selectSurah(int surah, int ayah)
    signal closeRequested()

    implicitWidth: browse.minimumWidth
    implicitHeight: browse.minimumHeight
    title: browse.title
    doneLabel: browse.closeText
    onDoneClicked: root.closeRequested()

    QuranBrowseModel {
        id: browse
        objectName: "browse"
        settings: root.settings
    }
    Binding {
        target: browse
        property: "library"
        value: root.library
        when: root.library !== null
    }

    // One choice of the picker.
    component Segment: AbstractButton {
        id: segment
        property string value
        property bool selected

        width: parent.width / 2
        height: parent.height
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.PageTab
        Accessible.name: text
        Accessible.selected: selected
        onClicked: browse.tab = value

        contentItem: Text {
            text: segment.text
            textFormat: Text.PlainText
            color: browse.segmentTextColor(segment.selected)
            font.family: ToolStyle.uiFont
            font.pixelSize: ToolStyle.subheadline
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: browse.cornerRadius - 2
            color: browse.segmentFill(segment.selected)
            border.color: segment.visualFocus ? Theme.gold : "transparent"
        }
    }

    // The picker "Browse": paras, then surahs.
    Rectangle {
        id: picker
        objectName: "picker"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: browse.sidePadding
        anchors.rightMargin: browse.sidePadding
        anchors.topMargin: browse.pickerTopPadding
        height: browse.segmentHeight
        color: Theme.panel
        radius: browse.cornerRadius
        border.color: Theme.line
        border.width: 1
        Accessible.role: Accessible.PageTabList
        Accessible.name: browse.pickerLabel

        Row {
            anchors.fill: parent
            anchors.margins: 2

            Segment {
                objectName: "paraSegment"
                value: browse.paraTab
                text: browse.paraTabText
                selected: browse.showsParas
            }
            Segment {
                objectName: "surahSegment"
                value: browse.surahTab
                text: browse.surahTabText
                selected: !browse.showsParas
            }
        }
    }

    TextField {
        id: searchField
        objectName: "searchField"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: picker.bottom
        anchors.leftMargin: browse.sidePadding
        anchors.rightMargin: browse.sidePadding
        anchors.topMargin: browse.pickerBottomPadding
        height: browse.fieldHeight
        focus: true
        // The sheet opens ready for typing.
        Component.onCompleted: forceActiveFocus()
        placeholderText: browse.searchPlaceholder
        placeholderTextColor: Theme.textMuted
        color: "white"
        selectionColor: Theme.panelHi
        selectedTextColor: Theme.gold
        font.family: ToolStyle.uiFont
        font.pixelSize: ToolStyle.body
        leftPadding: 10
        rightPadding: 10
        verticalAlignment: TextInput.AlignVCenter
        onTextEdited: browse.search = text
        background: Rectangle {
            radius: browse.cornerRadius
            color: Theme.panel
            border.color: searchField.activeFocus ? Theme.gold : Theme.line
            border.width: 1
        }
    }

    Item {
        id: listArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: searchField.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: browse.searchBottomPadding
        clip: true

        Column {
            objectName: "emptyState"
            anchors.centerIn: parent
            width: parent.width - 4 * browse.sidePadding
            spacing: 8
            visible: browse.showsEmptyState

            Symbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: browse.emptySymbol
                size: browse.emptySymbolSize
                color: Theme.textMuted
            }
            Text {
                width: parent.width
                text: browse.emptyTitle
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: "white"
                font.family: ToolStyle.uiFont
                font.pixelSize: ToolStyle.title3
                font.weight: Font.DemiBold
            }
            Text {
                width: parent.width
                text: browse.emptyDescription
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.textMuted
                font.family: ToolStyle.uiFont
                font.pixelSize: ToolStyle.callout
            }
        }

        ListView {
            id: list
            objectName: browse.showsParas ? "paraList" : "surahList"
            anchors.fill: parent
            visible: !browse.showsEmptyState
            model: browse.showsParas ? browse.paras : browse.surahs
            boundsBehavior: Flickable.StopAtBounds
            currentIndex: -1
            ScrollBar.vertical: ScrollBar {}

            delegate: AbstractButton {
                id: row
                required property int index
                required property string number
                required property string title
                required property string arabicName
                required property string subtitle
                required property string trailing
                required property string trailingNote
                required property int surah
                required property int ayah

                objectName: "row" + index
                width: ListView.view.width
                leftPadding: browse.sidePadding
                rightPadding: browse.sidePadding
                topPadding: browse.rowVerticalPadding
                bottomPadding: browse.rowVerticalPadding
                hoverEnabled: true
                focusPolicy: Qt.TabFocus
                Accessible.name: title
                onClicked: root.selectSurah(surah, ayah)

                background: Rectangle {
                    color: row.pressed ? Theme.panelHi
                                       : row.hovered || row.visualFocus ? Theme.panel : "transparent"
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.leftMargin: browse.sidePadding
                        height: 1
                        color: Theme.line
                    }
                }

                contentItem: Row {
                    spacing: browse.rowSpacing

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: browse.numberWidth
                        text: row.number
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignRight
                        color: Theme.gold
                        font.family: ToolStyle.uiFont
                        font.pixelSize: browse.numberSize
                        font.bold: true
                    }

                    Column {
                        id: names
                        anchors.verticalCenter: parent.verticalCenter
                        width: row.availableWidth - browse.numberWidth - trailingColumn.width
                               - 2 * browse.rowSpacing
                        spacing: browse.lineSpacing

                        Text {
                            width: parent.width
                            text: row.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: "white"
                            font.family: ToolStyle.uiFont
                            font.pixelSize: ToolStyle.headline
                            font.weight: Font.DemiBold
                        }
                        Text {
                            objectName: "arabicName"
                            width: parent.width
                            visible: row.arabicName !== ""
                            text: row.arabicName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            // Laid out right to left, set at the row's leading edge.
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.textMuted
                            font.family: ToolStyle.arabicFont
                            font.pixelSize: browse.arabicNameSize
                        }
                        Text {
                            width: parent.width
                            visible: text !== ""
                            text: row.subtitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textMuted
                            font.family: ToolStyle.uiFont
                            font.pixelSize: browse.subtitleSize
                        }
                    }

                    Column {
                        id: trailingColumn
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: browse.lineSpacing

                        Text {
                            anchors.right: parent.right
                            visible: text !== ""
                            text: row.trailing
                            textFormat: Text.PlainText
                            color: Theme.textMuted
                            font.family: ToolStyle.uiFont
                            font.pixelSize: browse.trailingSize
                            font.weight: browse.trailingBold ? Font.DemiBold : Font.Normal
                        }
                        Text {
                            anchors.right: parent.right
                            visible: text !== ""
                            text: row.trailingNote
                            textFormat: Text.PlainText
                            color: Theme.textMuted
                            font.family: ToolStyle.uiFont
                            font.pixelSize: ToolStyle.caption2
                        }
                    }
                }
            }
        }
    }
}
