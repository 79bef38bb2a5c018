import QtQuick

// One line of text at its own size while it fits the width it is given, and
// smaller (down to minimumPixelSize), then cut, when it does not. Give it
// `width: Math.min(naturalWidth, room)`.
Text {
    id: root

    // The line's width at its full size.
    readonly property real naturalWidth: natural.implicitWidth

    textFormat: Text.PlainText
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    elide: Text.ElideRight
    fontSizeMode: Text.HorizontalFit

    // Measured apart: the line's own implicit width follows its shrinking.
    Text {
        id: natural
        visible: false
        text: root.text
        textFormat: Text.PlainText
        font: root.font
    }
}
