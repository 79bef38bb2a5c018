import QtQuick
import QtQuick.Layouts
import Sorvane

// The rounded, outlined card every section of the face sits in (painted
// whole: a Rectangle's corners come apart by a pixel in the software renderer).
RoundedBox {
    id: root

    // Heading above the content; empty for none (no heading row, no gap).
    property string title: ""
    // Stretch to the full height offered.
    property bool fill: false
    // With fill: the content keeps its own height and empty space takes the rest.
    property bool bottomSpacer: false
    default property alias content: body.data
    // The card's height besides its content: padding, and the heading with
    // the gap under it.
    readonly property real chromeHeight: 2 * Theme.panelPadding
                                         + (heading.visible ? heading.implicitHeight
                                                              + column.spacing : 0)

    Layout.fillWidth: true
    Layout.fillHeight: fill

    implicitWidth: column.implicitWidth + 2 * Theme.panelPadding
    implicitHeight: column.implicitHeight + 2 * Theme.panelPadding
    color: Theme.panel
    radius: Theme.panelRadius
    border.color: Theme.line
    border.width: 1

    // What the card holds is cut at its edge, not the card: the scene graph
    // cuts on whole pixels, and where the face is scaled by a fraction a cut
    // at the card's own edge would take its outline with it.
    Item {
        anchors.fill: parent
        clip: true

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: Theme.panelPadding
            spacing: Theme.panelSpacing

            Text {
                id: heading
                objectName: "panelTitle"
                visible: root.title !== ""
                text: root.title
                textFormat: Text.PlainText
                color: Theme.textMuted
                font: TextStyles.panelTitle(root.title, Theme.panelTitleTracking)
            }

            Item {
                id: body
                objectName: "panelBody"
                Layout.fillWidth: true
                Layout.fillHeight: root.fill && !root.bottomSpacer
                Layout.alignment: Qt.AlignTop
                implicitHeight: childrenRect.height
            }

            Item {
                visible: root.fill && root.bottomSpacer
                Layout.fillHeight: true
            }
        }
    }
}
