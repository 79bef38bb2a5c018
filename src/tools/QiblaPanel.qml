import QtQuick
import QtQuick.Layouts
import Sorvane

// Where the Qibla lies from the user's place: a Street View picture facing
// it with an upright arrow, and a north-up map with an arrow turned to it.
// Fills the width it is given (the face gives it its column) and is as tall
// as its content, top-aligned; given `fitHeight`, the pictures shrink so the
// cards end there. QiblaPanelModel decides every text, picture and mark.
Item {
    id: root

    property alias bundle: qibla.bundle
    property alias settings: qibla.settings
    property alias compact: qibla.compact
    property alias fitHeight: qibla.fitHeight
    readonly property alias model: qibla
    readonly property var look: qibla.look

    implicitHeight: stack.implicitHeight
    LayoutMirroring.enabled: qibla.rightToLeft
    LayoutMirroring.childrenInherit: true

    QiblaPanelModel {
        id: qibla
        active: root.visible
        pictureWidth: streetBlock.width
        // Everything around the two pictures, none of it measured from them.
        chrome: streetPanel.chromeHeight + mapPanel.chromeHeight + root.look.stackSpacing
                + 2 * root.look.captionSpacing + streetCaption.implicitHeight
                + compassLabel.implicitHeight
    }

    // The empty picture.
    component Placeholder: RoundedBox {
        property var look
        radius: look.boxRadius
        color: look.placeholderColor
        Symbol {
            anchors.centerIn: parent
            name: parent.look.placeholderSymbol
            size: parent.look.placeholderSymbolSize
            color: parent.look.placeholderSymbolColor
        }
    }

    // The little compass disc in the top-trailing corner.
    component CornerIndicator: NorthIndicator {
        property var look
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: look.markInset
        anchors.rightMargin: look.markInset
    }

    Column {
        id: stack
        width: root.width
        spacing: root.look.stackSpacing

        Panel {
            id: streetPanel
            objectName: "streetPanel"
            width: stack.width
            title: qibla.streetTitle
            bottomSpacer: true

            ColumnLayout {
                width: parent.width
                spacing: root.look.captionSpacing

                Item {
                    id: streetBlock
                    objectName: "streetBlock"
                    Layout.fillWidth: true
                    Layout.preferredHeight: qibla.streetHeight
                    clip: true

                    Placeholder {
                        look: root.look
                        objectName: "streetPlaceholder"
                        anchors.fill: parent
                        visible: !qibla.streetShowsNoStreetView && !streetImage.ready
                    }
                    RemoteImage {
                        id: streetImage
                        objectName: "streetImage"
                        anchors.fill: parent
                        radius: root.look.boxRadius
                        address: qibla.streetAddress
                        visible: ready
                    }

                    // The no-Street-View picture, or its text where none can be had.
                    PictureFill {
                        objectName: "noStreetViewPicture"
                        anchors.fill: parent
                        radius: root.look.boxRadius
                        image: qibla.noStreetViewImage
                        visible: qibla.streetShowsNoStreetView && qibla.noStreetViewShowsPicture
                    }
                    RoundedBox {
                        objectName: "noStreetViewFallback"
                        anchors.fill: parent
                        radius: root.look.boxRadius
                        visible: qibla.streetShowsNoStreetView && !qibla.noStreetViewShowsPicture
                        color: root.look.fallbackTop
                        bottomColor: root.look.fallbackBottom
                        Column {
                            anchors.centerIn: parent
                            spacing: root.look.fallbackSpacing
                            Symbol {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: root.look.fallbackSymbol
                                size: root.look.fallbackSymbolSize
                                color: root.look.fallbackColor
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: qibla.noStreetViewText
                                textFormat: Text.PlainText
                                font: root.look.fallbackFont
                                color: root.look.fallbackColor
                            }
                        }
                    }

                    CornerIndicator {
                        look: root.look
                        objectName: "streetIndicator"
                        visible: qibla.streetMarksShown
                        turn: qibla.streetNorthTurn
                    }
                    RoundedBox {
                        objectName: "redDot"
                        visible: qibla.streetMarksShown
                        anchors.centerIn: parent
                        width: root.look.dotSize
                        height: root.look.dotSize
                        radius: width / 2
                        color: root.look.dotColor
                        border.width: root.look.dotStroke
                        border.color: root.look.dotStrokeColor
                    }
                    Arrow3D {
                        objectName: "streetArrow"
                        visible: qibla.streetMarksShown
                        width: root.look.arrowWidth * qibla.arrowScale + 2 * inset
                        height: root.look.arrowHeight * qibla.arrowScale + 2 * inset
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: root.look.arrowBottom - inset
                    }

                    RoundedBox {
                        objectName: "pill"
                        anchors.left: parent.left
                        anchors.bottom: parent.bottom
                        anchors.leftMargin: root.look.markInset
                        anchors.bottomMargin: root.look.markInset
                        width: pillText.implicitWidth + 2 * root.look.pillHPadding
                        height: pillText.implicitHeight + 2 * root.look.pillVPadding
                        radius: height / 2
                        color: root.look.pillColor
                        Text {
                            id: pillText
                            anchors.centerIn: parent
                            text: qibla.pillText
                            textFormat: Text.PlainText
                            font: root.look.pillFont
                            color: root.look.pillTextColor
                        }
                    }
                }

                Text {
                    id: streetCaption
                    objectName: "streetCaption"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: qibla.streetCaption
                    textFormat: Text.PlainText
                    font: root.look.captionFont
                    color: root.look.captionColor
                    wrapMode: Text.Wrap
                }
            }
        }

        Panel {
            id: mapPanel
            objectName: "mapPanel"
            width: stack.width
            title: qibla.mapTitle
            bottomSpacer: true

            ColumnLayout {
                width: parent.width
                spacing: root.look.captionSpacing

                Item {
                    id: mapBlock
                    objectName: "mapBlock"
                    Layout.fillWidth: true
                    Layout.preferredHeight: qibla.mapHeight
                    clip: true

                    Placeholder {
                        look: root.look
                        objectName: "mapPlaceholder"
                        anchors.fill: parent
                        visible: !mapImage.ready
                    }
                    RemoteImage {
                        id: mapImage
                        objectName: "mapImage"
                        anchors.fill: parent
                        radius: root.look.boxRadius
                        address: qibla.mapAddress
                        visible: ready
                    }
                    QiblaMapArrow {
                        objectName: "mapArrow"
                        anchors.centerIn: parent
                        bearing: qibla.mapArrowTurn
                    }
                    CornerIndicator {
                        look: root.look
                        objectName: "mapIndicator"
                        turn: qibla.mapNorthTurn
                    }
                }

                Row {
                    id: compassLabel
                    objectName: "compassLabel"
                    Layout.alignment: Qt.AlignHCenter
                    spacing: root.look.compassSpacing
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: root.look.compassSymbol
                        size: root.look.compassSymbolSize
                        color: root.look.compassSymbolColor
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qibla.compassText
                        textFormat: Text.PlainText
                        font: root.look.compassFont
                        color: root.look.compassColor
                    }
                }
            }
        }
    }
}
