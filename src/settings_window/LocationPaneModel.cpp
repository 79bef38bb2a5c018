/*
 * Runs the Location tab: the fixed address search, the refresh interval of each feed, the weather
 * source choice and the about links. Typing goes through queryEdited and then scheduleSearch.
 * Typed coordinates are answered at once; other text waits searchPause before the maps client is
 * asked. A generation counter shared by scheduleSearch, search and resolveAndStore drops any
 * answer that a later edit or a chosen address has overtaken. Choosing a row resolves its place,
 * looks up the time zone, stores everything in the settings and then asks the window to apply. The
 * interval rows live in RefreshIntervalList, which reads and writes AppSettings through member
 * pointers.
 */
#include "settings_window/LocationPaneModel.h"

#include "model/TextScan.h"
#include "network/Endpoints.h"
#include "network/GoogleMapsClient.h"
#include "network/NetworkDiscipline.h"
#include "platform/Clock.h"
#include "settings/Server.h"
#include "settings/TypedCoordinates.h"
#include "settings_window/SettingsText.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Shown in the lookup line when a chosen suggestion ends up without both coordinates.
const QString couldNotLocateMessage = u"Couldn't locate that."_s;
// Shown in the query line whenever no key is available, both before and during typing.
const QString noKeyMessage = u"Address search needs a Google Maps key (see the API tab). "
                             u"You can also type coordinates, such as 21.4225, 39.8262."_s;

// ---- Refresh intervals: one setting per row.

struct IntervalSetting {
    QString title;
    // The getter, setter and change signal of one interval, called through member pointers so that
    // each row needs no code of its own.
    int (AppSettings::*read)() const;
    void (AppSettings::*write)(int);
    void (AppSettings::*changed)();
};

const QList<IntervalSetting> &intervalSettings()
{
    // The order of this list is the model's row order. RefreshIntervalList uses the index into
    // this list as the row number, both for writes and for the signal connected to each row.
    static const QList<IntervalSetting> rows{
        {u"Prayer times"_s, &AppSettings::prayerRefreshHours, &AppSettings::setPrayerRefreshHours,
         &AppSettings::prayerRefreshHoursChanged},
        {u"Weather"_s, &AppSettings::weatherRefreshHours, &AppSettings::setWeatherRefreshHours,
         &AppSettings::weatherRefreshHoursChanged},
        {u"NASA sun"_s, &AppSettings::nasaRefreshHours, &AppSettings::setNasaRefreshHours,
         &AppSettings::nasaRefreshHoursChanged},
        {u"Alerts"_s, &AppSettings::alertsRefreshHours, &AppSettings::setAlertsRefreshHours,
         &AppSettings::alertsRefreshHoursChanged},
        {u"Maps / timezone"_s, &AppSettings::geoRefreshHours, &AppSettings::setGeoRefreshHours,
         &AppSettings::geoRefreshHoursChanged},
    };
    return rows;
}

QList<SettingsChoiceList::Choice> intervalChoiceRows()
{
    QList<SettingsChoiceList::Choice> rows;
    // Each row's value is its hour count, which SelectedIndexRole looks up against the stored
    // hours.
    for (const NetworkDiscipline::IntervalChoice &choice : NetworkDiscipline::intervalChoices())
        rows.append({choice.label, choice.hours, {}});
    return rows;
}

// ---- Weather source

struct WeatherMode {
    QString value;
    QString label;
    QString help;
};

const QList<WeatherMode> &weatherModeTable()
{
    // The values are what the settings store as the mode. The help of the first row also serves
    // when the stored mode matches no row (see weatherSourceHelp).
    static const QList<WeatherMode> modes{
        {u"auto"_s, u"Auto (city)"_s,
         u"Auto detects weather for your city (Open-Meteo), plus alerts and NASA context. "
         u"Google Maps stays for address search."_s},
        {u"list"_s, u"Choose provider"_s,
         u"Pick an Open-Meteo model. Auto still wires alerts and NASA for your selected city."_s},
        {u"custom"_s, u"Custom URL"_s,
         u"Paste an Open-Meteo-compatible forecast URL (must return current + daily JSON). "
         u"Latitude/longitude are filled from your city when missing."_s},
    };
    return modes;
}

QList<SettingsChoiceList::Choice> weatherModeRows()
{
    QList<SettingsChoiceList::Choice> rows;
    for (const WeatherMode &mode : weatherModeTable())
        rows.append({mode.label, mode.value, {}});
    return rows;
}

