import QtQuick
import QtWebEngine
import Sorvane

// The sky map: the planetarium page for this moment and place, a gold
// spinner over it while a page loads, and a banner offering the browser when
// loading failed. The address is loaded once, when the sheet is built.
ToolSheetFrame {
    id: root

    // The page address, built by the clock face.
    property url url

    signal closeRequested()

    title: sky.title
    onDoneClicked: root.closeRequested()

    trailing: SheetBarButton {
        objectName: "openInBrowserButton"
        glyph: sky.openIcon
        label: sky.openLabel
        onClicked: sky.openInBrowser()
    }

    PlanetariumModel {
        id: sky
        objectName: "planetarium"
        url: root.url
        onStopRequested: web.stop()
    }

    WebEngineView {
        id: web
        objectName: "webView"
        anchors.fill: parent
        backgroundColor: Theme.bg
        settings.errorPageEnabled: false
        onLoadingChanged: info => sky.loadingChanged(info.status)
        Component.onCompleted: web.url = sky.url
    }

    LoadingArc {
        id: indicator
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        width: sky.indicatorSize
        height: sky.indicatorSize
        visible: sky.isLoading
        color: sky.indicatorColor
        lineWidth: sky.indicatorSize / 9

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: indicator.visible
        }
    }

    Rectangle {
        id: banner
        objectName: "failureBanner"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: bannerColumn.implicitHeight + 2 * bannerColumn.anchors.margins
        visible: sky.loadFailed
        color: sky.bannerColor

        Column {
            id: bannerColumn
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8

            Text {
                width: parent.width
                text: sky.bannerText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.textMuted
                font.family: ToolStyle.uiFont
                font.pixelSize: ToolStyle.caption
            }

            ProminentButton {
                objectName: "bannerOpenButton"
                anchors.horizontalCenter: parent.horizontalCenter
                label: sky.openLabel
                onClicked: sky.openInBrowser()
            }
        }
    }
}
