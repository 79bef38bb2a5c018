/*
 * Backs the API tab. It shows and copies this clock's identifier, runs the asynchronous reclaim of
 * an earlier identifier, and saves or removes the maps key in the preferences. Until m_settings is
 * set, the identifier accessors return empty text and the identifier actions do nothing. The
 * draft, busy flag and message of a reclaim are shared by canReclaim, startReclaim and runReclaim,
 * and every change to them is announced through reclaimChanged. The maps key status and its
 * messages go out through mapsKeyChanged. In both flows a message with a check mark reads as
 * success, which messageColor turns green.
 */
#include "settings_window/ApiPaneModel.h"

#include "model/Theme.h"
#include "network/GoogleMapsClient.h"
#include "platform/AppEvents.h"
#include "platform/Preferences.h"
#include "settings/Server.h"
#include "settings_window/SettingsStyle.h"
#include "settings_window/SettingsText.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

// These are the messages of the reclaim line. The two with a check mark count as success in
// messageColor and the other two as errors.
const QString copiedMessage = u"Copied ✓"_s;
const QString reclaimedMessage = u"Reclaimed ✓ — address downloaded"_s;
const QString takenWithoutAddressMessage = u"Clock ID set — no saved address on server yet"_s;
const QString reclaimFailedMessage = u"Could not reclaim. Check the ID and internet."_s;

// These are the messages of the maps key line, coloured the same way: the saved and removed
// messages are green, and the two refusals get the error color.
const QString keySavedMessage = u"Key saved ✓"_s;
const QString keyRemovedMessage = u"Key removed ✓"_s;
const QString noKeyTypedMessage = u"Paste a key first."_s;
const QString notAKeyMessage = u"That is not a key: keys have no spaces or line breaks."_s;

// Longer than any key the maps service hands out; a paste this long is
// something else.
constexpr qsizetype longestKey = 256;
// Of a saved key, at most this many characters are ever shown again, and
// only of a key long enough that they give nothing away.
constexpr qsizetype shownKeyEnd = 4;
// A key of 16 characters or more shows its last 4, for example 4 of a 39-character key. A
// 15-character key shows none, as mapsKeyStatus checks.
constexpr qsizetype shortestKeyWithShownEnd = 16;

// Returns the stored key, trimmed. The result is empty when nothing is stored, so a stored key
// made only of blanks counts as no key at all.
QString savedMapsKey()
{
    return Preferences::standard()
        .string(GoogleMapsClient::apiKeyPreference())
        .value_or(QString())
        .trimmed();
}

// Accepts 1 to 256 characters with no blank and no control character. Callers trim first, so only
// inner spaces or line breaks refuse a paste, such as two words pasted together.
bool isKeyText(const QString &key)
{
    if (key.isEmpty() || key.size() > longestKey)
        return false;
    return std::none_of(key.cbegin(), key.cend(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control;
    });
}

// Any message containing the check mark counts as success. All other text, an empty message
// included, gets the error color.
QColor messageColor(const QString &message)
{
    return message.contains(u"✓"_s) ? Theme::green() : SettingsStyle::errorText();
}

// Returns the server's base address in its shown form. cityExample puts it in front of the path,
// and baseUrlText replaces it when it is empty.
QString baseAddress()
{
    return SettingsText::shownAddress(Server::baseURL());
}

// Gives no rows at all when the build has no server address. Otherwise it gives the portal and the
// docs, each with its shown address as the value that openLink opens.
QList<SettingsChoiceList::Choice> developerLinks()
{
    if (Server::baseURL().isEmpty())
        return {};
    return {{u"Create your API key → Developers portal"_s,
             SettingsText::shownAddress(Server::developersURL()),
             {}},
            {u"Full Clock API docs (curl, JavaScript, Python)"_s,
             SettingsText::shownAddress(Server::developersDocsURL()),
             {}}};
}

} // namespace

// The link list is built once here, so the server addresses are read only at construction.
ApiPaneModel::ApiPaneModel(QObject *parent)
    : SettingsPaneModel(parent)
    , m_links(new SettingsChoiceList(developerLinks(), this))
{}

ApiPaneModel::~ApiPaneModel() = default;

// Connects first and then makes sure an identifier exists. The explicit emit makes the view read
// the identifier even when one already existed and nothing changed.
void ApiPaneModel::attach()
{
    connect(m_settings, &AppSettings::clockIdChanged, this, &ApiPaneModel::clockIdChanged);
    m_settings->ensureLocalClockId();
    Q_EMIT clockIdChanged();
}

// Each time the window shows, the identifier is ensured again and the maps key signal is emitted.
// That makes the view re-read mapsKeyStatus and hasSavedMapsKey from the preferences.
void ApiPaneModel::windowShown()
{
    if (m_settings)
        m_settings->ensureLocalClockId();
    Q_EMIT mapsKeyChanged();
}

// ---- Public Clock API

QString ApiPaneModel::publicApiTitle() const
{
    return u"Public Clock API"_s;
}

