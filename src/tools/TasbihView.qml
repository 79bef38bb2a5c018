import QtQuick
import QtQuick.Controls
import Sorvane

// The tasbih counter: the phrase chips, the counter card that counts a bead
// at each tap (or Space), and "Reset". The column scrolls when the sheet is
// too small for it.
ToolSheetFrame {
    id: root

    signal closeRequested()

    title: tasbih.title
    onDoneClicked: root.closeRequested()

    TasbihModel {
        id: tasbih
        objectName: "tasbih"
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * tasbih.verticalPadding)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(flick.width - 2 * tasbih.padding, tasbih.maxWidth)
            x: (flick.width - width) / 2
            y: (flick.contentHeight - implicitHeight) / 2
            spacing: tasbih.spacing

            ListView {
                id: chips
                objectName: "phraseChips"
                width: parent.width
                height: contentItem.childrenRect.height
                orientation: ListView.Horizontal
                spacing: tasbih.chipSpacing
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: tasbih.phrases
                currentIndex: tasbih.phraseIndex
                highlightFollowsCurrentItem: false
                onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
                Component.onCompleted: positionViewAtIndex(currentIndex, ListView.Contain)

                delegate: AbstractButton {
                    id: chip
                    required property int index
                    required property string name
                    required property bool selected
                    required property color fill
                    required property color textColor
                    required property color outline

                    topPadding: tasbih.chipVerticalPadding
                    bottomPadding: tasbih.chipVerticalPadding
                    leftPadding: tasbih.chipHorizontalPadding
                    rightPadding: tasbih.chipHorizontalPadding
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: chip.name
                    Accessible.selectable: true
                    Accessible.selected: chip.selected
                    onClicked: tasbih.jumpTo(chip.index)

                    contentItem: Text {
                        text: chip.name
                        textFormat: Text.PlainText
                        color: chip.textColor
                        font.family: ToolStyle.uiFont
                        font.pixelSize: ToolStyle.caption
                        font.weight: Font.DemiBold
                    }

                    background: Rectangle {
                        radius: height / 2
                        color: chip.fill
                        border.color: chip.visualFocus ? Theme.gold : chip.outline
                        border.width: 1
                    }
                }
            }

            AbstractButton {
                id: card
                objectName: "counterCard"
                width: parent.width
                topPadding: tasbih.cardVerticalPadding
                bottomPadding: tasbih.cardVerticalPadding
                leftPadding: tasbih.cardHorizontalPadding
                rightPadding: tasbih.cardHorizontalPadding
                focus: true
                focusPolicy: Qt.StrongFocus
                Accessible.name: tasbih.accessibleName
                onClicked: tasbih.tap()

                contentItem: Column {
                    spacing: tasbih.cardSpacing

                    FontMetrics {
                        id: arabicMetrics
                        font: arabic.font
                    }

                    Text {
                        id: arabic
                        objectName: "phraseArabic"
                        width: parent.width
                        // Up to four lines at full size; a longer phrase shrinks to fit them.
                        height: Math.min(implicitHeight, 4 * arabicMetrics.lineSpacing)
                        text: tasbih.arabic
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        fontSizeMode: Text.Fit
                        minimumPixelSize: tasbih.arabicMinimumSize
                        horizontalAlignment: Text.AlignHCenter
                        color: "white"
                        font.family: ToolStyle.arabicFont
                        font.pixelSize: tasbih.arabicSize
                        font.weight: Font.DemiBold
                    }

                    Text {
                        objectName: "phraseName"
                        width: parent.width
                        text: tasbih.name
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        color: Theme.gold
                        font.family: ToolStyle.uiFont
                        font.pixelSize: ToolStyle.title3
                        font.weight: Font.Bold
                    }

                    Text {
                        objectName: "phraseMeaning"
                        width: parent.width
                        text: tasbih.meaning
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        color: Theme.textMuted
                        font.family: ToolStyle.uiFont
                        font.pixelSize: ToolStyle.callout
                    }

                    Text {
                        objectName: "countText"
                        width: parent.width
                        // Digits have no descenders: the line is cut short, the
                        // digits centred in it.
                        height: tasbih.countHeight
                        verticalAlignment: Text.AlignVCenter
                        text: tasbih.countText
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: ToolStyle.title3
                        color: "white"
                        font.family: ToolStyle.uiFont
                        font.pixelSize: tasbih.countSize
                        font.weight: Font.Bold
                    }

                    Text {
                        objectName: "positionText"
                        width: parent.width
                        text: tasbih.positionText
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        color: Theme.gold
                        font.family: ToolStyle.uiFont
                        font.pixelSize: ToolStyle.headline
                        font.weight: Font.DemiBold
                    }

                    Text {
                        width: parent.width
                        text: tasbih.tapHint
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        color: Theme.textMuted
                        font.family: ToolStyle.uiFont
                        font.pixelSize: ToolStyle.caption
                    }
                }

                background: Rectangle {
                    radius: tasbih.cardRadius
                    color: card.pressed ? Theme.panelHi : Theme.panel
                    border.color: card.visualFocus ? Theme.gold : tasbih.cardOutline
                    border.width: 1
                }
            }

            AbstractButton {
                id: reset
                objectName: "resetButton"
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: tasbih.resetVerticalPadding
                bottomPadding: tasbih.resetVerticalPadding
                leftPadding: tasbih.resetHorizontalPadding
                rightPadding: tasbih.resetHorizontalPadding
                focusPolicy: Qt.StrongFocus
                Accessible.name: tasbih.resetLabel
                onClicked: tasbih.reset()

                contentItem: Text {
                    text: tasbih.resetLabel
                    textFormat: Text.PlainText
                    color: Theme.gold
                    opacity: reset.pressed ? ToolStyle.pressedOpacity : 1
                    font.family: ToolStyle.uiFont
                    font.pixelSize: ToolStyle.headline
                    font.weight: Font.DemiBold
                }

                background: Rectangle {
                    radius: height / 2
                    color: "transparent"
                    border.color: reset.visualFocus ? Theme.gold : tasbih.resetOutline
                    border.width: 1
                }
            }
        }
    }
}
