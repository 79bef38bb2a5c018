import QtQuick
import Sorvane

// The API tab: this clock's identifier and its reclaim, the maker's public
// clock interface with examples, and the key of the address search.
SettingsForm {
    id: root

    property QtObject settings
    readonly property SettingsPaneModel model: api

    ApiPaneModel {
        id: api
        objectName: "apiModel"
        settings: root.settings
    }

    SettingsSection {
        objectName: "publicApiSection"
        title: api.publicApiTitle

        SettingsNoteRow {
            text: api.publicApiIntro
        }

        SettingsValueRow {
            objectName: "baseUrl"
            label: api.baseUrlLabel
            value: api.baseUrlText
        }

        SettingsValueRow {
            objectName: "endpoint"
            label: api.endpointLabel
            value: api.endpointText
        }

        SettingsValueRow {
            objectName: "clockId"
            label: api.clockIdLabel
            value: api.clockId
        }

        SettingsButtonRow {
            objectName: "copy"
            label: api.copyLabel
            onClicked: api.copyClockId()
        }

        SettingsNoteRow {
            text: api.keychainNote
        }

        SettingsFieldRow {
            objectName: "reclaim"
            text: api.reclaimDraft
            placeholderText: api.reclaimPrompt
            field.code: true
            field.inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            actionLabel: api.reclaimLabel
            actionEnabled: api.canReclaim
            onTextEdited: (text) => api.reclaimDraft = text
            onActionClicked: api.startReclaim()
        }

        SettingsNoteRow {
            objectName: "reclaimMessage"
            visible: api.reclaimMessage !== ""
            text: api.reclaimMessage
            textColor: api.reclaimMessageColor
        }

        SettingsNoteRow {
            text: api.clockIdNote
        }
    }

    SettingsSection {
        objectName: "examplesSection"
        title: api.examplesTitle

        Repeater {
            model: [api.cityExample, api.coordinatesExample, api.addressExample]

            delegate: SettingsCodeRow {
                objectName: "example" + index
                text: modelData
            }
        }

        SettingsNoteRow {
            text: api.headerNote
        }
    }

    SettingsSection {
        objectName: "getKeySection"
        title: api.getKeyTitle

        SettingsNoteRow {
            text: api.getKeyNote
        }

        Repeater {
            model: api.links

            delegate: SettingsLinkRow {
                objectName: "developerLink" + index
                label: model.label
                onClicked: api.openLink(index)
            }
        }

        SettingsNoteRow {
            text: api.rateLimitNote
        }
    }

    SettingsSection {
        objectName: "mapsKeySection"
        title: api.mapsKeyTitle

        SettingsRow {
            contentHeight: keyLines.implicitHeight

            Column {
                id: keyLines
                width: parent.width
                spacing: SettingsStyle.lineSpacing

                SettingsNote {
                    width: parent.width
                    text: api.mapsKeyNote
                }
                SettingsNote {
                    objectName: "mapsKeyStatus"
                    width: parent.width
                    text: api.mapsKeyStatus
                    color: SettingsStyle.primaryText
                }
            }
        }

        SettingsFieldRow {
            id: keyRow
            objectName: "mapsKey"
            placeholderText: api.mapsKeyPrompt
            field.echoMode: TextInput.Password
            field.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                                    | Qt.ImhNoAutoUppercase | Qt.ImhHiddenText
            actionLabel: api.saveMapsKeyLabel
            actionEnabled: keyRow.text !== ""
            onActionClicked: {
                if (api.saveMapsKey(keyRow.text))
                    keyRow.field.clear()
            }
        }

        SettingsButtonRow {
            objectName: "removeMapsKey"
            visible: api.hasSavedMapsKey
            label: api.removeMapsKeyLabel
            onClicked: api.removeMapsKey()
        }

        SettingsNoteRow {
            objectName: "mapsKeyMessage"
            visible: api.mapsKeyMessage !== ""
            text: api.mapsKeyMessage
            textColor: api.mapsKeyMessageColor
        }
    }
}
