#pragma once

#include "settings_window/AddressSuggestionList.h"
#include "settings_window/SettingsChoiceList.h"
#include "settings_window/SettingsPaneModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

// The five refresh intervals of the Location tab, one picker each, each row
// showing which of the interval choices its setting holds (-1 for a stored
// value that is none of them; it stays stored until the user picks one).
class RefreshIntervalList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The location pane owns its refresh rows")

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        SelectedIndexRole,
    };
    Q_ENUM(Role)

    explicit RefreshIntervalList(SettingsChoiceList *choices, QObject *parent = nullptr);

    void setSettings(AppSettings *settings);
    // Stores the hours of the choice for the row's setting.
    Q_INVOKABLE void choose(int row, int choiceIndex);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    SettingsChoiceList *m_choices;
    QPointer<AppSettings> m_settings;
};

// The Location tab: the fixed address with its search, how often outside
// data is fetched again, where the forecast comes from, and what the maker's
// server is still asked for.
//
// The address search waits 350 ms after the last edit, so only the last text
// typed reaches the maps service, and an older answer never replaces a newer
// one. Coordinates typed into the field ("21.4225, 39.8262") become a
// suggestion of their own without any service, so a clock with neither a
// maps key nor a position source can still be told where it is. Choosing a
// suggestion stores it as the fixed address, uploads it and asks the clock
// to reload there; a choice still running when the window closes completes
// all the same.
class LocationPaneModel : public SettingsPaneModel
{
    Q_OBJECT
    QML_ELEMENT

    // ---- Fixed address
    Q_PROPERTY(QString sectionTitle READ sectionTitle CONSTANT)
    Q_PROPERTY(QString fixedSwitchLabel READ fixedSwitchLabel CONSTANT)
    Q_PROPERTY(bool useManualLocation READ useManualLocation WRITE setUseManualLocation NOTIFY
                   useManualLocationChanged)
    Q_PROPERTY(QString addressFieldTitle READ addressFieldTitle CONSTANT)
    Q_PROPERTY(QString addressPrompt READ addressPrompt CONSTANT)
    Q_PROPERTY(QString cityQuery READ cityQuery NOTIFY cityQueryChanged)
    Q_PROPERTY(AddressSuggestionList *suggestions READ suggestions CONSTANT)
    // Why the typed text finds nothing: coordinates off the map, or no key
    // for the address search (said from the start, before anything is
    // typed, with the hint that coordinates work); empty otherwise.
    Q_PROPERTY(QString queryMessage READ queryMessage NOTIFY queryMessageChanged)
    Q_PROPERTY(bool showsSavedAddress READ showsSavedAddress NOTIFY savedAddressChanged)
    Q_PROPERTY(QString savedAddressText READ savedAddressText NOTIFY savedAddressChanged)
    Q_PROPERTY(QString savedWhereText READ savedWhereText CONSTANT)
    Q_PROPERTY(QString lookupMessage READ lookupMessage NOTIFY lookupMessageChanged)
    Q_PROPERTY(QString deviceLocationText READ deviceLocationText CONSTANT)
    // The point the search prefers (a number each, or nothing); both or neither count.
    Q_PROPERTY(QVariant biasLat READ biasLat WRITE setBiasLat NOTIFY biasChanged)
    Q_PROPERTY(QVariant biasLon READ biasLon WRITE setBiasLon NOTIFY biasChanged)

    // ---- Refresh frequency
    Q_PROPERTY(QString refreshTitle READ refreshTitle CONSTANT)
    Q_PROPERTY(RefreshIntervalList *refreshRows READ refreshRows CONSTANT)
    Q_PROPERTY(SettingsChoiceList *intervalChoices READ intervalChoices CONSTANT)
    Q_PROPERTY(QString refreshNote READ refreshNote CONSTANT)

    // ---- Weather source
    Q_PROPERTY(QString weatherTitle READ weatherTitle CONSTANT)
    Q_PROPERTY(QString modeLabel READ modeLabel CONSTANT)
    Q_PROPERTY(SettingsChoiceList *weatherModes READ weatherModes CONSTANT)
    Q_PROPERTY(int weatherModeIndex READ weatherModeIndex NOTIFY weatherSourceChanged)
    Q_PROPERTY(bool showsProviderPicker READ showsProviderPicker NOTIFY weatherSourceChanged)
    Q_PROPERTY(QString providerLabel READ providerLabel CONSTANT)
    Q_PROPERTY(SettingsChoiceList *weatherProviders READ weatherProviders CONSTANT)
    Q_PROPERTY(int providerIndex READ providerIndex NOTIFY weatherSourceChanged)
    Q_PROPERTY(bool showsCustomURL READ showsCustomURL NOTIFY weatherSourceChanged)
    Q_PROPERTY(QString customURLLabel READ customURLLabel CONSTANT)
    Q_PROPERTY(QString customURL READ customURL WRITE setCustomURL NOTIFY weatherSourceChanged)
    Q_PROPERTY(QString customURLPrompt READ customURLPrompt CONSTANT)
    Q_PROPERTY(QString weatherSourceHelp READ weatherSourceHelp NOTIFY weatherSourceChanged)

