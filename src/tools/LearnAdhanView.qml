import QtQuick
import Sorvane

// The Learn Prayer sheet: the blessings splash first when it is on, then the
// prayer-learning link goes to the browser and the sheet closes itself. The
// link stays on show, selectable, in case the user wants to copy it.
ToolSheetFrame {
    id: root

    // The settings object (AppSettings) the clock face hands in.
    property QtObject settings

    signal closeRequested()

    title: learn.title
    onDoneClicked: learn.dismiss()

    LearnAdhanModel {
        id: learn
        objectName: "learn"
        settings: root.settings
        onCloseRequested: root.closeRequested()
    }

    Column {
        objectName: "status"
        anchors.centerIn: parent
        width: parent.width
        spacing: learn.spacing
        visible: !learn.showsSplash

        LoadingArc {
            id: indicator
            anchors.horizontalCenter: parent.horizontalCenter
            opacity: learn.failed ? 0 : 1
            width: learn.indicatorSize
            height: learn.indicatorSize
            color: learn.indicatorColor
            lineWidth: learn.indicatorSize / 9

            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
                running: indicator.visible && !learn.failed
            }
        }

        Text {
            objectName: "statusText"
            x: learn.sideMargin
            width: parent.width - 2 * learn.sideMargin
            text: learn.statusText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: learn.textColor
            font.family: ToolStyle.uiFont
            font.pixelSize: ToolStyle.callout
        }

        TextEdit {
            objectName: "linkText"
            x: learn.sideMargin
            width: parent.width - 2 * learn.sideMargin
            text: learn.link
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
            horizontalAlignment: TextEdit.AlignHCenter
            color: learn.textColor
            selectionColor: Theme.panelHi
            selectedTextColor: Theme.gold
            font.family: ToolStyle.uiFont
            font.pixelSize: ToolStyle.caption2
        }
    }

    Item {
        id: splashLayer
        objectName: "splashLayer"
        anchors.fill: parent
        opacity: learn.showsSplash ? 1 : 0
        visible: learn.showsSplash || opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: learn.splashFadeMilliseconds }
        }

        Loader {
            anchors.fill: parent
            focus: true
            active: splashLayer.visible
            sourceComponent: BlessingsSplashGate {
                onContinued: learn.splashContinued()
            }
        }
    }

    Component.onCompleted: learn.appear()
}