QList<SettingsChoiceList::Choice> providerRows()
{
    QList<SettingsChoiceList::Choice> rows;
    for (const NetworkDiscipline::WeatherProvider &provider : NetworkDiscipline::weatherProviders())
        rows.append({provider.title, provider.id, {}});
    return rows;
}

// ---- About: the maker's pages, none while this build has no server.

QList<SettingsChoiceList::Choice> linkRows()
{
    // Gives no links when the build has no server address. The third row uses the website's shown
    // address as both its label and its value.
    if (Server::baseURL().isEmpty())
        return {};
    const QString website = SettingsText::shownAddress(Server::websiteURL());
    return {{u"Terms of Use"_s, SettingsText::shownAddress(Server::termsURL()), {}},
            {u"Privacy Policy"_s, SettingsText::shownAddress(Server::privacyURL()), {}},
            {website, website, {}}};
}

// A coordinate handed in from QML: a finite number, or nothing.
std::optional<double> coordinate(const QVariant &value)
{
    // Rejects undefined or null values, text that does not parse, and NaN or infinity. For
    // example, "43.65" gives 43.65 and "abc" gives nothing.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

QVariant variant(const std::optional<double> &value)
{
    // An absent value becomes an invalid QVariant.
    return value ? QVariant(*value) : QVariant();
}

std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    // Treats empty text the same as none, so the label fallbacks in resolveAndStore skip blank
    // fields.
    return text && !text->isEmpty() ? text : std::nullopt;
}

} // namespace

// ---- RefreshIntervalList ------------------------------------------------------------------

RefreshIntervalList::RefreshIntervalList(SettingsChoiceList *choices, QObject *parent)
    : QAbstractListModel(parent)
    , m_choices(choices)
{}

void RefreshIntervalList::setSettings(AppSettings *settings)
{
    // Disconnects everything from the old settings before the reset, so no lambda of an earlier
    // row fires. The reset makes views re-read every row.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    beginResetModel();
    m_settings = settings;
    endResetModel();
    if (!m_settings)
        return;
    const QList<IntervalSetting> &rows = intervalSettings();
    for (qsizetype row = 0; row < rows.size(); ++row) {
        // Each lambda captures its own row. A change to the weather hours therefore refreshes only
        // the selectedIndex of row 1.
        connect(m_settings, rows[row].changed, this, [this, row] {
            const QModelIndex changed = index(int(row));
            Q_EMIT dataChanged(changed, changed, {SelectedIndexRole});
        });
    }
}

void RefreshIntervalList::choose(int row, int choiceIndex)
{
    // Nothing is written when the settings are missing, the row is outside 0 to 4, or the chosen
    // row has no valid value.
    const QVariant hours = m_choices->valueAt(choiceIndex);
    if (!m_settings || row < 0 || row >= rowCount() || !hours.isValid())
        return;
    (m_settings->*intervalSettings()[row].write)(hours.toInt());
}

int RefreshIntervalList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(intervalSettings().size());
}

QVariant RefreshIntervalList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const IntervalSetting &row = intervalSettings()[index.row()];
    switch (role) {
    case TitleRole:
    case Qt::DisplayRole:
        return row.title;
    case SelectedIndexRole:
        // Returns -1 without settings. Otherwise it returns the index of the choice whose hours
        // match the stored value.
        return m_settings ? m_choices->indexOf((m_settings->*row.read)()) : -1;
    default:
        return {};
    }
}

QHash<int, QByteArray> RefreshIntervalList::roleNames() const
{
    return {{TitleRole, "title"}, {SelectedIndexRole, "selectedIndex"}};
}

// ---- LocationPaneModel ---------------------------------------------------------------------

LocationPaneModel::LocationPaneModel(QObject *parent)
    : SettingsPaneModel(parent)
    , m_suggestions(new AddressSuggestionList(this))
    , m_intervalChoices(new SettingsChoiceList(intervalChoiceRows(), this))
    , m_refreshRows(new RefreshIntervalList(m_intervalChoices, this))
    , m_weatherModes(new SettingsChoiceList(weatherModeRows(), this))
    , m_weatherProviders(new SettingsChoiceList(providerRows(), this))
    , m_links(new SettingsChoiceList(linkRows(), this))
{}

LocationPaneModel::~LocationPaneModel() = default;

