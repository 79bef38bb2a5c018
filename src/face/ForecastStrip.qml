import QtQuick
import Sorvane

// The daily forecast: up to sixteen day cards, four a row in a grid that
// fills `fitHeight` (or, without it, the height the panel is offered), or
// one row of fixed cards that scrolls sideways when not `vertical`.
Panel {
    id: root

    property alias bundle: forecast.bundle
    property alias settings: forecast.settings
    property alias vertical: forecast.vertical
    // The grid's height; 0 or less: fill the panel.
    property alias fitHeight: forecast.fitHeight
    readonly property alias model: forecast

    title: forecast.title
    fill: forecast.fill
    bottomSpacer: false
    LayoutMirroring.enabled: forecast.rightToLeft
    LayoutMirroring.childrenInherit: true

    ForecastStripModel {
        id: forecast
        availableHeight: root.fill ? gridHolder.height : 0
    }

    // No forecast yet (offline at the first start): said plainly where the
    // cards would be. In the wide layout the panel keeps its height.
    Text {
        objectName: "noForecast"
        visible: !forecast.hasDays
        width: parent.width
        horizontalAlignment: Text.AlignLeft
        text: forecast.unavailableText
        textFormat: Text.PlainText
        font: forecast.look.unavailableFont
        color: forecast.look.unavailableColor
        wrapMode: Text.Wrap
    }

    Item {
        id: gridHolder
        objectName: "forecastGrid"
        visible: forecast.vertical
        width: parent.width
        height: !forecast.vertical ? 0 : root.fill ? parent.height : forecast.gridHeight

        Grid {
            width: parent.width
            columns: forecast.columns
            rowSpacing: forecast.gridSpacing
            columnSpacing: forecast.gridSpacing

            Repeater {
                model: forecast.vertical ? forecast.cells : null

                Item {
                    id: cell
                    required property bool blank
                    required property string weekday
                    required property string symbol
                    required property string temperatures
                    required property string wind
                    required property bool showHumidity
                    required property int humidity
                    required property bool showPrecipitation
                    required property string precipitation

                    width: (gridHolder.width - (forecast.columns - 1) * forecast.gridSpacing)
                           / forecast.columns
                    height: forecast.cardHeight

                    ForecastCard {
                        objectName: "forecastCard"
                        anchors.fill: parent
                        visible: !cell.blank
                        look: forecast.look
                        weekday: cell.weekday
                        symbol: cell.symbol
                        temperatures: cell.temperatures
                        wind: cell.wind
                        showHumidity: cell.showHumidity
                        humidity: cell.humidity
                        showPrecipitation: cell.showPrecipitation
                        precipitation: cell.precipitation
                    }
                }
            }
        }
    }

    Flickable {
        id: rowView
        objectName: "forecastRow"
        visible: !forecast.vertical && forecast.hasDays
        width: parent.width
        height: visible ? forecast.cardHeight : 0
        // Never narrower than the view, so a row shorter than it has an end
        // to start from.
        contentWidth: Math.max(cards.implicitWidth, width)
        contentHeight: height
        // Right to left, the row starts from the right end: the view shows
        // that end, and a row shorter than the view stands against it.
        contentX: forecast.rightToLeft ? contentWidth - width : 0
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: cards
            x: forecast.rightToLeft ? rowView.contentWidth - width : 0
            spacing: forecast.rowSpacing

            Repeater {
                model: forecast.vertical ? null : forecast.cells

                ForecastCard {
                    objectName: "forecastCard"
                    required weekday
                    required symbol
                    required temperatures
                    required wind
                    required showHumidity
                    required humidity
                    required showPrecipitation
                    required precipitation

                    width: forecast.cardWidth
                    height: forecast.cardHeight
                    look: forecast.look
                }
            }
        }
    }
}
