import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sorvane

// The first-run card: until the terms are accepted, the window shows only
// this. Centred, and scrollable when the window is shorter than the card.
Item {
    id: root
    objectName: "privacyConsent"

    // The settings store (AppSettings) the acceptance is kept in.
    property alias settings: consent.settings
    readonly property alias model: consent
    readonly property var look: consent.look

    PrivacyConsentModel {
        id: consent
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.bg
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * root.look.margin)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: root.look.margin
            width: parent.width - 2 * root.look.margin
            y: Math.max(root.look.margin, (parent.height - implicitHeight) / 2)
            spacing: root.look.spacing

            Symbol {
                objectName: "consentSymbol"
                Layout.alignment: Qt.AlignHCenter
                name: consent.symbol
                size: root.look.symbolSize
                color: root.look.symbolColor
            }

            Text {
                objectName: "consentTitle"
                Layout.alignment: Qt.AlignHCenter
                text: consent.title
                textFormat: Text.PlainText
                font: root.look.titleFont
                color: root.look.titleColor
            }

            Text {
                objectName: "consentIntro"
                Layout.fillWidth: true
                Layout.maximumWidth: root.look.textMaxWidth
                Layout.alignment: Qt.AlignHCenter
                Layout.leftMargin: root.look.introMargin
                Layout.rightMargin: root.look.introMargin
                text: consent.intro
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font: root.look.bodyFont
                color: root.look.mutedColor
            }

            Repeater {
                model: consent.links
                delegate: ConsentLink {
                    required property int index
                    objectName: "consentLink" + index
                    look: root.look
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: prominent
                    Layout.maximumWidth: root.look.rowMaxWidth
                    onClicked: consent.openLink(index)
                }
            }

            Text {
                objectName: "consentNote"
                Layout.fillWidth: true
                Layout.maximumWidth: root.look.textMaxWidth
                Layout.alignment: Qt.AlignHCenter
                Layout.leftMargin: root.look.noteMargin
                Layout.rightMargin: root.look.noteMargin
                text: consent.note
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font: root.look.noteFont
                color: root.look.mutedColor
            }

            AbstractButton {
                id: agree
                objectName: "agreeButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: root.look.rowMaxWidth
                topPadding: root.look.agreePadding
                bottomPadding: root.look.agreePadding
                focusPolicy: Qt.StrongFocus
                Accessible.name: consent.agreeText
                onClicked: consent.agree()

                contentItem: Text {
                    text: consent.agreeText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: root.look.agreeFont
                    color: root.look.agreeColor
                }
                background: Rectangle {
                    radius: root.look.agreeRadius
                    color: root.look.agreeBackground
                    opacity: agree.pressed ? root.look.pressedOpacity : 1
                }
            }
        }
    }
}
