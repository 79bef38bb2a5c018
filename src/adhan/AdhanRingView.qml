import QtQuick
import QtQuick.Layouts
import Sorvane

// The full-window screen shown while an adhan rings: who calls to which
// prayer, the call line by line, the rak'at, a short blessing and Stop.
Item {
    id: root

    // The bundle's labels.
    property alias labels: ring.labels
    readonly property alias model: ring
    readonly property var m: ring.metrics

    AdhanRingModel {
        id: ring
        width: root.width
        height: root.height
        rowHeights: ({
            label: adhanNow.implicitHeight,
            forLine: forLine.implicitHeight,
            lines: linesColumn.implicitHeight,
            rakat: rakat.implicitHeight,
            note: note.implicitHeight,
            stop: stopButton.implicitHeight
        })
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: ring.backgroundTop }
            GradientStop { position: 1; color: ring.backgroundBottom }
        }
    }

    // Nothing under the overlay takes a click while it is up.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    // Laid out in a box as much taller as it is scaled down, so that a column
    // too tall for the window still shows whole.
    Item {
        id: frame
        width: root.width / ring.fitScale
        height: root.height / ring.fitScale
        x: (root.width - width) / 2
        scale: ring.fitScale
        transformOrigin: Item.Top

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.leftMargin: root.m.sidePadding
            anchors.rightMargin: root.m.sidePadding
            spacing: root.m.spacing

            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: root.m.topSpace
                implicitHeight: root.m.topSpace
            }

            Text {
                id: symbol
                objectName: "ringSymbol"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: root.m.symbolSize
                verticalAlignment: Text.AlignVCenter
                text: ring.symbolGlyph
                textFormat: Text.PlainText
                font.family: ring.symbolFont
                font.pixelSize: root.m.symbolSize
                color: Theme.gold
                scale: 0.94

                SequentialAnimation on scale {
                    running: root.visible && ring.ringing
                    loops: Animation.Infinite
                    NumberAnimation { to: 1.08; duration: 900; easing.type: Easing.InOutQuad }
                    NumberAnimation { to: 0.94; duration: 900; easing.type: Easing.InOutQuad }
                }
            }

            Text {
                id: adhanNow
                objectName: "ringAdhanNow"
                Layout.alignment: Qt.AlignHCenter
                text: ring.adhanNow
                textFormat: Text.PlainText
                font.family: Theme.uiFont
                font.pixelSize: root.m.captionSize
                font.letterSpacing: root.m.labelTracking
                color: Theme.textMuted
            }

            Text {
                id: title
                objectName: "ringTitle"
                Layout.fillWidth: true
                text: ring.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                Layout.preferredHeight: ring.titleLineHeight
                verticalAlignment: Text.AlignVCenter
                font.family: ring.titleFont
                font.pixelSize: root.m.titleSize
                font.bold: true
                color: "white"
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: root.m.titleSize * 0.7
                elide: Text.ElideRight
            }

            Text {
                id: forLine
                objectName: "ringFor"
                visible: ring.showFor
                Layout.fillWidth: true
                text: ring.forLine
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.uiFont
                font.pixelSize: root.m.forSize
                font.weight: root.m.forWeight
                color: Theme.gold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: root.m.forSize * 0.8
                elide: Text.ElideRight
            }

            Item {
                id: linesBox
                objectName: "ringLines"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: root.m.linesMaxWidth
                implicitHeight: linesColumn.implicitHeight * ring.linesScale

                Column {
                    id: linesColumn
                    width: parent.width
                    spacing: root.m.lineSpacing
                    scale: ring.linesScale
                    transformOrigin: Item.Top

                    Repeater {
                        model: ring.lines
                        // A line keeps the height the model gives it; its
                        // glyphs sit centred in it.
                        Item {
                            id: line
                            required property string content
                            required property bool emphasized
                            required property color textColor
                            required property string fontFamily
                            required property real fontSize
                            required property real lineStep
                            width: linesColumn.width
                            height: lineText.lineCount * lineStep

                            Text {
                                id: lineText
                                width: parent.width
                                anchors.verticalCenter: parent.verticalCenter
                                leftPadding: root.m.linePadding
                                rightPadding: root.m.linePadding
                                text: line.content
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                lineHeightMode: Text.FixedHeight
                                lineHeight: line.lineStep
                                font.family: line.fontFamily
                                font.pixelSize: line.fontSize
                                font.weight: line.emphasized ? Font.DemiBold : Font.Normal
                                color: line.textColor
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                id: rakat
                objectName: "ringRakat"
                visible: ring.showRakat
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 2
                spacing: root.m.rakatSpacing

                Text {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: column.width
                    text: ring.rakatHeading
                    textFormat: Text.PlainText
                    font.family: Theme.uiFont
                    font.pixelSize: root.m.rakatHeadingSize
                    font.bold: true
                    color: Theme.gold
                    elide: Text.ElideRight
                }

                Grid {
                    objectName: "ringChips"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: ring.chipsWidth
                    columns: ring.chipColumns
                    spacing: root.m.chipGap

                    Repeater {
                        model: ring.chips
                        Rectangle {
                            id: chip
                            required property string content
                            required property color textColor
                            required property string fontFamily
                            required property real fontSize
                            width: ring.chipWidth
                            height: chipText.implicitHeight + 2 * root.m.chipVPadding
                            radius: height / 2
                            color: Theme.panelHi

                            Text {
                                id: chipText
                                anchors.centerIn: parent
                                width: parent.width - 2 * root.m.chipHPadding
                                horizontalAlignment: Text.AlignHCenter
                                text: chip.content
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.family: chip.fontFamily
                                font.pixelSize: chip.fontSize
                                font.weight: Font.DemiBold
                                color: chip.textColor
                            }
                        }
                    }
                }

                Text {
                    visible: ring.showRakatTotal
                    Layout.alignment: Qt.AlignHCenter
                    text: ring.rakatTotal
                    textFormat: Text.PlainText
                    font.family: Theme.uiFont
                    font.pixelSize: root.m.rakatTotalSize
                    font.bold: true
                    color: Theme.green
                }
            }

            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: root.m.bottomSpace
                implicitHeight: root.m.bottomSpace
            }

            // The blessing note, in its compact centred credit form.
            Column {
                id: note
                objectName: "ringNote"
                Layout.fillWidth: true
                Layout.leftMargin: root.m.noteSidePadding
                Layout.rightMargin: root.m.noteSidePadding
                spacing: 2

                Text {
                    width: parent.width
                    text: ring.noteArabic
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.family: ring.noteArabicFont
                    font.pixelSize: root.m.noteArabicSize
                    font.weight: Font.Medium
                    color: Theme.gold
                    opacity: 0.95
                }
                Text {
                    width: parent.width
                    text: ring.noteLine
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.family: Theme.uiFont
                    font.pixelSize: root.m.noteSize
                    color: Theme.textMuted
                }
            }

            Rectangle {
                id: stopButton
                objectName: "ringStop"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: root.m.stopBottomPadding
                implicitWidth: stopRow.implicitWidth + 2 * root.m.stopHPadding
                implicitHeight: stopRow.implicitHeight + 2 * root.m.stopVPadding
                radius: height / 2
                color: ring.stopColor

                Row {
                    id: stopRow
                    anchors.centerIn: parent
                    spacing: 8

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: ring.stopGlyph
                        textFormat: Text.PlainText
                        font.family: ring.symbolFont
                        font.pixelSize: root.m.stopSize
                        color: "white"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: ring.stopText
                        textFormat: Text.PlainText
                        font.family: Theme.uiFont
                        font.pixelSize: root.m.stopSize
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: ring.stop()
                }
            }
        }
    }
}