QString ApiPaneModel::publicApiIntro() const
{
    return u"Partners can build their own adhan clock with the same JSON this app uses. Sorvane "
           u"stays local-first for prayer data."_s;
}

QString ApiPaneModel::baseUrlLabel() const
{
    return u"Base URL"_s;
}

QString ApiPaneModel::baseUrlText() const
{
    const QString base = baseAddress();
    // An empty base address shows a fixed text instead of a blank line.
    return base.isEmpty() ? u"Not configured in this build"_s : base;
}

QString ApiPaneModel::endpointLabel() const
{
    return u"Endpoint"_s;
}

QString ApiPaneModel::endpointText() const
{
    return u"GET /v1/clock"_s;
}

QString ApiPaneModel::clockIdLabel() const
{
    return u"This clock ID"_s;
}

QString ApiPaneModel::clockId() const
{
    return m_settings ? m_settings->clockId() : QString();
}

QString ApiPaneModel::copyLabel() const
{
    return u"Copy clock ID"_s;
}

QString ApiPaneModel::keychainNote() const
{
    return u"Saved in your desktop keyring (or a private file when no keyring runs), so it "
           u"survives removing the app. After reinstalling the system or moving to another "
           u"computer, paste the ID below to reclaim the same address."_s;
}

QString ApiPaneModel::reclaimPrompt() const
{
    return u"Paste clock ID to reclaim"_s;
}

QString ApiPaneModel::reclaimLabel() const
{
    return u"Reclaim"_s;
}

void ApiPaneModel::setReclaimDraft(const QString &draft)
{
    // Setting the same text again emits nothing, so the field echoing its own value back does not
    // loop.
    if (draft == m_reclaimDraft)
        return;
    m_reclaimDraft = draft;
    Q_EMIT reclaimChanged();
}

bool ApiPaneModel::canReclaim() const
{
    // Refused while a reclaim runs, and for drafts shorter than reclaimMinimumLength (12) after
    // trimming spaces and tabs. For example, "  abcdefghijk " trims to 11 characters and is
    // refused.
    return !m_reclaimBusy
           && SettingsText::trimSpacesAndTabs(m_reclaimDraft).size() >= reclaimMinimumLength;
}

QColor ApiPaneModel::reclaimMessageColor() const
{
    return messageColor(m_reclaimMessage);
}

QString ApiPaneModel::clockIdNote() const
{
    return u"Your clock ID keys your saved home address on the server. Partners authenticate "
           u"with an API key on /v1/clock, not with a clock ID."_s;
}

void ApiPaneModel::copyClockId()
{
    if (!m_settings)
        return;
    // Clears the clipboard first, then puts the identifier on it, making one now if none exists.
    // The copied message reuses the reclaim line.
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_settings->ensureLocalClockId());
    setReclaimMessage(copiedMessage);
}

void ApiPaneModel::startReclaim()
{
    // The returned task is not kept; runReclaim guards itself with QPointers.
    if (canReclaim())
        reclaim();
}

QCoro::Task<> ApiPaneModel::reclaim()
{
    // Passes guarded pointers and a copy of the draft. The coroutine can then notice if the pane
    // or the settings are destroyed, and later edits to the draft do not change the identifier
    // being tried.
    return runReclaim(QPointer(this), m_settings, m_reclaimDraft);
}

QCoro::Task<> ApiPaneModel::runReclaim(QPointer<ApiPaneModel> model, QPointer<AppSettings> settings,
                                       QString typed)
{
    // Returns before touching anything when either object is already gone.
    if (!model || !settings)
        co_return;
    // The busy flag is set and the old message cleared before the await. This keeps canReclaim
    // false for the whole run, so a second reclaim cannot start.
    model->m_reclaimBusy = true;
    model->m_reclaimMessage.clear();
    Q_EMIT model->reclaimChanged();

    const bool applied = co_await settings->reclaimClockId(typed);
    // The pane may have been destroyed during the await. The settings pointer is checked
    // separately in the line below.
    if (!model)
        co_return;
    // The identifier counts as taken when it is the one now in use, compared
    // as the settings read it: trimmed of every kind of blank, in lower case.
    const bool taken = settings && settings->clockId().toLower() == typed.trimmed().toLower();
    // There are three outcomes. Applied clears the draft and reports success. Not applied, but
    // with the typed identifier now in use, reports that the identifier is set without a saved
    // address. Anything else reports failure.
    if (applied) {
        model->m_reclaimMessage = reclaimedMessage;
        model->m_reclaimDraft.clear();
    } else {
        model->m_reclaimMessage = taken ? takenWithoutAddressMessage : reclaimFailedMessage;
    }
    model->m_reclaimBusy = false;
    Q_EMIT model->reclaimChanged();
    // Both outcomes that leave the typed identifier in use emit applyRequested; a failure does
    // not.
    if (applied || taken)
        Q_EMIT model->applyRequested();
}