// The three weather signals share one notifier, so a change to the mode, the provider or the URL
// re-reads every weather property. After connecting, the rows get the settings and each group is
// announced once, so the view reads the current values.
void LocationPaneModel::attach()
{
    AppSettings *settings = m_settings;
    connect(settings, &AppSettings::useManualLocationChanged, this,
            &LocationPaneModel::useManualLocationChanged);
    connect(settings, &AppSettings::manualCityChanged, this,
            &LocationPaneModel::savedAddressChanged);
    for (const auto changed :
         {&AppSettings::weatherSourceModeChanged, &AppSettings::weatherProviderIdChanged,
          &AppSettings::weatherCustomURLChanged})
        connect(settings, changed, this, &LocationPaneModel::weatherSourceChanged);
    m_refreshRows->setSettings(settings);
    Q_EMIT useManualLocationChanged();
    Q_EMIT savedAddressChanged();
    Q_EMIT weatherSourceChanged();
}

// ---- Fixed address

QString LocationPaneModel::sectionTitle() const
{
    return u"Location"_s;
}

QString LocationPaneModel::fixedSwitchLabel() const
{
    return u"Set a fixed city / address"_s;
}

bool LocationPaneModel::useManualLocation() const
{
    // Returns false without settings.
    return m_settings && m_settings->useManualLocation();
}

void LocationPaneModel::setUseManualLocation(bool use)
{
    if (m_settings)
        m_settings->setUseManualLocation(use);
}

QString LocationPaneModel::addressFieldTitle() const
{
    return u"Full address"_s;
}

QString LocationPaneModel::addressPrompt() const
{
    return u"Start typing the full address…"_s;
}

bool LocationPaneModel::showsSavedAddress() const
{
    return m_settings && !m_settings->manualCity().isEmpty();
}

QString LocationPaneModel::savedAddressText() const
{
    // The saved line is built even for an empty city; showsSavedAddress decides whether it
    // appears.
    return m_settings ? u"Saved address: "_s + m_settings->manualCity() : QString();
}

QString LocationPaneModel::savedWhereText() const
{
    const QString host = SettingsText::serverHost();
    // The wording depends on whether the build has a server host.
    if (host.isEmpty())
        return u"Saved on this computer. A later launch skips this step."_s;
    return u"Saved with this clock on "_s + host + u". A later launch skips this step."_s;
}

QString LocationPaneModel::deviceLocationText() const
{
    return u"Using your device location."_s;
}

QVariant LocationPaneModel::biasLat() const
{
    return variant(m_biasLat);
}

QVariant LocationPaneModel::biasLon() const
{
    return variant(m_biasLon);
}

// Always emits, even for a refused value. A value that is not a finite number clears that
// coordinate.
void LocationPaneModel::setBiasLat(const QVariant &lat)
{
    m_biasLat = coordinate(lat);
    Q_EMIT biasChanged();
}

void LocationPaneModel::setBiasLon(const QVariant &lon)
{
    m_biasLon = coordinate(lon);
    Q_EMIT biasChanged();
}

void LocationPaneModel::windowShown()
{
    // Refills the field with the stored city each time the window shows, without scheduling a
    // search.
    if (m_settings)
        setCityQuery(m_settings->manualCity());
    // Without a key, what the field can take is said before anything is
    // typed: a new user with no position source has no other way in.
    if (m_queryMessage.isEmpty())
        setQueryMessage(idleMessage());
}

QString LocationPaneModel::idleMessage()
{
    // Empty when the maps client has a key, so no message stands over an empty field.
    return GoogleMapsClient::apiKey() ? QString() : noKeyMessage;
}

void LocationPaneModel::queryEdited(const QString &text)
{
    // The field text is stored first, then a search is scheduled for it.
    setCityQuery(text);
    scheduleSearch(text);
}

void LocationPaneModel::scheduleSearch(const QString &query)
{
    // Every edit bumps the generation, even one that ends early below. A pending timer or answer
    // from earlier typing then sees a different number and gives up.
    const quint64 generation = ++m_searchGeneration;
    const QString trimmed = SettingsText::trimSpacesAndTabs(query);

    // Coordinates are recognised before any length or key check, so they work without a maps key.
    // A refused reading shows its own message and empties the list.
    const TypedCoordinates::Reading typed = TypedCoordinates::read(trimmed);
    switch (typed.kind) {
    case TypedCoordinates::Reading::Kind::Accepted:
        showSuggestions({TypedCoordinates::suggestion(typed.point)}, {});
        return;
    case TypedCoordinates::Reading::Kind::Refused:
        showSuggestions({}, typed.message);
        return;
    case TypedCoordinates::Reading::Kind::NotCoordinates:
        break;
    }
    // Counted with TextScan::characterCount rather than the QString size. Below
    // searchMinimumCharacters, the list empties and the idle message returns.
    if (TextScan::characterCount(trimmed) < searchMinimumCharacters) {
        showSuggestions({}, idleMessage());
        return;
    }
    if (!GoogleMapsClient::apiKey()) {
        showSuggestions({}, noKeyMessage);
        return;
    }

    // Clears the message before the pause. The search starts only if no other edit arrived within
    // searchPause, and the timer is tied to this object.
    setQueryMessage({});
    Clock::shared().callAfter(searchPause, this, [this, generation, trimmed] {
        if (generation == m_searchGeneration)
            search(QPointer(this), generation, trimmed, m_biasLat, m_biasLon);
    });
}

