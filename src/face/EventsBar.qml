import QtQuick
import Sorvane

// The face's bar of coming Islamic dates: the strip in a titled panel,
// present only when there are dates.
Panel {
    id: root

    property alias bundle: strip.bundle
    readonly property alias model: strip.model

    title: strip.model.title
    bottomSpacer: true
    visible: strip.model.hasEvents
    LayoutMirroring.enabled: strip.model.rightToLeft
    LayoutMirroring.childrenInherit: true

    EventsStrip {
        id: strip
        width: parent.width
    }
}
