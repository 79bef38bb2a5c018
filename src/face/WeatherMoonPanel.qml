import QtQuick
import QtQuick.Layouts
import Sorvane

// The weather now (its symbol by day or night, the temperature, the
// condition, the wind and the humidity) and, when asked, tonight's moon
// with the next lunar and solar eclipses above it.
Panel {
    id: root

    property alias bundle: weather.bundle
    property alias settings: weather.settings
    property alias showMoon: weather.showMoon
    readonly property alias model: weather
    readonly property alias moonModel: sky
    readonly property var look: weather.look

    title: weather.title
    bottomSpacer: true
    LayoutMirroring.enabled: weather.rightToLeft
    LayoutMirroring.childrenInherit: true

    WeatherMoonPanelModel {
        id: weather
    }

    SkyFactsModel {
        id: sky
        bundle: weather.bundle
        settings: weather.settings
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.panelSpacing

        // The moon.
        RowLayout {
            objectName: "moonPart"
            visible: weather.showMoon
            Layout.fillWidth: true
            spacing: root.look.moonRowSpacing

            MoonPhaseView {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: root.look.moonSize
                Layout.preferredHeight: root.look.moonSize
                illumination: sky.illumination
                waxing: sky.waxing
                tint: sky.tint
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                spacing: root.look.moonLineSpacing

                Text {
                    horizontalAlignment: Text.AlignLeft
                    visible: sky.hasMoonName
                    Layout.fillWidth: true
                    text: sky.moonName
                    textFormat: Text.PlainText
                    font: root.look.nameFont
                    color: "white"
                    wrapMode: Text.Wrap
                }
                Text {
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    text: sky.phaseLine
                    textFormat: Text.PlainText
                    font: root.look.lineFont
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                }
                Text {
                    horizontalAlignment: Text.AlignLeft
                    visible: sky.hasDistance
                    Layout.fillWidth: true
                    text: sky.distanceText
                    textFormat: Text.PlainText
                    font: root.look.lineFont
                    color: Theme.textMuted
                }
                Text {
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    text: sky.dayLine
                    textFormat: Text.PlainText
                    font: root.look.dayFont
                    color: Theme.gold
                }
            }
        }

        Repeater {
            model: weather.showMoon ? sky.eclipses : null

            ColumnLayout {
                id: eclipse
                required property string icon
                required property string heading
                required property string detail
                Layout.fillWidth: true
                spacing: root.look.eclipseLineSpacing

                RowLayout {
                    Layout.fillWidth: true
                    spacing: root.look.eclipseSpacing
                    Symbol {
                        name: eclipse.icon
                        size: root.look.eclipseSymbolSize
                        color: Theme.gold
                    }
                    Text {
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                        text: eclipse.heading
                        textFormat: Text.PlainText
                        font: root.look.eclipseHeadingFont
                        color: "white"
                        wrapMode: Text.Wrap
                    }
                }
                Text {
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    text: eclipse.detail
                    textFormat: Text.PlainText
                    font: root.look.eclipseDetailFont
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                }
            }
        }

        Rectangle {
            visible: weather.showMoon
            Layout.fillWidth: true
            implicitHeight: 1
            color: root.look.dividerColor
        }

        // The weather now.
        RowLayout {
            objectName: "weatherNow"
            visible: weather.hasWeather
            Layout.fillWidth: true

            Symbol {
                objectName: "weatherSymbol"
                Layout.alignment: Qt.AlignTop
                name: weather.symbol
                size: root.look.symbolSize
                color: Theme.gold
                multicolour: true
            }
            Item {
                Layout.fillWidth: true
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: root.look.conditionSpacing
                Text {
                    Layout.alignment: Qt.AlignRight
                    text: weather.temperatureText
                    textFormat: Text.PlainText
                    font: root.look.temperatureFont
                    color: "white"
                }
                Text {
                    Layout.alignment: Qt.AlignRight
                    text: weather.conditionText
                    textFormat: Text.PlainText
                    font: root.look.conditionFont
                    color: Theme.textMuted
                }
            }
        }
        RowLayout {
            objectName: "weatherBadges"
            visible: weather.hasWeather
            Layout.fillWidth: true
            spacing: root.look.badgeRowSpacing

            WindBadge {
                text: weather.windText
                font: root.look.windFont
                iconSize: root.look.windIconSize
            }
            Item {
                Layout.fillWidth: true
            }
            HumidityBadge {
                objectName: "humidity"
                visible: weather.showHumidity
                pct: weather.humidity
                font: root.look.humidityFont
            }
        }
        Text {
            horizontalAlignment: Text.AlignLeft
            objectName: "noWeather"
            visible: !weather.hasWeather
            Layout.fillWidth: true
            text: weather.noWeatherText
            textFormat: Text.PlainText
            font: root.look.noWeatherFont
            color: Theme.textMuted
            wrapMode: Text.Wrap
        }
    }
}