QCoro::Task<> LocationPaneModel::search(QPointer<LocationPaneModel> model, quint64 generation,
                                        QString text, std::optional<double> lat,
                                        std::optional<double> lon)
{
    // The bias coordinates are the ones held when the pause ended, passed by value.
    const QList<AddressSuggestion> found = co_await GoogleMapsClient::autocomplete(text, lat, lon);
    // An edit made meanwhile has a search of its own; this answer is stale.
    if (!model || model->m_searchGeneration != generation)
        co_return;
    model->m_suggestions->setSuggestions(found);
}

void LocationPaneModel::choose(int row)
{
    // A row outside the list gives no suggestion, and nothing happens.
    if (const std::optional<AddressSuggestion> suggestion = m_suggestions->at(row))
        choose(*suggestion);
}

QCoro::Task<> LocationPaneModel::choose(AddressSuggestion suggestion)
{
    // Guarded pointers and a moved suggestion let the coroutine outlive this call and notice if
    // the pane or the settings go away.
    return resolveAndStore(QPointer(this), m_settings, std::move(suggestion));
}

QCoro::Task<> LocationPaneModel::resolveAndStore(QPointer<LocationPaneModel> model,
                                                 QPointer<AppSettings> settings,
                                                 AddressSuggestion suggestion)
{
    std::optional<double> lat = suggestion.lat;
    std::optional<double> lon = suggestion.lon;
    QString label = suggestion.label;
    // With a place identifier, a found place replaces the coordinates and the label. The label
    // prefers a non-empty address, then a non-empty name, then the suggestion's own label.
    if (suggestion.placeId) {
        const std::optional<PlaceResult> place
            = co_await GoogleMapsClient::place(*suggestion.placeId);
        if (place && place->found) {
            lat = place->lat;
            lon = place->lon;
            label = nonEmpty(place->address).value_or(nonEmpty(place->name).value_or(label));
        }
    }
    // Both coordinates are needed. If the place lookup fails, the suggestion's own coordinates are
    // kept, so a typed-coordinates row still goes through.
    if (!lat || !lon) {
        if (model)
            model->setLookupMessage(couldNotLocateMessage);
        co_return;
    }

    // The current time from the shared clock goes with the zone lookup.
    const QDateTime now = Clock::shared().now();
    const GoogleMapsClient::TimeZone zone = co_await GoogleMapsClient::timeZone(*lat, *lon, now);
    // If the settings are gone by now, nothing is stored. For the zone, an answered identifier is
    // kept and an answer without one stays without one; only an unanswered lookup uses the
    // fallback zone.
    if (!settings)
        co_return;
    // Unanswered, the offset is the device's own of today: its zone comes
    // with it, or the place would keep today's offset through the clocks'
    // next change.
    const std::optional<QString> zoneId
        = zone.zoneId || zone.answered ? zone.zoneId : GoogleMapsClient::fallbackZoneId(*lat, *lon);
    // Stored in one write of the file, then uploaded under the clock
    // identifier in the background; the upload's outcome is not awaited.
    settings->rememberFixedLocation(label, *lat, *lon, suggestion.placeId, zone.offsetHours,
                                    zoneId);
    if (!model)
        co_return;
    // A search still pending from earlier typing must not refill the list.
    ++model->m_searchGeneration;
    // The field shows the stored label, the suggestions and the query message clear, and the
    // lookup line says where the address was saved.
    model->setCityQuery(label);
    model->showSuggestions({}, {});
    model->setLookupMessage(SettingsText::serverHost().isEmpty()
                                ? u"Applied ✓ — saved on this computer"_s
                                : u"Applied ✓ — saved to your clock ID"_s);
    // Emitted only after a successful store.
    Q_EMIT model->applyRequested();
}

void LocationPaneModel::setCityQuery(const QString &text)
{
    // Unchanged text emits nothing.
    if (text == m_cityQuery)
        return;
    m_cityQuery = text;
    Q_EMIT cityQueryChanged();
}

void LocationPaneModel::setQueryMessage(const QString &message)
{
    // An unchanged message emits nothing.
    if (message == m_queryMessage)
        return;
    m_queryMessage = message;
    Q_EMIT queryMessageChanged();
}