// Always emits, even for the same message, so copying twice still refreshes the line.
void ApiPaneModel::setReclaimMessage(const QString &message)
{
    m_reclaimMessage = message;
    Q_EMIT reclaimChanged();
}

// ---- Example requests

QString ApiPaneModel::examplesTitle() const
{
    return u"Example requests"_s;
}

QString ApiPaneModel::cityExample() const
{
    // Only the city example carries the real base address. The others abbreviate the base address
    // with an ellipsis.
    return u"City:\nGET "_s + baseAddress() + u"/v1/clock?api_key=YOUR_KEY&city=Toronto&lang=en"_s;
}

QString ApiPaneModel::coordinatesExample() const
{
    return u"Coordinates:\nGET …/v1/clock?api_key=YOUR_KEY&lat=43.65&lon=-79.38"_s;
}

QString ApiPaneModel::addressExample() const
{
    return u"Address:\nGET …/v1/clock?api_key=YOUR_KEY&address=1600+Amphitheatre+Parkway"_s;
}

QString ApiPaneModel::headerNote() const
{
    return u"Or send header X-API-Key: YOUR_KEY. Response includes prayers, qibla, weather, "
           u"theme, labels, and more."_s;
}

// ---- Get an API key

QString ApiPaneModel::getKeyTitle() const
{
    return u"Get an API key"_s;
}

QString ApiPaneModel::getKeyNote() const
{
    return u"Create your API key on the Developers portal — sign up with email and password, "
           u"then generate keys. Keys are not shown in this app."_s;
}

QString ApiPaneModel::rateLimitNote() const
{
    return u"Default rate limits: 60 requests/minute and 600/hour per key."_s;
}

void ApiPaneModel::openLink(int row)
{
    // Opens the row's value from m_links. That list has no rows when the build has no server
    // address.
    openLinkAt(*m_links, row);
}

// ---- Google Maps key

QString ApiPaneModel::mapsKeyTitle() const
{
    return u"Google Maps key"_s;
}

QString ApiPaneModel::mapsKeyNote() const
{
    return u"Address search in the Location tab asks Google Maps Platform with your own key. It "
           u"is kept in this computer's settings file, readable only by you, and never shown "
           u"again."_s;
}

QString ApiPaneModel::mapsKeyPrompt() const
{
    return u"Paste your Google Maps Platform key"_s;
}

QString ApiPaneModel::mapsKeyStatus() const
{
    // A non-blank environment variable is reported first, whatever key is saved.
    if (!qEnvironmentVariable(GoogleMapsClient::apiKeyVariable).trimmed().isEmpty())
        return u"The key in the environment variable "_s
               + QString::fromLatin1(GoogleMapsClient::apiKeyVariable)
               + u" is in use; a saved key counts only without it."_s;
    const QString saved = savedMapsKey();
    if (saved.isEmpty())
        return u"No key saved: address search is off. Typed coordinates still work."_s;
    // A key shorter than 16 characters is reported without showing any of its characters.
    if (saved.size() < shortestKeyWithShownEnd)
        return u"A key is saved. Address search is on."_s;
    return u"A key ending in …"_s + saved.right(shownKeyEnd)
           + u" is saved. Address search is on."_s;
}

bool ApiPaneModel::hasSavedMapsKey() const
{
    return !savedMapsKey().isEmpty();
}

QString ApiPaneModel::saveMapsKeyLabel() const
{
    return u"Save key"_s;
}

QString ApiPaneModel::removeMapsKeyLabel() const
{
    return u"Remove key"_s;
}

QColor ApiPaneModel::mapsKeyMessageColor() const
{
    return messageColor(m_mapsKeyMessage);
}

bool ApiPaneModel::saveMapsKey(const QString &typed)
{
    // Trimmed before the check, so surrounding blanks and a trailing newline from a paste are
    // dropped. An empty result asks for a key, any other refusal says the text is not a key, and
    // nothing is written on a refusal.
    const QString key = typed.trimmed();
    if (!isKeyText(key)) {
        setMapsKeyMessage(key.isEmpty() ? noKeyTypedMessage : notAKeyMessage);
        return false;
    }
    // The key is stored trimmed, then the change is posted app-wide, then the message is shown.
    Preferences::standard().setString(GoogleMapsClient::apiKeyPreference(), key);
    // Pictures a wrong key could not fetch are fetched again.
    AppEvents::shared().post(AppEvents::mapsKeyChanged);
    setMapsKeyMessage(keySavedMessage);
    return true;
}

void ApiPaneModel::removeMapsKey()
{
    // Removing posts the same event as saving. It reports success even when no key was saved.
    Preferences::standard().remove(GoogleMapsClient::apiKeyPreference());
    AppEvents::shared().post(AppEvents::mapsKeyChanged);
    setMapsKeyMessage(keyRemovedMessage);
}

// mapsKeyChanged also makes the view re-read the status and hasSavedMapsKey, since they share the
// signal.
void ApiPaneModel::setMapsKeyMessage(const QString &message)
{
    m_mapsKeyMessage = message;
    Q_EMIT mapsKeyChanged();
}
