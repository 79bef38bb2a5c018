import QtQuick
import Sorvane

// A wind text after a wind symbol that rocks while three streaks drift
// behind it. The motion moves only while the badge is on screen.
Item {
    id: root

    // Already formatted by the caller ("12 km/h").
    property string text: ""
    property font font: TextStyles.font(TextStyles.Caption)
    property real iconSize: 11

    readonly property bool moving: motion.moving

    implicitWidth: BadgeStyle.windTextX + natural.advanceWidth
    implicitHeight: Math.max(BadgeStyle.windIconHeight, label.implicitHeight)

    WindMotion {
        id: motion
        objectName: "windMotion"
        badge: root
    }

    TextMetrics {
        id: natural
        font: root.font
        text: root.text
    }

    Item {
        id: icon
        anchors.verticalCenter: parent.verticalCenter
        width: BadgeStyle.windIconWidth
        height: BadgeStyle.windIconHeight

        Repeater {
            model: BadgeStyle.streaks

            RoundedBox {
                required property var modelData
                required property int index

                x: modelData.x
                y: modelData.y
                width: modelData.width
                height: modelData.height
                radius: height / 2
                color: BadgeStyle.streakColour
                opacity: motion.streakOpacities[index]
            }
        }

        Symbol {
            id: symbol
            objectName: "windSymbol"

            name: "wind"
            size: root.iconSize
            color: Theme.textMuted
            x: motion.symbolShift.x
            y: (icon.height - height) / 2 + motion.symbolShift.y
            rotation: motion.symbolRotation
        }
    }

    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        x: BadgeStyle.windTextX
        width: Math.max(0, root.width - x)
        text: root.text
        textFormat: Text.PlainText
        font: root.font
        color: Theme.textMuted
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        elide: Text.ElideRight
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: BadgeStyle.windTextMinimumSize(root.font.pixelSize)
    }
}
