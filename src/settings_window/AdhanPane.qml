import QtQuick
import QtQuick.Dialogs
import Sorvane

// The Adhan tab: the call to prayer, the Learn Prayer link, the user's own
// recordings, the Qur'an reader's translation and size, and the notification
// permission.
SettingsForm {
    id: root

    property QtObject settings
    property var prayerBundle
    readonly property SettingsPaneModel model: adhan

    AdhanPaneModel {
        id: adhan
        objectName: "adhanModel"
        settings: root.settings
        onFileDialogRequested: fileDialog.open()
    }

    // Before the clock's first load there is no bundle to hand on.
    Binding {
        target: adhan
        property: "prayerBundle"
        value: root.prayerBundle
        when: root.prayerBundle !== undefined && root.prayerBundle !== null
    }

    FileDialog {
        id: fileDialog
        objectName: "adhanFileDialog"
        title: adhan.fileDialogTitle
        nameFilters: adhan.fileDialogFilters
        currentFolder: adhan.fileDialogFolder
        fileMode: FileDialog.OpenFile
        onAccepted: adhan.fileChosen(selectedFile)
        onRejected: adhan.fileDialogCancelled()
    }

    SettingsSection {
        objectName: "adhanSection"
        title: adhan.adhanTitle

        SettingsSwitchRow {
            objectName: "adhanAtPrayerTime"
            label: adhan.adhanSwitchLabel
            checked: adhan.adhanAtPrayerTime
            onToggled: (on) => adhan.adhanAtPrayerTime = on
        }
        SettingsNoteRow {
            objectName: "adhanFooter"
            text: adhan.adhanFooter
        }
        SettingsSegmentedRow {
            objectName: "playLength"
            picker: adhan.playLength
        }
        SettingsPickerRow {
            objectName: "notification"
            picker: adhan.notification
        }
        SettingsSwitchRow {
            objectName: "vibrate"
            label: adhan.vibrateLabel
            checked: adhan.vibrate
            onToggled: (on) => adhan.vibrate = on
        }
        SettingsSwitchRow {
            objectName: "blessingsSplash"
            label: adhan.splashLabel
            checked: adhan.showBlessingsSplash
            onToggled: (on) => adhan.showBlessingsSplash = on
        }
        SettingsNoteRow {
            text: adhan.splashHelp
            small: true
        }
        SettingsRow {
            objectName: "blessingsNote"
            contentHeight: note.implicitHeight

            BlessingsNote {
                id: note
                width: parent.width
                style: BlessingsNoteModel.Settings
            }
        }
        SettingsNoteRow {
            visible: adhan.blessingsSiteNote !== ""
            text: adhan.blessingsSiteNote
            small: true
        }
    }

    SettingsSection {
        objectName: "learnSection"
        title: adhan.learnTitle

        SettingsFieldRow {
            objectName: "buttonName"
            label: adhan.buttonNameLabel
            text: adhan.learnAdhanButtonTitle
            field.Accessible.name: adhan.buttonNameLabel
            onTextEdited: (text) => adhan.learnAdhanButtonTitle = text
        }
        SettingsNoteRow {
            text: adhan.buttonNameHelp
        }
        SettingsFieldRow {
            objectName: "videoLink"
            label: adhan.videoLinkLabel
            text: adhan.learnAdhanVideoURL
            field.Accessible.name: adhan.videoLinkLabel
            field.inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText
                                    | Qt.ImhNoAutoUppercase
            onTextEdited: (text) => adhan.learnAdhanVideoURL = text
        }
        SettingsNoteRow {
            objectName: "videoLinkHelp"
            text: adhan.videoLinkHelp
            small: true
        }
        SettingsRow {
            contentHeight: resetButtons.implicitHeight

            Row {
                id: resetButtons
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: SettingsStyle.rowSpacing

                SettingsButton {
                    objectName: "resetVideoLink"
                    label: adhan.resetVideoLinkLabel
                    onClicked: adhan.resetVideoLink()
                }
                SettingsButton {
                    objectName: "resetButtonName"
                    label: adhan.resetButtonNameLabel
                    onClicked: adhan.resetButtonName()
                }
            }
        }
    }

    SettingsSection {
        objectName: "customSection"
        title: adhan.customTitle

        SettingsNoteRow {
            text: adhan.customNote
        }

        Repeater {
            model: adhan.customAdhanRows

            delegate: SettingsRow {
                id: customRow
                required property int index
                required property string label
                required property string status
                required property bool hasCustom

                objectName: "customAdhan" + index
                contentHeight: Math.max(lines.implicitHeight, choose.implicitHeight)

                Column {
                    id: lines
                    anchors.left: parent.left
                    anchors.right: buttons.left
                    anchors.rightMargin: SettingsStyle.rowSpacing
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    SettingsLabel {
                        width: parent.width
                        text: customRow.label
                    }
                    SettingsNote {
                        objectName: "customAdhan" + customRow.index + "Status"
                        width: parent.width
                        text: customRow.status
                        small: true
                    }
                }

                Row {
                    id: buttons
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: SettingsStyle.rowSpacing

                    SettingsButton {
                        objectName: "customAdhan" + customRow.index + "Clear"
                        visible: customRow.hasCustom
                        enabled: !adhan.customAdhanChecking
                        label: adhan.clearLabel
                        onClicked: adhan.clearCustomAdhan(customRow.index)
                    }
                    SettingsButton {
                        id: choose
                        objectName: "customAdhan" + customRow.index + "Choose"
                        enabled: !adhan.customAdhanChecking
                        label: adhan.chooseLabel
                        onClicked: adhan.chooseCustomAdhan(customRow.index)
                    }
                }
            }
        }

        SettingsNoteRow {
            objectName: "customAdhanMessage"
            visible: adhan.customAdhanMessage !== ""
            text: adhan.customAdhanMessage
            textColor: adhan.customAdhanMessageColor
        }
    }

    SettingsSection {
        objectName: "translationSection"
        title: adhan.translationTitle

        SettingsPickerRow {
            objectName: "translation"
            picker: adhan.translation
        }
        SettingsNoteRow {
            text: adhan.translationNote
        }
    }

    SettingsSection {
        objectName: "textSizeSection"
        title: adhan.textSizeTitle

        SettingsPickerRow {
            objectName: "textSize"
            picker: adhan.textSize
        }
        SettingsNoteRow {
            text: adhan.textSizeNote
        }
    }

    SettingsSection {
        objectName: "closedAppSection"
        title: adhan.closedAppTitle

        SettingsNoteRow {
            objectName: "notificationStatus"
            text: adhan.notificationStatus
        }
        SettingsNoteRow {
            text: adhan.closedAppNote
        }
        SettingsRow {
            contentHeight: permissionButtons.implicitHeight

            Row {
                id: permissionButtons
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: SettingsStyle.rowSpacing

                SettingsButton {
                    objectName: "allowNotifications"
                    label: adhan.allowNotificationsLabel
                    onClicked: adhan.allowNotifications()
                }
                SettingsButton {
                    objectName: "openSystemSettings"
                    visible: adhan.showsSystemSettings
                    label: adhan.systemSettingsLabel
                    onClicked: adhan.openSystemSettings()
                }
            }
        }
    }
}
