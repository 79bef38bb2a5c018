import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sorvane

// Stands in for the clock face while there is no bundle: progress while the
// place is being found, or the reason none could be made, "Try again" and
// the way to the settings.
Item {
    id: root
    objectName: "loadingView"

    // A text (even an empty one) is the reason; undefined shows progress.
    property alias error: loading.error
    readonly property alias model: loading
    readonly property var look: loading.look

    // "Try again", once per press.
    signal retry()
    // The settings, on the pane where the place is set.
    signal settingsRequested()

    LoadingModel {
        id: loading
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * root.look.margin)
        spacing: root.look.spacing

        Symbol {
            objectName: "loadingSymbol"
            Layout.alignment: Qt.AlignHCenter
            name: loading.symbol
            size: root.look.symbolSize
            color: root.look.symbolColor
        }

        Text {
            objectName: "loadingTitle"
            Layout.alignment: Qt.AlignHCenter
            text: loading.title
            textFormat: Text.PlainText
            font: root.look.titleFont
            color: root.look.titleColor
        }

        Text {
            objectName: "loadingError"
            visible: loading.showsError
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            Layout.maximumWidth: root.look.errorMaxWidth
            text: loading.errorText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font: root.look.textFont
            color: root.look.secondaryColor
        }

        Row {
            visible: loading.showsError
            Layout.alignment: Qt.AlignHCenter
            spacing: root.look.buttonSpacing

            ProminentButton {
                objectName: "retryButton"
                label: loading.retryText
                onClicked: root.retry()
            }
            ProminentButton {
                objectName: "settingsButton"
                label: loading.settingsText
                onClicked: root.settingsRequested()
            }
        }

        BusyIndicator {
            id: busy
            objectName: "loadingProgress"
            visible: !loading.showsError
            Layout.alignment: Qt.AlignHCenter
            running: visible && busy.OnScreen.shown
            padding: 0

            contentItem: Item {
                implicitWidth: root.look.spinnerSize
                implicitHeight: root.look.spinnerSize

                // Dots round a circle, fading along it; the ring turns.
                Item {
                    id: ring
                    anchors.fill: parent

                    Repeater {
                        model: root.look.spinnerDots
                        Rectangle {
                            required property int index
                            readonly property real angle: 2 * Math.PI * index / root.look.spinnerDots
                            width: root.look.spinnerDotSize
                            height: width
                            radius: width / 2
                            color: root.look.tint
                            opacity: (index + 1) / root.look.spinnerDots
                            x: (ring.width - width) / 2 * (1 + Math.sin(angle))
                            y: (ring.height - height) / 2 * (1 - Math.cos(angle))
                        }
                    }

                    RotationAnimator on rotation {
                        from: 0
                        to: 360
                        duration: root.look.spinnerPeriod
                        loops: Animation.Infinite
                        running: busy.running
                    }
                }
            }
        }

        Text {
            objectName: "loadingProgressText"
            visible: !loading.showsError
            Layout.alignment: Qt.AlignHCenter
            text: loading.progressText
            textFormat: Text.PlainText
            font: root.look.textFont
            color: root.look.secondaryColor
        }
    }
}
