import QtQuick
import Sorvane

// The live sun picture: the picture itself, a spinner on black while the
// first one loads, or a drawn sun when none can be had. NasaSunImageModel
// decides which, and keeps the picture current while the view is shown.
Item {
    id: root

    // The address the theme gives; empty or undefined for the service's own picture.
    property var imageURL
    // The diameter.
    property real size: 120
    // Cut to a circle.
    property bool round: false

    implicitWidth: size
    implicitHeight: size

    NasaSunImageModel {
        id: sun
        objectName: "sunModel"
        imageUrl: root.imageURL ?? ""
        size: root.size
        active: root.visible && root.width > 0 && (root.Window.window?.visible ?? false)
    }

    NasaSunPicture {
        anchors.fill: parent
        phase: sun.phase
        image: sun.image
        size: root.size
        round: root.round
    }

    LoadingArc {
        id: spinner
        anchors.centerIn: parent
        width: sun.spinnerSize
        height: sun.spinnerSize
        visible: sun.phase === NasaSunImageModel.Loading
        color: sun.spinnerColor
        lineWidth: sun.spinnerLineWidth

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