    // ---- About
    Q_PROPERTY(QString aboutTitle READ aboutTitle CONSTANT)
    Q_PROPERTY(QString aboutText READ aboutText CONSTANT)
    // Terms, privacy and the web site: the label and the address to open.
    Q_PROPERTY(SettingsChoiceList *links READ links CONSTANT)

public:
    static constexpr std::chrono::milliseconds searchPause{350};
    // Fewer characters than this search nothing.
    static constexpr int searchMinimumCharacters = 3;

    explicit LocationPaneModel(QObject *parent = nullptr);
    ~LocationPaneModel() override;

    QString sectionTitle() const;
    QString fixedSwitchLabel() const;
    bool useManualLocation() const;
    void setUseManualLocation(bool use);
    QString addressFieldTitle() const;
    QString addressPrompt() const;
    QString cityQuery() const { return m_cityQuery; }
    AddressSuggestionList *suggestions() const { return m_suggestions; }
    QString queryMessage() const { return m_queryMessage; }
    bool showsSavedAddress() const;
    QString savedAddressText() const;
    QString savedWhereText() const;
    QString lookupMessage() const { return m_lookupMessage; }
    QString deviceLocationText() const;
    QVariant biasLat() const;
    QVariant biasLon() const;
    void setBiasLat(const QVariant &lat);
    void setBiasLon(const QVariant &lon);

    QString refreshTitle() const;
    RefreshIntervalList *refreshRows() const { return m_refreshRows; }
    SettingsChoiceList *intervalChoices() const { return m_intervalChoices; }
    QString refreshNote() const;

    QString weatherTitle() const;
    QString modeLabel() const;
    SettingsChoiceList *weatherModes() const { return m_weatherModes; }
    int weatherModeIndex() const;
    Q_INVOKABLE void chooseWeatherMode(int index);
    bool showsProviderPicker() const;
    QString providerLabel() const;
    SettingsChoiceList *weatherProviders() const { return m_weatherProviders; }
    int providerIndex() const;
    Q_INVOKABLE void chooseProvider(int index);
    bool showsCustomURL() const;
    QString customURLLabel() const;
    QString customURL() const;
    void setCustomURL(const QString &url);
    QString customURLPrompt() const;
    QString weatherSourceHelp() const;

    QString aboutTitle() const;
    QString aboutText() const;
    SettingsChoiceList *links() const { return m_links; }
    // Opens a link's address in the desktop's browser.
    Q_INVOKABLE void openLink(int row);

    // The field shows the saved fixed address each time the window comes on screen.
    void windowShown() override;

    // The user changed the field's text: it is kept and searched for.
    Q_INVOKABLE void queryEdited(const QString &text);
    // Searches for the text once the pause after it has passed without
    // another edit; coordinates become a suggestion at once.
    void scheduleSearch(const QString &query);
    // Chooses the suggestion in the row; what it ends in shows in lookupMessage.
    Q_INVOKABLE void choose(int row);
    // The same for a suggestion in hand; the task ends once it is stored (or refused).
    QCoro::Task<> choose(AddressSuggestion suggestion);

Q_SIGNALS:
    void useManualLocationChanged();
    void cityQueryChanged();
    void queryMessageChanged();
    void savedAddressChanged();
    void lookupMessageChanged();
    void biasChanged();
    void weatherSourceChanged();

protected:
    void attach() override;

private:
    static QCoro::Task<> search(QPointer<LocationPaneModel> model, quint64 generation, QString text,
                                std::optional<double> lat, std::optional<double> lon);
    static QCoro::Task<> resolveAndStore(QPointer<LocationPaneModel> model,
                                         QPointer<AppSettings> settings,
                                         AddressSuggestion suggestion);
    // What the field says before a search: how to give a place without a
    // maps key; nothing with one.
    static QString idleMessage();
    void setCityQuery(const QString &text);
    void setQueryMessage(const QString &message);
    void setLookupMessage(const QString &message);
    void showSuggestions(const QList<AddressSuggestion> &suggestions, const QString &message);

    AddressSuggestionList *m_suggestions;
    SettingsChoiceList *m_intervalChoices;
    RefreshIntervalList *m_refreshRows;
    SettingsChoiceList *m_weatherModes;
    SettingsChoiceList *m_weatherProviders;
    SettingsChoiceList *m_links;
    QString m_cityQuery;
    QString m_queryMessage;
    QString m_lookupMessage;
    std::optional<double> m_biasLat;
    std::optional<double> m_biasLon;
    // Each edit starts a new search and makes every earlier one stale.
    quint64 m_searchGeneration = 0;
};
