import QtQuick
import QtQuick.Controls
import Sorvane

// One of the consent card's links: a filled row with a symbol (the terms,
// the privacy policy), or a line of small text (the web site, the support
// address). The row's model decides which, and every look.
AbstractButton {
    id: control

    required property string label
    required property string symbol
    required property bool prominent
    required property font labelFont
    required property color labelColor
    required property color fill
    property var look: ({})

    topPadding: prominent ? look.linkPadding : 0
    bottomPadding: prominent ? look.linkPadding : 0
    leftPadding: prominent ? look.linkPadding : 0
    rightPadding: prominent ? look.linkPadding : 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Link
    Accessible.name: label

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
            anchors.centerIn: parent
            spacing: control.look.linkSpacing

            Symbol {
                visible: control.symbol !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: control.symbol
                size: control.look.linkSymbolSize
                color: control.labelColor
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: control.label
                textFormat: Text.PlainText
                font: control.labelFont
                color: control.labelColor
            }
        }
    }

    background: Rectangle {
        radius: control.look.linkRadius
        color: control.fill
        opacity: control.pressed ? control.look.pressedOpacity : 1
    }
}