void LocationPaneModel::setLookupMessage(const QString &message)
{
    if (message == m_lookupMessage)
        return;
    m_lookupMessage = message;
    Q_EMIT lookupMessageChanged();
}

void LocationPaneModel::showSuggestions(const QList<AddressSuggestion> &suggestions,
                                        const QString &message)
{
    // Replaces the list and the query line together; an empty message clears the line.
    m_suggestions->setSuggestions(suggestions);
    setQueryMessage(message);
}

// ---- Refresh frequency

QString LocationPaneModel::refreshTitle() const
{
    return u"Refresh frequency"_s;
}

QString LocationPaneModel::refreshNote() const
{
    return u"Defaults keep traffic low: prayers every 12 h (≈2×/day when open), weather & alerts "
           u"every 4 h, NASA every 12 h, maps/timezone once a day. Prayer times are calculated "
           u"on-device and reused for the day — the app does not spam midnight fetches when "
           u"closed. Open the app to refresh; intervals only apply while running."_s;
}

// ---- Weather source

QString LocationPaneModel::weatherTitle() const
{
    return u"Weather source"_s;
}

QString LocationPaneModel::modeLabel() const
{
    return u"Mode"_s;
}

int LocationPaneModel::weatherModeIndex() const
{
    // Returns the index of the stored mode among the three mode rows, or -1 without settings.
    return m_settings ? m_weatherModes->indexOf(m_settings->weatherSourceMode()) : -1;
}

void LocationPaneModel::chooseWeatherMode(int index)
{
    const QVariant mode = m_weatherModes->valueAt(index);
    // Writes only when settings are attached and the chosen row has a valid value.
    if (m_settings && mode.isValid())
        m_settings->setWeatherSourceMode(mode.toString());
}

bool LocationPaneModel::showsProviderPicker() const
{
    // The provider picker shows only in the "list" mode and the URL field only in "custom"; "auto"
    // shows neither.
    return m_settings && m_settings->weatherSourceMode() == u"list";
}

QString LocationPaneModel::providerLabel() const
{
    return u"Provider"_s;
}

int LocationPaneModel::providerIndex() const
{
    return m_settings ? m_weatherProviders->indexOf(m_settings->weatherProviderId()) : -1;
}

void LocationPaneModel::chooseProvider(int index)
{
    const QVariant provider = m_weatherProviders->valueAt(index);
    if (m_settings && provider.isValid())
        m_settings->setWeatherProviderId(provider.toString());
}

bool LocationPaneModel::showsCustomURL() const
{
    return m_settings && m_settings->weatherSourceMode() == u"custom";
}

QString LocationPaneModel::customURLLabel() const
{
    return u"Forecast API URL"_s;
}

QString LocationPaneModel::customURL() const
{
    return m_settings ? m_settings->weatherCustomURL() : QString();
}

void LocationPaneModel::setCustomURL(const QString &url)
{
    if (m_settings)
        m_settings->setWeatherCustomURL(url);
}

QString LocationPaneModel::customURLPrompt() const
{
    // The placeholder is the resolved forecast endpoint in its shown form, followed by "?...".
    return SettingsText::shownAddress(Endpoints::resolve(Endpoints::openMeteo(), u"/v1/forecast"_s))
           + u"?..."_s;
}

QString LocationPaneModel::weatherSourceHelp() const
{
    // Returns the help of the matching mode. Without settings, or for an unknown stored mode, the
    // help of the first row is used.
    const QString mode = m_settings ? m_settings->weatherSourceMode() : QString();
    for (const WeatherMode &row : weatherModeTable()) {
        if (row.value == mode)
            return row.help;
    }
    return weatherModeTable().first().help;
}

// ---- About

QString LocationPaneModel::aboutTitle() const
{
    return u"Sorvane"_s;
}

QString LocationPaneModel::aboutText() const
{
    const QString host = SettingsText::serverHost();
    const QString local = u"Prayer times, weather, and Qibla stay on this device."_s;
    // The host is mentioned only when the build has one.
    if (host.isEmpty())
        return local + u" This build contacts no server of its maker."_s;
    return local + u" The app may still contact "_s + host
           + u" for clock ID reclaim, a coarse check-in, dial logos, blessings text and Hijri "
             u"date confirmation — not for adhan audio files or the Learn Prayer video."_s;
}

void LocationPaneModel::openLink(int row)
{
    // Opens the value of the link row. With no server address, the list is empty.
    openLinkAt(*m_links, row);
}
