import QtQuick
import Sorvane

// The Location tab: the fixed address and its search, how often outside
// data is fetched again, where the forecast comes from, and what the
// maker's server is still asked for.
SettingsForm {
    id: root

    property QtObject settings
    property var biasLat
    property var biasLon
    readonly property SettingsPaneModel model: location

    LocationPaneModel {
        id: location
        objectName: "locationModel"
        settings: root.settings
        biasLat: root.biasLat
        biasLon: root.biasLon
    }

    SettingsSection {
        objectName: "locationSection"
        title: location.sectionTitle

        SettingsSwitchRow {
            objectName: "fixedSwitch"
            label: location.fixedSwitchLabel
            checked: location.useManualLocation
            onToggled: (on) => location.useManualLocation = on
        }

        SettingsFieldRow {
            objectName: "address"
            visible: location.useManualLocation
            text: location.cityQuery
            placeholderText: location.addressPrompt
            field.Accessible.name: location.addressFieldTitle
            onTextEdited: (text) => location.queryEdited(text)
        }

        Repeater {
            model: location.suggestions

            delegate: SettingsSuggestionRow {
                objectName: "suggestion" + index
                visible: location.useManualLocation
                label: model.label
                symbol: model.symbol
                onClicked: location.choose(index)
            }
        }

        SettingsNoteRow {
            objectName: "queryMessage"
            visible: location.useManualLocation && location.queryMessage !== ""
            text: location.queryMessage
        }

        SettingsRow {
            objectName: "savedAddress"
            visible: location.useManualLocation && location.showsSavedAddress
            contentHeight: savedLines.implicitHeight

            Column {
                id: savedLines
                width: parent.width
                spacing: SettingsStyle.lineSpacing

                SettingsNote {
                    width: parent.width
                    text: location.savedAddressText
                    color: SettingsStyle.accent
                }
                SettingsNote {
                    width: parent.width
                    text: location.savedWhereText
                    small: true
                }
            }
        }

        SettingsNoteRow {
            objectName: "lookupMessage"
            visible: location.useManualLocation && location.lookupMessage !== ""
            text: location.lookupMessage
        }

        SettingsNoteRow {
            objectName: "deviceLocation"
            visible: !location.useManualLocation
            text: location.deviceLocationText
        }
    }

    SettingsSection {
        objectName: "refreshSection"
        title: location.refreshTitle

        Repeater {
            model: location.refreshRows

            delegate: SettingsPickerRow {
                objectName: "refresh" + index
                label: model.title
                choices: location.intervalChoices
                currentIndex: model.selectedIndex
                onActivated: (choice) => location.refreshRows.choose(index, choice)
            }
        }

        SettingsNoteRow {
            text: location.refreshNote
        }
    }

    SettingsSection {
        objectName: "weatherSection"
        title: location.weatherTitle

        SettingsSegmentedRow {
            objectName: "weatherMode"
            label: location.modeLabel
            choices: location.weatherModes
            currentIndex: location.weatherModeIndex
            onActivated: (index) => location.chooseWeatherMode(index)
        }

        SettingsPickerRow {
            objectName: "provider"
            visible: location.showsProviderPicker
            label: location.providerLabel
            choices: location.weatherProviders
            currentIndex: location.providerIndex
            onActivated: (index) => location.chooseProvider(index)
        }

        SettingsFieldRow {
            objectName: "customURL"
            visible: location.showsCustomURL
            label: location.customURLLabel
            text: location.customURL
            placeholderText: location.customURLPrompt
            field.inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            onTextEdited: (text) => location.customURL = text
        }

        SettingsNoteRow {
            objectName: "weatherHelp"
            text: location.weatherSourceHelp
        }
    }

    SettingsSection {
        objectName: "aboutSection"
        title: location.aboutTitle

        SettingsNoteRow {
            text: location.aboutText
        }

        Repeater {
            model: location.links

            delegate: SettingsLinkRow {
                objectName: "aboutLink" + index
                label: model.label
                onClicked: location.openLink(index)
            }
        }
    }
}
