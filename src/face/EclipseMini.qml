import QtQuick
import QtQuick.Layouts
import Sorvane

// The next eclipse in two centred lines: a symbol with "Solar Eclipse ·
// Total", and the date. A heading too long for the width it is given wraps.
ColumnLayout {
    id: root

    property string icon: ""
    property string heading: ""
    property string date: ""
    // The sky panels' look (SkyFactsModel.look).
    required property var look

    spacing: look.eclipseLineSpacing

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: true
        Layout.maximumWidth: implicitWidth
        Layout.topMargin: root.look.eclipseTopSpace
        spacing: root.look.eclipseSpacing

        Symbol {
            Layout.alignment: Qt.AlignVCenter
            name: root.icon
            size: root.look.eclipseSymbolSize
            color: Theme.gold
        }

        Text {
            Layout.fillWidth: true
            Layout.preferredWidth: headingNatural.implicitWidth
            Layout.maximumWidth: headingNatural.implicitWidth
            text: root.heading
            textFormat: Text.PlainText
            font: root.look.eclipseHeadingFont
            color: "white"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Text {
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: true
        Layout.preferredWidth: dateNatural.implicitWidth
        Layout.maximumWidth: dateNatural.implicitWidth
        text: root.date
        textFormat: Text.PlainText
        font: root.look.eclipseDateFont
        color: Theme.textMuted
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    // The texts' natural widths, unwrapped: a wrapped text's own width
    // would follow its wrapping.
    Text {
        id: headingNatural
        visible: false
        text: root.heading
        textFormat: Text.PlainText
        font: root.look.eclipseHeadingFont
    }
    Text {
        id: dateNatural
        visible: false
        text: root.date
        textFormat: Text.PlainText
        font: root.look.eclipseDateFont
    }
}
