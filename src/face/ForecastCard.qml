import QtQuick
import Sorvane

// One day of the forecast: the weekday, the condition's symbol, the high and
// low, the strongest wind and, where known, the humidity and the chance of
// rain, centred in a card of the height it is given. A card too low for all
// of that draws it smaller (as the look says) rather than cut it.
RoundedBox {
    id: root

    // The strip's card look (ForecastStripModel.look).
    required property var look
    property string weekday: ""
    property string symbol: ""
    property string temperatures: ""
    property string wind: ""
    property bool showHumidity: false
    property int humidity: 0
    property bool showPrecipitation: false
    property string precipitation: ""

    color: Theme.panelHi
    radius: look.radius

    // What the card shows is cut at its edge, not the card itself: the scene
    // graph cuts on whole pixels, which would take a sliver off its fill.
    Item {
        anchors.fill: parent
        clip: true

        Column {
            id: content
            anchors.centerIn: parent
            width: parent.width - 2 * root.look.sideInset
            spacing: root.look.spacing
            scale: root.look.scale

            Text {
                width: parent.width
                text: root.weekday
                textFormat: Text.PlainText
                font: root.look.weekdayFont
                color: Theme.textMuted
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
            Symbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: root.symbol
                size: root.look.symbolSize
                color: Theme.gold
                multicolour: true
            }
            FitText {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(naturalWidth, parent.width)
                text: root.temperatures
                font: root.look.temperatureFont
                color: "white"
                minimumPixelSize: root.look.temperatureMinimumPixelSize
            }
            Column {
                width: parent.width
                spacing: root.look.detailSpacing

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: root.look.windSpacing

                    Symbol {
                        id: windSymbol
                        anchors.verticalCenter: parent.verticalCenter
                        name: "wind"
                        size: root.look.windSymbolSize
                        color: Theme.textMuted
                    }
                    FitText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(naturalWidth,
                                        content.width - windSymbol.width - root.look.windSpacing)
                        text: root.wind
                        font: root.look.windFont
                        color: Theme.textMuted
                        minimumPixelSize: root.look.windMinimumPixelSize
                    }
                }
                HumidityBadge {
                    visible: root.showHumidity
                    anchors.horizontalCenter: parent.horizontalCenter
                    pct: root.humidity
                    font: root.look.humidityFont
                }
            }
            Text {
                visible: root.showPrecipitation
                width: parent.width
                text: root.precipitation
                textFormat: Text.PlainText
                font: root.look.precipitationFont
                color: Theme.green
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
