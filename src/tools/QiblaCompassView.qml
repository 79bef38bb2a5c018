import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sorvane

// The Qibla compass sheet: the dial, the number, the caption and the detail
// line, with a title and Done controls in the full form. The compact form is
// the bare scrolling stack, for embedding.
Rectangle {
    id: root

    // The place to point from, degrees; none or 0, 0 falls back to the device.
    property var latitude
    property var longitude
    property bool compact: false
    // The DeviceHeading to follow; the shared one when none is given.
    property QtObject heading: null

    // The caller's own step when the user presses Done, before dismiss().
    signal done()
    // Asks whoever presents the sheet to close it.
    signal dismiss()

    function finish() {
        root.done()
        root.dismiss()
    }

    implicitWidth: 560
    implicitHeight: 720
    color: compass.showsChrome ? Theme.bg : "transparent"

    QiblaCompassModel {
        id: compass
        objectName: "qiblaCompassModel"
        latitude: root.latitude
        longitude: root.longitude
        compact: root.compact
        heading: root.heading
        shown: root.visible
    }

    Item {
        id: header
        objectName: "qiblaHeader"
        visible: compass.showsChrome
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: visible ? compass.headerHeight : 0

        AbstractButton {
            objectName: "qiblaToolbarDone"
            anchors { left: parent.left; leftMargin: compass.headerSideMargin; verticalCenter: parent.verticalCenter }
            contentItem: Text {
                text: compass.doneText
                textFormat: Text.PlainText
                color: compass.textColor
                font.family: Theme.uiFont
                font.pixelSize: compass.headlineFontSize
            }
            onClicked: root.finish()
        }

        Text {
            anchors.centerIn: parent
            text: compass.title
            textFormat: Text.PlainText
            color: compass.textColor
            font.family: Theme.uiFont
            font.pixelSize: compass.headlineFontSize
            font.weight: Font.DemiBold
        }
    }

    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: doneBar.top }
        contentWidth: width
        contentHeight: stack.implicitHeight + 2 * compass.inset
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: stack
            objectName: "qiblaStack"
            x: compass.inset
            y: compass.inset
            width: scroller.width - 2 * compass.inset
            spacing: compass.spacing

            QiblaCompassDial {
                objectName: "qiblaDial"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: compass.dialDiameter
                Layout.preferredHeight: compass.dialDiameter
                bearing: compass.bearing
                roseHeading: compass.roseHeading
                diameter: compass.dialDiameter
                aimed: compass.aimed
                Accessible.role: Accessible.Graphic
                Accessible.name: accessibleName
            }

            Text {
                objectName: "qiblaDegrees"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: compass.primaryDegrees
                textFormat: Text.PlainText
                color: compass.primaryColor
                font.family: Theme.uiFont
                font.pixelSize: compass.numberFontSize
                font.weight: Font.DemiBold
            }

            Text {
                objectName: "qiblaCaption"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: compass.primaryCaption
                textFormat: Text.PlainText
                color: Theme.gold
                font.family: Theme.uiFont
                font.pixelSize: compass.captionFontSize
                font.weight: Font.DemiBold
            }

            Text {
                objectName: "qiblaDetail"
                visible: compass.hasDetailLine
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: compass.detailLine
                textFormat: Text.PlainText
                color: Theme.textMuted
                font.family: Theme.uiFont
                font.pixelSize: compass.detailFontSize
            }
        }
    }

    Rectangle {
        id: doneBar
        visible: compass.showsChrome
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: visible ? doneButton.implicitHeight + compass.doneBarTopMargin + compass.doneBarBottomMargin : 0
        color: Theme.bg

        AbstractButton {
            id: doneButton
            objectName: "qiblaDoneButton"
            anchors {
                left: parent.left; right: parent.right; top: parent.top
                leftMargin: compass.doneBarSideMargin; rightMargin: compass.doneBarSideMargin
                topMargin: compass.doneBarTopMargin
            }
            topPadding: compass.doneButtonPadding
            bottomPadding: compass.doneButtonPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            background: Rectangle {
                radius: height / 2
                color: Theme.gold
            }
            contentItem: Text {
                text: compass.doneText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Theme.bg
                font.family: Theme.uiFont
                font.pixelSize: compass.headlineFontSize
                font.weight: Font.DemiBold
            }
            onClicked: root.finish()
        }
    }

    Shortcut {
        sequence: "Escape"
        enabled: compass.showsChrome && root.visible
        onActivated: root.finish()
    }
}
