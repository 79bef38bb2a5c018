import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sorvane

// The clock face: on a wide window one 1280-point canvas scaled as a whole
// and centred at the top; at 760 points and narrower one scrolling column.
// It reports the canvas's height to the engine (the window keeps the face's
// shape), opens the tool sheets from the centre column's buttons and lays the
// Qur'an reader over everything. ClockFaceModel decides every measure.
Item {
    id: root

    property alias bundle: face.bundle
    property alias engine: face.engine
    property alias adhan: face.adhan
    property alias settings: face.settings
    readonly property alias model: face

    // The header's gear was pressed; the root view opens the settings.
    signal settingsRequested()

    LayoutMirroring.enabled: face.rightToLeft
    LayoutMirroring.childrenInherit: true

    ClockFaceModel {
        id: face
        objectName: "faceModel"
        windowWidth: root.width
        windowHeight: root.height
    }

    // Only the layout the window's width asks for exists.
    Loader {
        id: layout
        objectName: "layout"
        anchors.fill: parent
        sourceComponent: face.phone ? phoneLayout : canvasLayout
    }

    Component {
        id: canvasLayout

        Item {
            Item {
                objectName: "canvasFrame"
                x: face.canvasX
                width: face.canvasFrameWidth
                height: face.canvasFrameHeight

                Item {
                    id: block
                    objectName: "canvas"
                    width: face.canvasWidth
                    height: canvasColumn.implicitHeight + 2 * face.canvasMargin
                    scale: face.scale
                    transformOrigin: Item.TopLeft

                    onHeightChanged: face.contentMeasured(height)
                    Component.onCompleted: face.contentMeasured(height)

                    ColumnLayout {
                        id: canvasColumn
                        x: face.canvasMargin
                        y: face.canvasMargin
                        width: face.canvasWidth - 2 * face.canvasMargin
                        spacing: face.spacing

                        FaceHeader {
                            objectName: "header"
                            Layout.fillWidth: true
                            bundle: face.bundle
                            onSettingsRequested: root.settingsRequested()
                        }

                        AlertsPanel {
                            objectName: "alerts"
                            Layout.fillWidth: true
                            bundle: face.bundle
                            settings: face.settings
                            player: face.adhan
                        }

                        RowLayout {
                            objectName: "middleRow"
                            Layout.fillWidth: true
                            Layout.preferredHeight: face.mainRowH
                            spacing: face.spacing

                            Item {
                                objectName: "qiblaSlot"
                                Layout.alignment: Qt.AlignTop
                                Layout.preferredWidth: face.columnWidth
                                Layout.preferredHeight: face.mainRowH

                                // Its pictures shrink so the cards end
                                // with the row; its edges stay with the
                                // panels above and below.
                                QiblaPanel {
                                    objectName: "qibla"
                                    width: parent.width
                                    height: implicitHeight
                                    fitHeight: face.mainRowH
                                    bundle: face.bundle
                                    settings: face.settings
                                    compact: false
                                }
                            }

                            Item {
                                objectName: "centreSlot"
                                Layout.alignment: Qt.AlignTop
                                Layout.fillWidth: true
                                Layout.preferredHeight: face.mainRowH

                                ClockCenterColumn {
                                    id: wideCentre
                                    objectName: "centre"
                                    width: parent.width
                                    height: face.centreHeight(implicitHeight, face.mainRowH)
                                    transformOrigin: Item.Top
                                    scale: face.centreScale(height, parent.height)
                                    bundle: face.bundle
                                    now: face.engine ? face.engine.now : new Date(NaN)
                                    settings: face.settings
                                    wide: true
                                    phone: false
                                    clockSize: face.wideClockSize
                                    flankW: face.wideFlankWidth
                                    phoneFlankW: 0
                                    logoURL: face.logoURL
                                    sunInClock: face.sunInClock
                                    moonInClock: face.moonInClock
                                    sunSize: face.sunSize
                                    moonSize: face.moonSize
                                    sunImageURL: face.sunImageURL
                                    learnTitle: face.learnButtonTitle
                                    onActivated: (action) => face.activate(action)
                                    onImplicitHeightChanged: face.rowMeasured(implicitHeight)
                                    Component.onCompleted: face.rowMeasured(implicitHeight)
                                }
                            }

                            ColumnLayout {
                                objectName: "weatherColumn"
                                Layout.alignment: Qt.AlignTop
                                Layout.preferredWidth: face.columnWidth
                                Layout.maximumWidth: face.columnWidth
                                Layout.preferredHeight: face.mainRowH
                                spacing: face.spacing

                                WeatherMoonPanel {
                                    objectName: "weather"
                                    Layout.fillWidth: true
                                    bundle: face.bundle
                                    settings: face.settings
                                    showMoon: face.showMoonPanel
                                    onHeightChanged: face.weatherPanelMeasured(height)
                                }
                                ForecastStrip {
                                    objectName: "forecast"
                                    Layout.fillWidth: true
                                    bundle: face.bundle
                                    settings: face.settings
                                    vertical: true
                                    fitHeight: face.forecastFitHeight
                                    // Our panel's heading and padding, so the
                                    // grid ends where the column does.
                                    onHeightChanged: face.forecastChromeMeasured(
                                                         height - model.gridHeight)
                                }
                                Item {
                                    Layout.fillHeight: true
                                }
                            }
                        }

                        Loader {
                            objectName: "eventsBar"
                            active: face.hasEvents
                            visible: active
                            Layout.fillWidth: true
                            sourceComponent: EventsBar {
                                bundle: face.bundle
                            }
                        }

                        FaceFooter {
                            objectName: "footer"
                            Layout.fillWidth: true
                            bundle: face.bundle
                            settings: face.settings
                            compact: false
                        }
                    }
                }
            }
        }
    }

    Component {
        id: phoneLayout

        Flickable {
            objectName: "phoneScroll"
            contentWidth: width
            contentHeight: phoneColumn.implicitHeight + 2 * face.phoneMargin
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: phoneColumn
                x: face.phoneMargin
                y: face.phoneMargin
                width: parent.width - 2 * face.phoneMargin
                spacing: face.spacing

                FaceHeader {
                    objectName: "header"
                    Layout.fillWidth: true
                    bundle: face.bundle
                    onSettingsRequested: root.settingsRequested()
                }

                AlertsPanel {
                    objectName: "alerts"
                    Layout.fillWidth: true
                    bundle: face.bundle
                    settings: face.settings
                    player: face.adhan
                }

                ClockCenterColumn {
                    objectName: "centre"
                    Layout.fillWidth: true
                    bundle: face.bundle
                    now: face.engine ? face.engine.now : new Date(NaN)
                    settings: face.settings
                    wide: false
                    phone: true
                    clockSize: face.phoneClockSize
                    flankW: 0
                    phoneFlankW: face.phoneFlankWidth
                    logoURL: face.logoURL
                    sunInClock: face.sunInClock
                    moonInClock: face.moonInClock
                    sunSize: face.sunSize
                    moonSize: face.moonSize
                    sunImageURL: face.sunImageURL
                    learnTitle: face.learnButtonTitle
                    onActivated: (action) => face.activate(action)
                }

                QiblaPanel {
                    objectName: "qiblaSlot"
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                    bundle: face.bundle
                    settings: face.settings
                    compact: false
                }

                Loader {
                    objectName: "eventsBar"
                    active: face.hasEvents
                    visible: active
                    Layout.fillWidth: true
                    sourceComponent: EventsBar {
                        bundle: face.bundle
                    }
                }

                WeatherMoonPanel {
                    objectName: "weather"
                    Layout.fillWidth: true
                    bundle: face.bundle
                    settings: face.settings
                    showMoon: face.showMoonPanel
                }

                ForecastStrip {
                    objectName: "forecast"
                    Layout.fillWidth: true
                    bundle: face.bundle
                    settings: face.settings
                    vertical: false
                }

                FaceFooter {
                    objectName: "footer"
                    Layout.fillWidth: true
                    bundle: face.bundle
                    settings: face.settings
                    compact: true
                }
            }
        }
    }

    // The Qur'an reader over everything; it fades in and out, and exists
    // only while shown or fading.
    Loader {
        id: quran
        objectName: "quranOverlay"
        anchors.fill: parent
        z: face.overlayZ
        opacity: face.showQuran ? 1 : 0
        active: face.showQuran || opacity > 0
        visible: active
        focus: active
        Behavior on opacity {
            NumberAnimation {
                duration: face.overlayFadeMs
            }
        }
        sourceComponent: Rectangle {
            color: Theme.bg

            QuranReaderView {
                objectName: "quranReader"
                anchors.fill: parent
                settings: face.settings
                onCloseRequested: face.dismiss("quran")
                Component.onCompleted: forceActiveFocus()
            }
        }
    }

    // ---- The tool sheets, each its own window while its flag is up --------

    Loader {
        objectName: "calendarSheet"
        active: face.showCalendar
        sourceComponent: FaceSheet {
            id: calendarSheet
            objectName: "calendarWindow"
            title: item ? item.model.navigationTitle : ""
            minimum: face.sheetSizes.calendar
            onDismissed: face.dismiss("calendar")
            content: IslamicCalendarView {
                lang: face.lang
                labels: face.labels
                latitude: face.latitude
                longitude: face.longitude
                tzOffsetHours: face.tzOffsetHours
                today: face.engine ? face.engine.now : new Date()
                onDone: calendarSheet.finish()
            }
        }
    }

    Loader {
        objectName: "planetariumSheet"
        active: face.showPlanetarium
        sourceComponent: FaceSheet {
            id: planetariumSheet
            objectName: "planetariumWindow"
            title: item ? item.title : ""
            minimum: face.sheetSizes.planetarium
            onDismissed: face.dismiss("planetarium")
            // The web engine comes with this sheet's view, never with the face.
            content: Loader {
                id: skyMap
                readonly property string title: item ? item.title : ""
                Component.onCompleted: setSource(SkyMapEngine.prepare(),
                                                 { url: face.planetariumURL })
                Connections {
                    target: skyMap.item
                    function onCloseRequested() { planetariumSheet.finish() }
                }
            }
        }
    }

    Loader {
        objectName: "learnSheet"
        active: face.showLearnAdhan
        sourceComponent: FaceSheet {
            id: learnSheet
            objectName: "learnWindow"
            title: item ? item.title : ""
            minimum: face.sheetSizes.learn
            onDismissed: face.dismiss("learn")
            content: LearnAdhanView {
                settings: face.settings
                onCloseRequested: learnSheet.finish()
            }
        }
    }

    Loader {
        objectName: "tasbihSheet"
        active: face.showTasbih
        sourceComponent: FaceSheet {
            id: tasbihSheet
            objectName: "tasbihWindow"
            title: item ? item.title : ""
            minimum: face.sheetSizes.tasbih
            onDismissed: face.dismiss("tasbih")
            content: TasbihView {
                onCloseRequested: tasbihSheet.finish()
            }
        }
    }

    Loader {
        objectName: "qiblaSheet"
        active: face.showQibla
        sourceComponent: FaceSheet {
            id: qiblaSheet
            objectName: "qiblaWindow"
            minimum: face.sheetSizes.qibla
            onDismissed: face.dismiss("qibla")
            content: QiblaCompassView {
                latitude: face.latitude
                longitude: face.longitude
                compact: false
                onDismiss: qiblaSheet.finish()
            }
        }
    }
}
