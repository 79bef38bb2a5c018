import QtQuick
import Sorvane

// A blue drop and the relative humidity, as given: "64%".
Row {
    id: root

    property int pct: 0
    property font font: TextStyles.font(TextStyles.Caption)

    spacing: BadgeStyle.humiditySpacing

    Symbol {
        anchors.verticalCenter: parent.verticalCenter
        name: "drop.fill"
        size: BadgeStyle.dropSize
        color: BadgeStyle.dropColour
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: BadgeStyle.humidityText(root.pct)
        textFormat: Text.PlainText
        font: root.font
        color: Theme.textMuted
    }
}
