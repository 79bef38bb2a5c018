import QtQuick
import QtQuick.Layouts
import Sorvane

// The Islamic calendar sheet: a month in the Gregorian or the Hijri reckoning,
// steps by month and year, today, and the card of the chosen day.
// IslamicCalendarModel decides every text, colour and bound.
Rectangle {
    id: root

    // What the opener hands in: the bundle's language, labels and place, the
    // Hijri day offset and the present moment.
    property alias lang: calendar.lang
    property alias labels: calendar.labels
    property alias latitude: calendar.latitude
    property alias longitude: calendar.longitude
    property alias tzOffsetHours: calendar.tzOffsetHours
    property alias dayOffset: calendar.dayOffset
    property alias today: calendar.today
    readonly property alias model: calendar

    // The user is done with the sheet.
    signal done()

    // At least the sheet's smallest size, taller when the month's six weeks
    // and the language's type need it; a shorter sheet scrolls.
    implicitWidth: calendar.sheetWidth
    implicitHeight: Math.max(calendar.sheetHeight, page.implicitHeight + calendar.sheetPadding)
    color: Theme.bg
    focus: true
    Keys.onEscapePressed: root.done()

    LayoutMirroring.enabled: calendar.rightToLeft
    LayoutMirroring.childrenInherit: true

    IslamicCalendarModel {
        id: calendar
        objectName: "calendarModel"
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.height + calendar.sheetPadding
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: page
            x: calendar.sheetPadding
            width: flick.width - 2 * calendar.sheetPadding
            height: Math.max(implicitHeight, flick.height - calendar.sheetPadding)
            spacing: calendar.sheetSpacing

            // The sheet's bar: Done where a sheet is dismissed, the title, Today.
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: calendar.toolbarHeight

                CalendarTextButton {
                    objectName: "doneButton"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: calendar.doneText
                    fontFamily: calendar.fontFamily
                    fontSize: calendar.toolbarTextSize
                    textColor: calendar.textColor
                    onClicked: root.done()
                }

                Text {
                    anchors.centerIn: parent
                    text: calendar.navigationTitle
                    textFormat: Text.PlainText
                    color: calendar.textColor
                    font.family: calendar.fontFamily
                    font.pixelSize: calendar.toolbarTextSize
                    font.weight: Font.DemiBold
                }

                CalendarTextButton {
                    objectName: "todayButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: calendar.todayText
                    fontFamily: calendar.fontFamily
                    fontSize: calendar.toolbarTextSize
                    textColor: Theme.gold
                    onClicked: calendar.jumpToday()
                }
            }

            // Month and year steps around the title of the shown month.
            RowLayout {
                Layout.fillWidth: true
                spacing: calendar.navSpacing

                CalendarNavButton {
                    objectName: "yearBack"
                    symbol: calendar.yearBackSymbol
                    symbolFont: calendar.symbolFont
                    size: calendar.navButtonSize
                    radius: calendar.navButtonRadius
                    enabled: calendar.canYearBack
                    symbolColor: calendar.navSymbolColor(enabled)
                    onClicked: calendar.shiftYear(-1)
                }
                CalendarNavButton {
                    objectName: "monthBack"
                    symbol: calendar.monthBackSymbol
                    symbolFont: calendar.symbolFont
                    size: calendar.navButtonSize
                    radius: calendar.navButtonRadius
                    enabled: calendar.canMonthBack
                    symbolColor: calendar.navSymbolColor(enabled)
                    onClicked: calendar.shiftMonth(-1)
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 4
                    Layout.rightMargin: 4
                    spacing: 2

                    Text {
                        objectName: "title"
                        Layout.fillWidth: true
                        text: calendar.titleText
                        textFormat: Text.PlainText
                        color: Theme.gold
                        font.family: calendar.fontFamily
                        font.pixelSize: calendar.titleSize
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: calendar.titleMinimumSize
                    }
                    Text {
                        objectName: "subtitle"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: calendar.subtitleText
                        textFormat: Text.PlainText
                        color: Theme.textMuted
                        font.family: calendar.fontFamily
                        font.pixelSize: calendar.subtitleSize
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: calendar.subtitleMinimumSize
                    }
                }

                CalendarNavButton {
                    objectName: "monthForward"
                    symbol: calendar.monthForwardSymbol
                    symbolFont: calendar.symbolFont
                    size: calendar.navButtonSize
                    radius: calendar.navButtonRadius
                    enabled: calendar.canMonthForward
                    symbolColor: calendar.navSymbolColor(enabled)
                    onClicked: calendar.shiftMonth(1)
                }
                CalendarNavButton {
                    objectName: "yearForward"
                    symbol: calendar.yearForwardSymbol
                    symbolFont: calendar.symbolFont
                    size: calendar.navButtonSize
                    radius: calendar.navButtonRadius
                    enabled: calendar.canYearForward
                    symbolColor: calendar.navSymbolColor(enabled)
                    onClicked: calendar.shiftYear(1)
                }
            }

            // The mode picker: Gregorian, then Hijri.
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: calendar.segmentHeight
                color: Theme.panel
                radius: calendar.segmentRadius
                border.color: Theme.line
                border.width: 1

                Row {
                    anchors.fill: parent
                    anchors.margins: 2

                    Repeater {
                        model: [calendar.gregorianModeText, calendar.hijriModeText]

                        Rectangle {
                            required property string modelData
                            required property int index
                            readonly property bool selected: calendar.useHijriGrid === (index === 1)

                            objectName: index === 0 ? "gregorianMode" : "hijriMode"
                            width: parent.width / 2
                            height: parent.height
                            radius: calendar.segmentRadius - 2
                            color: calendar.segmentFill(selected)

                            Text {
                                anchors.centerIn: parent
                                text: parent.modelData
                                textFormat: Text.PlainText
                                color: calendar.segmentTextColor(parent.selected)
                                font.family: calendar.fontFamily
                                font.pixelSize: calendar.subheadlineSize
                                font.weight: Font.Medium
                            }
                            TapHandler {
                                onTapped: calendar.useHijriGrid = (parent.index === 1)
                            }
                            HoverHandler {
                                cursorShape: Qt.PointingHandCursor
                            }
                        }
                    }
                }
            }

            // The weekday header, Sunday first.
            RowLayout {
                Layout.fillWidth: true
                spacing: 0

                Repeater {
                    model: calendar.weekdaySymbols

                    Text {
                        required property string modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: modelData
                        textFormat: Text.PlainText
                        color: Theme.textMuted
                        font.family: calendar.fontFamily
                        font.pixelSize: calendar.weekdaySize
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }

            // The month: five or six weeks of day cells.
            GridLayout {
                objectName: "monthGrid"
                Layout.fillWidth: true
                columns: 7
                rowSpacing: calendar.gridSpacing
                columnSpacing: calendar.gridSpacing

                Repeater {
                    model: calendar.days

                    CalendarDayCell {
                        required property int index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: calendar.cellHeight
                        fontFamily: calendar.fontFamily
                        numberSize: calendar.bodySize
                        captionSize: calendar.cellCaptionSize
                        captionMinimumSize: calendar.cellCaptionMinimumSize
                        lineSpacing: calendar.cellLineSpacing
                        radius: calendar.cellRadius
                        strokeWidth: calendar.cellStrokeWidth
                        onClicked: calendar.selectPosition(index)
                    }
                }
            }

            // The chosen day in both calendars.
            Rectangle {
                objectName: "detailCard"
                Layout.fillWidth: true
                Layout.preferredHeight: card.implicitHeight + 2 * calendar.cardPadding
                visible: calendar.hasDetail
                color: Theme.panel
                radius: calendar.cardRadius
                border.color: Theme.line
                border.width: 1

                ColumnLayout {
                    id: card
                    anchors.fill: parent
                    anchors.margins: calendar.cardPadding
                    spacing: calendar.cardSpacing

                    Text {
                        objectName: "detailHijri"
                        Layout.fillWidth: true
                        text: calendar.detailHijriText
                        textFormat: Text.PlainText
                        color: Theme.gold
                        font.family: calendar.fontFamily
                        font.pixelSize: calendar.headlineSize
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    Text {
                        objectName: "detailGregorian"
                        Layout.fillWidth: true
                        text: calendar.detailGregorianText
                        textFormat: Text.PlainText
                        color: calendar.textColor
                        font.family: calendar.fontFamily
                        font.pixelSize: calendar.subheadlineSize
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                }
            }

            Text {
                objectName: "caption"
                Layout.fillWidth: true
                Layout.leftMargin: calendar.captionInset
                Layout.rightMargin: calendar.captionInset
                text: calendar.captionText
                textFormat: Text.PlainText
                color: Theme.textMuted
                font.family: calendar.fontFamily
                font.pixelSize: calendar.sheetCaptionSize
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Item {
                Layout.fillHeight: true
            }
        }
    }
}
