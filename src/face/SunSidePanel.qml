import QtQuick
import Sorvane

// The live sun beside the dial: the picture in a ring with a soft gold glow,
// and under it (unless only pictures are wanted) its caption and the next
// solar eclipse. Give it a width.
Column {
    id: root

    property alias bundle: sky.bundle
    // The picture's diameter.
    property real size: 120
    // The theme's address of the picture; empty for the service's own.
    property string imageURL: ""
    property alias compact: sky.compact
    property alias imagesOnly: sky.imagesOnly
    readonly property alias model: sky

    spacing: sky.look.spacing

    LayoutMirroring.enabled: sky.rightToLeft
    LayoutMirroring.childrenInherit: true

    SkyFactsModel {
        id: sky
        solarHeadingWidth: solarEclipse.headingRoom
    }

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.size
        height: root.size

        DiscGlowView {
            anchors.centerIn: parent
            disc: root.size
            color: sky.look.glowColor
            blurRadius: sky.look.glowRadius
        }

        NasaSunImageView {
            objectName: "sunPicture"
            anchors.fill: parent
            imageURL: root.imageURL
            size: root.size
            round: true
        }

        RoundedBox {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.color: sky.look.ringColor
            border.width: 1
        }
    }

    Text {
        objectName: "liveSun"
        visible: sky.showFacts
        width: root.width
        text: sky.liveSunText
        textFormat: Text.PlainText
        font: sky.look.liveSunFont
        color: sky.compact ? Theme.gold : "white"
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        fontSizeMode: sky.compact ? Text.HorizontalFit : Text.FixedSize
        minimumPixelSize: sky.look.liveSunMinimumPixelSize
        wrapMode: sky.compact ? Text.NoWrap : Text.Wrap
    }

    Text {
        visible: sky.showFacts && !sky.compact
        width: root.width
        text: sky.sunSourceText
        textFormat: Text.PlainText
        font: sky.look.sourceFont
        color: Theme.textMuted
        horizontalAlignment: Text.AlignHCenter
    }

    EclipseMini {
        id: solarEclipse
        objectName: "solarEclipse"
        visible: sky.showFacts && !sky.compact && sky.hasSolarEclipse
        width: root.width
        icon: "sun.max.circle.fill"
        heading: sky.solarHeading
        date: sky.solarDate
        look: sky.look
    }
}
