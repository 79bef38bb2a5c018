import QtQuick
import Sorvane

// Tonight's moon beside the dial: the drawing and, unless only pictures are
// wanted, its facts under it: the phase and how much is lit (short when
// compact), or the moon's name, phase, distance, day of the cycle and the
// next lunar eclipse. Give it a width.
Column {
    id: root

    property alias bundle: sky.bundle
    property alias settings: sky.settings
    // The drawing's side.
    property real size: 120
    property alias compact: sky.compact
    property alias imagesOnly: sky.imagesOnly
    readonly property alias model: sky

    spacing: sky.look.spacing

    LayoutMirroring.enabled: sky.rightToLeft
    LayoutMirroring.childrenInherit: true

    SkyFactsModel {
        id: sky
        lunarHeadingWidth: lunarEclipse.headingRoom
    }

    MoonPhaseView {
        objectName: "moonDrawing"
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.size
        height: root.size
        illumination: sky.illumination
        waxing: sky.waxing
        tint: sky.tint
    }

    // Compact: the phase and the lit share.
    Text {
        visible: sky.showFacts && sky.compact
        width: root.width
        text: sky.phaseName
        textFormat: Text.PlainText
        font: sky.look.compactPhaseFont
        color: Theme.textMuted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: sky.look.phaseNameMinimumPixelSize
    }
    Text {
        visible: sky.showFacts && sky.compact
        width: root.width
        text: sky.percentText
        textFormat: Text.PlainText
        font: sky.look.compactPercentFont
        color: Theme.gold
        horizontalAlignment: Text.AlignHCenter
    }

    // In full.
    Text {
        objectName: "moonName"
        visible: sky.showFacts && !sky.compact && sky.hasMoonName
        width: root.width
        text: sky.moonName
        textFormat: Text.PlainText
        font: sky.look.nameFont
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Text {
        visible: sky.showFacts && !sky.compact
        width: root.width
        text: sky.phaseLine
        textFormat: Text.PlainText
        font: sky.look.phaseFont
        color: Theme.textMuted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Text {
        visible: sky.showFacts && !sky.compact && sky.hasDistance
        width: root.width
        text: sky.distanceText
        textFormat: Text.PlainText
        font: sky.look.distanceFont
        color: Theme.textMuted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Text {
        visible: sky.showFacts && !sky.compact
        width: root.width
        text: sky.dayLine
        textFormat: Text.PlainText
        font: sky.look.dayFont
        color: Theme.gold
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    EclipseMini {
        id: lunarEclipse
        objectName: "lunarEclipse"
        visible: sky.showFacts && !sky.compact && sky.hasLunarEclipse
        width: root.width
        icon: "moon.circle.fill"
        heading: sky.lunarHeading
        date: sky.lunarDate
        look: sky.look
    }
}
