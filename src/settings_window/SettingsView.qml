import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Sorvane

// The settings window: six tabs whose panes edit the settings store at once.
// "Done" asks the clock to reload and closes the window; any other way of
// closing it asks for the same reload. The opener builds a new window each
// time it shows one, handing in what the panes need, and reloads the clock
// on apply().
Window {
    id: root

    // The settings store (AppSettings).
    property QtObject settings
    // A position to bias the address search: numbers, or undefined for none.
    property var biasLat
    property var biasLon
    // The place the bias position names, when known.
    property var biasCity
    property var biasCountry
    // The pane to open on (a SettingsPane value).
    property int initialPane: SettingsPane.General
    // The bundle the clock shows now (a BundleRef), undefined before the first load.
    property var prayerBundle
    // The method picker's rows: [identifier, label] pairs.
    property var methods: []
    readonly property SettingsWindowModel frame: frameModel

    // The clock should reload for the settings as they now stand.
    signal apply()

    objectName: "settingsWindow"
    title: frameModel.title
    flags: Qt.Dialog
    color: Theme.bg
    width: SettingsStyle.windowWidth
    height: SettingsStyle.windowHeight
    minimumWidth: SettingsStyle.windowWidth
    maximumWidth: SettingsStyle.windowWidth
    minimumHeight: SettingsStyle.windowHeight
    maximumHeight: SettingsStyle.windowHeight

    SettingsWindowModel {
        id: frameModel
        objectName: "frame"
        initialPane: root.initialPane
        onApplyRequested: root.apply()
        onCloseRequested: root.close()
        onShown: {
            for (const pane of [general, adhan, alerts, location, api, account])
                pane.model.windowShown()
        }
        onNotificationStatusRefreshRequested: adhan.model.refreshNotificationStatus()
    }

    onVisibleChanged: visible ? frameModel.windowShown() : frameModel.windowHidden()
    onClosing: frameModel.windowClosing()
    Component.onCompleted: {
        // A pane asks for a reload after an action of its own (an address
        // chosen, a clock identifier reclaimed).
        for (const pane of [general, adhan, alerts, location, api, account])
            pane.model.applyRequested.connect(root.apply)
        if (visible)
            frameModel.windowShown()
    }

    Item {
        id: bar
        objectName: "settingsBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: SettingsStyle.barHeight

        Text {
            anchors.centerIn: parent
            text: frameModel.title
            textFormat: Text.PlainText
            color: SettingsStyle.primaryText
            font.family: ToolStyle.uiFont
            font.pixelSize: ToolStyle.headline
            font.weight: Font.DemiBold
            Accessible.role: Accessible.TitleBar
        }

        SheetBarButton {
            objectName: "doneButton"
            anchors.right: parent.right
            anchors.rightMargin: SettingsStyle.inset
            anchors.verticalCenter: parent.verticalCenter
            label: frameModel.doneLabel
            onClicked: frameModel.done()
        }
    }

    Row {
        id: tabs
        objectName: "tabs"
        anchors.top: bar.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 2

        Repeater {
            model: frameModel.tabs

            delegate: SettingsTabButton {
                objectName: "tab" + index
                label: model.label
                symbol: model.symbol
                checked: frameModel.selectedIndex === index
                onClicked: frameModel.selectIndex(index)
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabs.bottom
        anchors.topMargin: SettingsStyle.inset / 2
        height: 1
        color: Theme.line
    }

    // The panes end above the save notice while it shows.
    StackLayout {
        objectName: "panes"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        anchors.margins: SettingsStyle.inset
        anchors.bottomMargin: SettingsStyle.inset + saveNotice.model.bottomRoom
        currentIndex: frameModel.selectedIndex

        GeneralPane {
            id: general
            objectName: "generalPane"
            settings: root.settings
            methods: root.methods
        }
        AdhanPane {
            id: adhan
            objectName: "adhanPane"
            settings: root.settings
            prayerBundle: root.prayerBundle
        }
        AlertsPane {
            id: alerts
            objectName: "alertsPane"
            settings: root.settings
        }
        LocationPane {
            id: location
            objectName: "locationPane"
            settings: root.settings
            biasLat: root.biasLat
            biasLon: root.biasLon
        }
        ApiPane {
            id: api
            objectName: "apiPane"
            settings: root.settings
        }
        AccountPane {
            id: account
            objectName: "accountPane"
            settings: root.settings
        }
    }

    // What could not be saved, in its own place under the panes.
    SaveNoticeBar {
        id: saveNotice
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: model.margin
    }

    Shortcut {
        sequences: [StandardKey.Cancel]
        onActivated: frameModel.done()
    }
}
