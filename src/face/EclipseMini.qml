import QtQuick
import QtQuick.Layouts
import Sorvane

// The next eclipse in two centred lines: a symbol with "Solar Eclipse ·
// Total", and the date. The heading is given for `headingRoom` (the model
// breaks it where its dot stands when it does not fit); a single name too
// long for it wraps.
ColumnLayout {
    id: root

    property string icon: ""
    property string heading: ""
    property string date: ""
    // The sky panels' look (SkyFactsModel.look).
    required property var look
    // The width the entry may take (its own may be less: it is as wide as
    // its texts).
    property real room: width
    readonly property real headingRoom: Math.max(0, room - look.eclipseSymbolSize
                                                     - look.eclipseSpacing)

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
            objectName: "eclipseHeading"
            Layout.fillWidth: true
            Layout.preferredWidth: Math.ceil(headingNatural.implicitWidth)
            Layout.maximumWidth: Math.ceil(headingNatural.implicitWidth)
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
        Layout.preferredWidth: Math.ceil(dateNatural.implicitWidth)
        Layout.maximumWidth: Math.ceil(dateNatural.implicitWidth)
        text: root.date
        textFormat: Text.PlainText
        font: root.look.eclipseDateFont
        color: Theme.textMuted
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    // The texts' natural widths, unwrapped: a wrapped text's own width
    // would follow its wrapping. Rounded up, as the layouts give whole
    // points: a line cut down to them by a fraction would wrap.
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
