import QtQuick
import QtQuick.Layouts
import Sorvane

// The face's header: the city in gold capitals and the settings button.
RowLayout {
    id: root

    property alias bundle: frame.bundle
    readonly property alias model: frame
    readonly property var look: frame.look

    // The gear was pressed (every time, not a toggle).
    signal settingsRequested()

    spacing: look.headerSpacing
    LayoutMirroring.enabled: frame.rightToLeft
    LayoutMirroring.childrenInherit: true

    FaceFrameModel {
        id: frame
    }

    Text {
        horizontalAlignment: Text.AlignLeft
        objectName: "city"
        Layout.fillWidth: true
        text: frame.cityText
        textFormat: Text.PlainText
        font: TextStyles.tracked(root.look.cityFont, root.look.cityTracking, false)
        color: Theme.gold
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        elide: Text.ElideRight
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: root.look.cityMinimumPixelSize
    }

    Symbol {
        objectName: "gear"
        name: "gearshape.fill"
        size: root.look.gearSymbolSize
        color: root.look.gearColor

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.settingsRequested()
        }
    }
}
