import QtQuick
import QtQuick.Controls
import Sorvane

// The Qur'an reader, laid over the whole window by the clock face: one ayah
// at a time with its surah's header, the bottom bar (or, in reading full
// screen, a few quiet controls), and the browse sheet. The face builds it for
// each opening (every opening starts afresh), fills the window with it above
// everything else, and lowers its flag on closeRequested(). QuranReaderModel
// decides every text, size and colour, and handles the keys.
Item {
    id: root

    // The settings object (AppSettings) the face hands in.
    property QtObject settings
    // The text store when it is not the shared one.
    property QtObject library: null
    readonly property alias model: reader

    signal closeRequested()

    focus: true
    Keys.onPressed: (event) => { event.accepted = reader.handleKey(event.key) }

    QuranReaderModel {
        id: reader
        objectName: "reader"
        settings: root.settings
        onCloseRequested: root.closeRequested()
        onFocusRequested: root.forceActiveFocus()
    }
    Binding {
        target: reader
        property: "library"
        value: root.library
        when: root.library !== null
    }

    // On screen while shown: the face may build the reader for each opening
    // or keep one and hide it.
    Component.onCompleted: if (visible) reader.appear()
    Component.onDestruction: reader.disappear()
    onVisibleChanged: visible ? reader.appear() : reader.disappear()

    // Buttons of the reader take the keyboard only by Tab, so a click never
    // takes the arrow keys away from the page. A symbol, a text or both; the
    // label names a symbol-only button for assistive technologies.
    component BarButton: AbstractButton {
        id: control
        property string symbol: ""
        property string label: text
        property color fill: "transparent"
        property color ink: Theme.gold
        property real textSize: ToolStyle.body
        // The content sits in the middle of the width the button is given.
        property bool centred: false

        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        padding: 6
        leftPadding: 10
        rightPadding: 10
        opacity: enabled ? 1 : 0.4
        Accessible.name: label

        contentItem: Item {
            implicitWidth: content.implicitWidth
            implicitHeight: content.implicitHeight

            Row {
                id: content
                anchors.verticalCenter: parent.verticalCenter
                x: control.centred ? Math.max(0, (parent.width - width) / 2) : 0
                spacing: 6

                Symbol {
                    id: glyph
                    anchors.verticalCenter: parent.verticalCenter
                    visible: control.symbol !== ""
                    name: control.symbol
                    size: control.textSize
                    color: control.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: control.text !== ""
                    width: Math.min(implicitWidth, control.availableWidth
                                    - (glyph.visible ? glyph.width + content.spacing : 0))
                    text: control.text
                    textFormat: Text.PlainText
                    color: control.ink
                    elide: Text.ElideRight
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: control.textSize * 0.7
                    font.family: ToolStyle.uiFont
                    font.pixelSize: control.textSize
                    font.weight: Font.DemiBold
                }
            }
        }
        background: Rectangle {
            radius: ToolStyle.buttonRadius
            color: control.fill
            opacity: control.pressed ? ToolStyle.pressedOpacity
                                     : control.hovered ? ToolStyle.hoverOpacity : 1
            border.color: control.visualFocus ? Theme.gold : "transparent"
        }
    }

    // The page's sizes and spaces change together when reading full screen
    // comes or goes.
    component Ease: NumberAnimation {
        duration: reader.fullscreenAnimationMs
        easing.type: Easing.InOutQuad
    }

    // A capsule of the full-screen controls.
    component Capsule: AbstractButton {
        id: capsule
        property color fill
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        leftPadding: reader.capsuleSidePadding
        rightPadding: reader.capsuleSidePadding
        topPadding: reader.capsuleVerticalPadding
        bottomPadding: reader.capsuleVerticalPadding
        Accessible.name: text
        contentItem: Text {
            text: capsule.text
            textFormat: Text.PlainText
            color: Theme.gold
            font.family: ToolStyle.uiFont
            font.pixelSize: ToolStyle.headline
            font.weight: Font.DemiBold
        }
        background: Rectangle {
            radius: height / 2
            color: capsule.fill
            opacity: capsule.pressed ? ToolStyle.pressedOpacity : 1
            border.color: capsule.visualFocus ? Theme.gold : "transparent"
        }
    }

    // A chevron of the full-screen controls.
    component Chevron: AbstractButton {
        id: chevron
        property string symbol
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        padding: 0
        opacity: enabled ? (pressed ? ToolStyle.pressedOpacity : 1) : 0.35
        Accessible.name: text
        contentItem: Symbol {
            name: chevron.symbol
            size: reader.chevronSize
            color: Theme.gold
        }
        background: null
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: reader.backdropTop }
            GradientStop { position: 1; color: Theme.bg }
        }
    }

    // The bar on top: "Done", the title, "Full screen". Gone in reading full screen.
    Item {
        id: toolbar
        objectName: "toolbar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: reader.showsToolbar ? ToolStyle.barHeight : 0
        visible: reader.showsToolbar
        z: 1

        SheetBarButton {
            objectName: "doneButton"
            anchors.left: parent.left
            anchors.leftMargin: ToolStyle.barPadding - leftPadding
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.TabFocus
            label: reader.doneText
            onClicked: reader.closeReader()
        }
        Text {
            objectName: "title"
            anchors.centerIn: parent
            text: reader.titleText
            textFormat: Text.PlainText
            color: "white"
            font.family: ToolStyle.uiFont
            font.pixelSize: ToolStyle.barTitle
            font.weight: Font.DemiBold
            Accessible.role: Accessible.TitleBar
        }
        BarButton {
            objectName: "fullScreenButton"
            anchors.right: parent.right
            anchors.rightMargin: ToolStyle.barPadding / 2
            anchors.verticalCenter: parent.verticalCenter
            symbol: "arrow.up.left.and.arrow.down.right"
            label: reader.fullScreenLabel
            textSize: ToolStyle.barIcon
            onClicked: reader.enterReadingFullScreen()
        }
    }

    // What the reader shows: the loading or error view, the page, or a spinner.
    Item {
        id: stage
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: toolbar.bottom
        anchors.bottom: reader.showsBottomBar ? bottomBar.top : parent.bottom

        Column {
            objectName: "loadingView"
            anchors.centerIn: parent
            width: parent.width - 2 * reader.errorMargin
            spacing: reader.loadingSpacing
            visible: reader.content === QuranReaderModel.Loading

            LoadingArc {
                id: loadingArc
                anchors.horizontalCenter: parent.horizontalCenter
                width: reader.loadingSpinnerSize
                height: reader.loadingSpinnerSize
                color: Theme.gold
                lineWidth: 3
                RotationAnimator on rotation {
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                    running: loadingArc.visible
                }
            }
            Text {
                objectName: "loadingText"
                width: parent.width
                text: reader.loadingText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.gold
                font.family: ToolStyle.uiFont
                font.pixelSize: ToolStyle.callout
            }
            Text {
                width: parent.width
                text: reader.offlineNoteText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.textMuted
                font.family: ToolStyle.uiFont
                font.pixelSize: ToolStyle.caption
            }
        }

        Column {
            objectName: "errorView"
            anchors.centerIn: parent
            width: parent.width - 2 * reader.errorMargin
            spacing: reader.errorSpacing
            visible: reader.content === QuranReaderModel.Failed

            Text {
                objectName: "errorText"
                width: parent.width
                text: reader.errorText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.textMuted
                font.family: ToolStyle.uiFont
                font.pixelSize: ToolStyle.body
            }
            ProminentButton {
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                focusPolicy: Qt.TabFocus
                label: reader.retryText
                onClicked: reader.retry()
            }
        }

        LoadingArc {
            id: waitingArc
            objectName: "waitingSpinner"
            anchors.centerIn: parent
            width: reader.spinnerSize
            height: reader.spinnerSize
            color: Theme.gold
            lineWidth: 2
            visible: reader.content === QuranReaderModel.Waiting
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
                running: waitingArc.visible
            }
        }

        // The page: the header, the Arabic text, a rule and the translation.
        Flickable {
            id: page
            objectName: "page"
            anchors.fill: parent
            visible: reader.content === QuranReaderModel.Page
            contentWidth: width
            contentHeight: column.height + reader.pageBottomSpace
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            // Two taps anywhere on the page switch reading full screen.
            TapHandler {
                onDoubleTapped: reader.toggleReadingFullScreen()
            }

            Column {
                id: column
                width: page.width
                // Tall enough that taps below a short text still land on the page.
                height: Math.max(implicitHeight, page.height - reader.pageBottomSpace)
                spacing: reader.pageSpacing

                Behavior on spacing { Ease {} }

                Column {
                    objectName: "header"
                    width: parent.width
                    topPadding: reader.headerTopSpace
                    spacing: reader.headerSpacing
                    visible: reader.hasHeader
                    Behavior on topPadding { Ease {} }

                    Text {
                        objectName: "surahName"
                        width: parent.width
                        text: reader.surahNameText
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        color: Theme.gold
                        font.family: reader.surahNameFont
                        font.pixelSize: Math.round(reader.surahNameSize)
                        font.bold: true
                        Behavior on font.pixelSize { Ease {} }
                    }
                    Text {
                        objectName: "englishLine"
                        width: parent.width
                        text: reader.englishLineText
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        color: Theme.textMuted
                        font.family: ToolStyle.uiFont
                        font.pixelSize: reader.englishLineSize
                    }
                    Text {
                        objectName: "positionLine"
                        width: parent.width
                        text: reader.positionText
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        color: reader.positionColor
                        font.family: ToolStyle.uiFont
                        font.pixelSize: reader.positionLineSize
                    }
                    Text {
                        objectName: "savedNote"
                        width: parent.width
                        visible: reader.showsSavedNote
                        text: reader.savedNoteText
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        color: reader.savedNoteColor
                        font.family: ToolStyle.uiFont
                        font.pixelSize: reader.savedNoteSize
                    }
                }

                Text {
                    id: arabic
                    objectName: "arabicText"
                    x: reader.arabicMargin
                    width: parent.width - 2 * x
                    text: reader.arabicText
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    lineHeightMode: Text.FixedHeight
                    lineHeight: reader.arabicLineHeight
                    color: "white"
                    font.family: reader.arabicFont
                    font.pixelSize: Math.round(reader.arabicSize)
                    Behavior on x { Ease {} }
                    Behavior on lineHeight { Ease {} }
                    Behavior on font.pixelSize { Ease {} }
                }

                Rectangle {
                    objectName: "rule"
                    x: reader.ruleMargin
                    width: parent.width - 2 * x
                    height: 1
                    color: reader.ruleColor
                    Behavior on x { Ease {} }
                }

                Text {
                    objectName: "translationText"
                    x: reader.translationMargin
                    width: parent.width - 2 * x
                    text: reader.translationText
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    lineHeightMode: Text.FixedHeight
                    lineHeight: reader.translationLineHeight
                    color: reader.translationColor
                    font.family: reader.translationFont
                    font.pixelSize: Math.round(reader.translationSize)
                    Behavior on x { Ease {} }
                    Behavior on lineHeight { Ease {} }
                    Behavior on font.pixelSize { Ease {} }
                }

                Item {
                    width: 1
                    height: reader.pageEndSpace
                    visible: height > 0
                }
            }
        }
    }

    // The bottom bar: browse, text size, previous and next, and the keys' tip.
    Rectangle {
        id: bottomBar
        objectName: "bottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: barColumn.implicitHeight + 2 * reader.barVerticalPadding
        visible: reader.showsBottomBar
        color: reader.barColor

        Column {
            id: barColumn
            x: reader.barSidePadding
            y: reader.barVerticalPadding
            width: parent.width - 2 * reader.barSidePadding
            spacing: reader.barSpacing

            Item {
                width: parent.width
                height: Math.max(browseButton.implicitHeight, sizeRow.implicitHeight)

                BarButton {
                    id: browseButton
                    objectName: "browseButton"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - sizeRow.width - reader.barRowSpacing)
                    symbol: "list.bullet.rectangle"
                    text: reader.browseButtonTitle
                    textSize: ToolStyle.caption
                    fill: reader.borderedFill
                    onClicked: reader.openBrowse()
                }

                Row {
                    id: sizeRow
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: reader.barRowSpacing

                    BarButton {
                        objectName: "smallerButton"
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "textformat.size.smaller"
                        label: reader.smallerTextLabel
                        textSize: ToolStyle.body
                        fill: reader.borderedFill
                        enabled: reader.canShrinkText
                        onClicked: reader.stepTextSize(-1)
                    }
                    Text {
                        objectName: "sizeName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(implicitWidth, reader.sizeNameWidth)
                        text: reader.textSizeName
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        color: Theme.gold
                        font.family: ToolStyle.uiFont
                        font.pixelSize: ToolStyle.caption
                        font.weight: Font.DemiBold
                    }
                    BarButton {
                        objectName: "largerButton"
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "textformat.size.larger"
                        label: reader.largerTextLabel
                        textSize: ToolStyle.body
                        fill: reader.borderedFill
                        enabled: reader.canGrowText
                        onClicked: reader.stepTextSize(1)
                    }
                }
            }

            Row {
                width: parent.width
                spacing: reader.navRowSpacing

                BarButton {
                    objectName: "previousButton"
                    width: (parent.width - parent.spacing) / 2
                    centred: true
                    symbol: "chevron.left"
                    text: reader.previousText
                    fill: Theme.panelHi
                    ink: "white"
                    padding: 9
                    enabled: reader.canGoPrevious
                    onClicked: reader.goPrev()
                }
                BarButton {
                    objectName: "nextButton"
                    width: (parent.width - parent.spacing) / 2
                    centred: true
                    symbol: "chevron.right"
                    text: reader.nextText
                    fill: Theme.gold
                    ink: Theme.bg
                    padding: 9
                    enabled: reader.canGoNext
                    onClicked: reader.goNext()
                }
            }

            Text {
                width: parent.width
                text: reader.keyTipText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                color: Theme.textMuted
                font.family: ToolStyle.uiFont
                font.pixelSize: ToolStyle.caption2
            }
        }
    }

    // Reading full screen: a shaded strip over the bottom of the page.
    Rectangle {
        id: controls
        objectName: "fullscreenControls"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: controlsColumn.implicitHeight + reader.controlsTopPadding + reader.controlsBottomPadding
        visible: reader.showsFullscreenControls
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: reader.controlsShade }
        }

        Column {
            id: controlsColumn
            anchors.horizontalCenter: parent.horizontalCenter
            y: reader.controlsTopPadding
            spacing: reader.controlsSpacing

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: reader.fullscreenHintText
                textFormat: Text.PlainText
                color: Theme.textMuted
                font.family: ToolStyle.uiFont
                font.pixelSize: ToolStyle.caption
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: reader.controlsRowSpacing

                Chevron {
                    objectName: "previousAyahButton"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "chevron.left.circle.fill"
                    text: reader.previousAyahLabel
                    enabled: reader.canGoPrevious
                    onClicked: reader.goPrev()
                }
                Capsule {
                    objectName: "exitFullScreenButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: reader.exitFullScreenText
                    fill: reader.exitFill
                    onClicked: reader.exitReadingFullScreen()
                }
                Capsule {
                    objectName: "fullscreenDoneButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: reader.doneText
                    fill: reader.doneFill
                    onClicked: reader.closeReader()
                }
                Chevron {
                    objectName: "nextAyahButton"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "chevron.right.circle.fill"
                    text: reader.nextAyahLabel
                    enabled: reader.canGoNext
                    onClicked: reader.goNext()
                }
            }
        }
    }

    // The browse sheet over a shade; only its own "Close" or a pick ends it.
    Loader {
        id: browseLayer
        objectName: "browseLayer"
        anchors.fill: parent
        active: reader.showBrowse
        focus: active
        z: 2
        sourceComponent: Rectangle {
            color: reader.sheetShade

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onWheel: (wheel) => { wheel.accepted = true }
            }
            QuranBrowseSheet {
                objectName: "browseSheet"
                anchors.centerIn: parent
                width: reader.sheetSize(Qt.size(root.width, root.height)).width
                height: reader.sheetSize(Qt.size(root.width, root.height)).height
                settings: root.settings
                library: reader.library
                onSelectSurah: (surah, ayah) => reader.browsePicked(surah, ayah)
                onCloseRequested: reader.closeBrowse()
            }
        }
    }
}
