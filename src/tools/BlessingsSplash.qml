import QtQuick
import Sorvane

// The blessings cards one after another over the dimmed window. Each card's
// texts fade in, its Arabic rising into place; a tap anywhere, Space or
// Return moves on, and so does the splash by itself after a while.
Item {
    id: root

    property real autoAdvanceSeconds: 2.2
    // The fade of the card on screen, 0 to 1.
    property real reveal: 0

    signal continued()

    focus: true
    Accessible.role: Accessible.Button
    Accessible.name: splash.accessibleName
    Accessible.description: splash.accessibleHint
    Accessible.onPressAction: splash.advance()
    Keys.onSpacePressed: splash.advance()
    Keys.onReturnPressed: splash.advance()

    BlessingsSplashModel {
        id: splash
        objectName: "splash"
        autoAdvanceSeconds: root.autoAdvanceSeconds
        onContinued: root.continued()
        onRevealedChanged: {
            if (splash.revealed) {
                fadeIn.restart();
            } else {
                fadeIn.stop();
                root.reveal = 0;
            }
        }
    }

    NumberAnimation {
        id: fadeIn
        target: root
        property: "reveal"
        from: 0
        to: 1
        duration: splash.fadeMilliseconds
        easing.type: Easing.OutCubic
    }

    Rectangle {
        anchors.fill: parent
        color: splash.backdropColor
    }

    Column {
        id: card
        anchors.centerIn: parent
        width: parent.width - 2 * splash.padding
        spacing: splash.spacing

        Text {
            objectName: "splashArabic"
            width: parent.width
            text: splash.arabic
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: splash.arabicColor
            font.family: ToolStyle.arabicFont
            font.pixelSize: splash.arabicSize
            font.weight: Font.DemiBold
            opacity: root.reveal
            transform: Translate { y: (1 - root.reveal) * splash.riseDistance }
        }

        Text {
            objectName: "splashTransliteration"
            width: parent.width
            text: splash.transliteration
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: splash.transliterationColor
            font.family: ToolStyle.uiFont
            font.pixelSize: ToolStyle.title3
            font.weight: Font.Medium
            opacity: root.reveal
        }

        Text {
            objectName: "splashEnglish"
            width: parent.width
            text: splash.english
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: splash.englishColor
            font.family: ToolStyle.uiFont
            font.pixelSize: ToolStyle.subheadline
            opacity: root.reveal
        }

        Rectangle {
            objectName: "splashDivider"
            visible: splash.showsDua
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, splash.dividerWidth)
            height: 1
            color: splash.dividerColor
            opacity: root.reveal
        }

        Text {
            objectName: "splashDuaArabic"
            visible: splash.showsDua
            width: parent.width
            text: splash.duaArabic
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: splash.duaArabicColor
            font.family: ToolStyle.arabicFont
            font.pixelSize: splash.duaArabicSize
            font.weight: Font.Medium
            opacity: root.reveal
        }

        Text {
            objectName: "splashDuaEnglish"
            visible: splash.showsDuaEnglish
            width: parent.width
            text: splash.duaEnglish
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: splash.englishColor
            font.family: ToolStyle.uiFont
            font.pixelSize: ToolStyle.caption
            opacity: root.reveal
        }

        Text {
            objectName: "splashHint"
            width: parent.width
            topPadding: splash.hintGap
            text: splash.hint
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: splash.hintColor
            font.family: ToolStyle.uiFont
            font.pixelSize: ToolStyle.caption2
            font.weight: Font.DemiBold
            opacity: root.reveal
        }
    }

    TapHandler {
        onTapped: splash.advance()
    }

    Component.onCompleted: splash.start()
}
