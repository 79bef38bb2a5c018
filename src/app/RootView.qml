import QtQuick
import QtQuick.Window
import Sorvane

// The one window's content: the consent card until the terms are accepted,
// then the clock face once a bundle exists and the loading view before that;
// the ringing overlay over the face while an adhan plays, and the settings
// window while it is asked for. The controller decides every layer; this
// only stacks them. The face and the settings window are built only when
// they show, so the first frame stays cheap.
Item {
    id: root
    objectName: "rootView"

    property RootController controller
    readonly property bool ready: controller !== null
    readonly property alias view: layers

    RootViewModel {
        id: layers
        controller: root.controller
    }

    // The start-up, the tick and the notification set-up, once at every
    // showing of the window (a window hidden to the tray and opened again
    // is shown anew).
    readonly property bool windowShown: ready && Window.window !== null && Window.window.visible
    property bool announced: false
    function announce() {
        if (!windowShown) {
            announced = false
        } else if (!announced) {
            announced = true
            controller.viewShown()
        }
    }
    onWindowShownChanged: announce()
    Component.onCompleted: announce()

    Rectangle {
        anchors.fill: parent
        color: Theme.bg
    }

    Loader {
        id: consent
        objectName: "consentLayer"
        anchors.fill: parent
        active: root.ready && root.controller.showsConsent
        sourceComponent: PrivacyConsentView {
            settings: root.controller.settings
        }
    }

    Loader {
        id: face
        objectName: "faceLayer"
        anchors.fill: parent
        active: root.ready && root.controller.showsFace
        LayoutMirroring.enabled: layers.faceRightToLeft
        LayoutMirroring.childrenInherit: true
        sourceComponent: ClockFaceView {
            bundle: root.controller.engine.bundle
            engine: root.controller.engine
            adhan: root.controller.adhan
            settings: root.controller.settings
            // The face's gear.
            onSettingsRequested: root.controller.showSettings = true
        }
    }

    Loader {
        id: loading
        objectName: "loadingLayer"
        anchors.fill: parent
        active: root.ready && root.controller.showsLoading
        sourceComponent: LoadingView {
            error: root.controller.loadingError
            onRetry: root.controller.retry()
            onSettingsRequested: root.controller.openLocationSettings()
        }
    }

    // What could not be saved, over whichever layer shows; the ringing
    // overlay covers it.
    SaveNoticeBar {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: model.margin
        z: 5
    }

    // Fades in while an adhan rings over the face, and out when it ends; it
    // is dropped once faded out.
    Loader {
        id: ring
        objectName: "ringLayer"
        anchors.fill: parent
        z: 10
        readonly property bool wanted: layers.showsRing
        active: wanted || opacity > 0
        visible: opacity > 0
        opacity: wanted ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: layers.ringFade
                easing.type: Easing.InOutQuad
            }
        }
        sourceComponent: AdhanRingView {
            labels: layers.labels
        }
    }

    // A new settings window at each showing, opened on the pane asked for;
    // closing it is the controller's "no settings" (back to General).
    Loader {
        id: settingsWindow
        objectName: "settingsLayer"
        active: root.ready && root.controller.settingsVisible
        sourceComponent: SettingsView {
            visible: false
            transientParent: root.Window.window
            modality: Qt.WindowModal
            settings: root.controller.settings
            biasLat: root.controller.biasLat
            biasLon: root.controller.biasLon
            biasCity: root.controller.biasCity
            biasCountry: root.controller.biasCountry
            initialPane: root.controller.settingsPane
            prayerBundle: root.controller.engine.bundle
            methods: root.controller.settingsMethods
            onApply: root.controller.applySettings()
            onClosing: root.controller.showSettings = false
        }
        // Built hidden and then shown, so its panes see the showing.
        onLoaded: item.show()
    }
}
