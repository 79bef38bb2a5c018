/*
 * Exercises the API pane model against a fake HTTP server. It covers reclaiming a clock
 * identifier: trimming and lower-casing, one reclaim at a time, completion after the model is
 * destroyed, and the failure and no-address outcomes. It also covers copying and generating the
 * identifier, the documentation texts and developer links, and saving, refusing and removing the
 * maps key. The server, URL opener, settings and preferences come from PaneTest. `applied` counts
 * the pane's applyRequested emissions from construction onward. shownTexts() reads every QString
 * property through the meta-object, so a test can scan everything the view might display.
 */
#include "PaneFixture.h"

#include "model/Theme.h"
#include "network/GoogleMapsClient.h"
#include "platform/AppEvents.h"
#include "settings_window/ApiPaneModel.h"
#include "settings_window/SettingsStyle.h"
#include "support/Fixtures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QSignalSpy>

#include <optional>

using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;

namespace {

// Endpoint a reclaim queries, passing the identifier as the clock_id query item.
const QString addressPath = u"/v1/clock_address"_s;
// Expected to become the manual city once the fixture record is applied.
const QString savedAddress = u"12 King Street, Leeds LS1 2HL, UK"_s;
// Its last four characters are the only part the status may show; its first twelve must appear in
// no pane text.
const QString mapsKey = u"AIzaSyD-Example0123456789abcdefWXYZ"_s;

class ApiPaneTest : public PaneTest
{
protected:
    ApiPaneTest() { api.setSettings(settings.get()); }

    // The four manual-location settings, compared as one value so a test can prove a reclaim
    // changed all of them or none.
    struct Location {
        bool use;
        QString city;
        double lat;
        double lon;
        friend bool operator==(const Location &, const Location &) = default;
    };
    Location location() const
    {
        return {settings->useManualLocation(), settings->manualCity(), settings->manualLat(),
                settings->manualLon()};
    }

    // The server's saved address, kept under the given identifier.
    static Answer savedAddressUnder(const QString &clockId)
    {
        // Loads the fixture record and overwrites its clock_id, so the answer carries whichever
        // identifier the test reclaims.
        const QJsonObject record = Fixtures::with(
            Fixtures::readObject(u"network/clock_address.json"_s), u"clock_id"_s, clockId);
        return Answer::json(QJsonDocument(record).toJson());
    }

    // Every text the pane offers its view.
    QStringList shownTexts() const
    {
        QStringList texts;
        // propertyCount() includes inherited properties, so the scan covers the whole object, not
        // just the pane's own declarations.
        const QMetaObject *meta = api.metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QVariant value = meta->property(i).read(&api);
            // Colours, flags and other non-string properties are skipped; only text can leak words
            // or keys.
            if (value.typeId() == QMetaType::QString)
                texts.append(value.toString());
        }
        return texts;
    }

    ApiPaneModel api;
    QSignalSpy applied{&api, &SettingsPaneModel::applyRequested};
};

} // namespace

// ---- The clock identifier ---------------------------------------------------------------

TEST_F(ApiPaneTest, ReclaimingAnIdentifierTakesItInLowerCaseAndAppliesTheServersAddress)
{
    // whenReleased() holds the answer until release(), so the busy state can be checked
    // mid-request.
    server.onGet(addressPath, savedAddressUnder(u"clk-abcdef12"_s).whenReleased());
    const Location before = location();
    // Padded and upper case; the stored identifier is expected to be "clk-abcdef12".
    api.setReclaimDraft(u" CLK-ABCDEF12 "_s);
    ASSERT_TRUE(api.canReclaim());
    api.startReclaim();
    EXPECT_TRUE(api.reclaimBusy());
    EXPECT_FALSE(api.canReclaim()) << "one reclaim at a time";
    // A second start while busy must send nothing; the single request counted below confirms it.
    api.startReclaim();
    ASSERT_TRUE(eventually([&] { return server.waitingForRelease() == 1; }));
    // Nothing is written until the answer arrives.
    EXPECT_EQ(location(), before);
    server.release();
    ASSERT_TRUE(eventually([&] { return !api.reclaimBusy(); }));

    EXPECT_EQ(server.count(addressPath), 1);
    EXPECT_EQ(server.received()[0].query.queryItemValue(u"clock_id"_s), u"clk-abcdef12"_s);
    EXPECT_EQ(settings->clockId(), u"clk-abcdef12"_s);
    EXPECT_EQ(prefs().string(key(u"clockId"_s)), u"clk-abcdef12"_s);
    EXPECT_EQ(api.clockId(), u"clk-abcdef12"_s) << "the row shows the reclaimed identifier";
    // use is true and the coordinates come from the fixture record.
    EXPECT_EQ(location(), (Location{true, savedAddress, 53.7979438, -1.5493371}));
    EXPECT_EQ(api.reclaimMessage(), u"Reclaimed ✓ — address downloaded"_s);
    EXPECT_EQ(api.reclaimMessageColor(), Theme::green());
    // The draft is cleared only on success; the failure tests expect it kept as typed.
    EXPECT_TRUE(api.reclaimDraft().isEmpty());
    EXPECT_EQ(applied.count(), 1);
}

TEST_F(ApiPaneTest, AReclaimStillRunningWhenTheWindowClosesCompletes)
{
    server.onGet(addressPath, savedAddressUnder(u"clk-abcdef12"_s).whenReleased());
    // Held in a unique_ptr so the model can be destroyed while its request is held open.
    auto closing = std::make_unique<ApiPaneModel>();
    closing->setSettings(settings.get());
    closing->setReclaimDraft(u"clk-abcdef12"_s);
    closing->startReclaim();
    ASSERT_TRUE(eventually([&] { return server.waitingForRelease() == 1; }));
    // Destroyed before the answer is released, yet the settings are still written afterwards.
    closing.reset();
    server.release();
    ASSERT_TRUE(eventually([&] { return settings->manualCity() == savedAddress; }));
    EXPECT_EQ(settings->clockId(), u"clk-abcdef12"_s);
}

TEST_F(ApiPaneTest, SomethingThatIsNoIdentifierChangesNothingAndSaysSo)
{
    settings->setManualCity(u"Leeds"_s);
    const Location before = location();
    // Twelve characters, so the button is enabled, but the "abc-" prefix is not an identifier. The
    // reclaim fails without sending any request.
    api.setReclaimDraft(u"abc-abcdef12"_s);
    ASSERT_TRUE(api.canReclaim()) << "long enough to try";
    run(api.reclaim());
    EXPECT_EQ(api.reclaimMessage(), u"Could not reclaim. Check the ID and internet."_s);
    EXPECT_EQ(api.reclaimMessageColor(), SettingsStyle::errorText());
    EXPECT_EQ(settings->clockId(), ownClockId);
    EXPECT_EQ(location(), before);
    EXPECT_EQ(api.reclaimDraft(), u"abc-abcdef12"_s) << "left for the user to mend";
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_EQ(applied.count(), 0);
}

TEST_F(ApiPaneTest, AnIdentifierWithoutASavedAddressIsTakenAndTheClockReloads)
{
    // Two ways of getting no address back: an explicit not-found body, or a 503 error page. Both
    // still adopt the identifier.
    const struct {
        const char *name;
        QString typed;
        Answer answer;
    } cases[] = {
        {"the server has no address", u"CLK-FEEDBEEF\n"_s, Answer::json(R"({"found": false})")},
        {"the server fails", u"\tclk-0a1b2c3d "_s,
         Answer::html(Fixtures::read(u"network/error_page.html"_s), 503)},
    };
    settings->setManualCity(u"Leeds"_s);
    const Location before = location();
    for (const auto &c : cases) {
        server.onGet(addressPath, c.answer);
        applied.clear();
        api.setReclaimDraft(c.typed);
        run(api.reclaim());
        // For example, "CLK-FEEDBEEF\n" is stored as "clk-feedbeef" and "\tclk-0a1b2c3d " as
        // "clk-0a1b2c3d".
        EXPECT_EQ(settings->clockId(), c.typed.trimmed().toLower()) << c.name;
        EXPECT_EQ(api.reclaimMessage(), u"Clock ID set — no saved address on server yet"_s)
            << c.name;
        EXPECT_EQ(api.reclaimMessageColor(), SettingsStyle::errorText()) << "no tick, no green";
        EXPECT_EQ(api.reclaimDraft(), c.typed) << c.name;
        EXPECT_EQ(location(), before) << c.name;
        // The identifier changed, so one apply request follows even without an address.
        EXPECT_EQ(applied.count(), 1) << c.name;
    }
}

TEST_F(ApiPaneTest, ReclaimWaitsForTwelveCharactersAfterSpacesAndTabs)
{
    // The threshold is twelve characters after trimming. "clk-abcdef1" has eleven and stays
    // disabled however it is padded; "clk-abcdef12" has twelve.
    const std::pair<QString, bool> cases[] = {
        {u""_s, false},
        {u"clk-abcdef1"_s, false},
        {u"  clk-abcdef1\t "_s, false},
        {u"clk-abcdef12"_s, true},
        {u" clk-abcdef12 "_s, true},
    };
    for (const auto &[draft, enabled] : cases) {
        api.setReclaimDraft(draft);
        EXPECT_EQ(api.canReclaim(), enabled) << draft.toStdString();
    }
    // Starting from an eleven-character draft must send nothing, even after pending events settle.
    api.setReclaimDraft(u"clk-abcdef1"_s);
    api.startReclaim();
    settle();
    EXPECT_TRUE(server.received().isEmpty()) << "a disabled button starts nothing";
}

TEST_F(ApiPaneTest, CopyPutsTheIdentifierOnTheClipboardAndSaysSoInGreen)
{
    // Preset so the check proves the copy overwrote the clipboard.
    QGuiApplication::clipboard()->setText(u"something else"_s);
    api.copyClockId();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ownClockId);
    EXPECT_EQ(api.reclaimMessage(), u"Copied ✓"_s);
    EXPECT_EQ(api.reclaimMessageColor(), Theme::green());
}

TEST_F(ApiPaneTest, AClockWithoutAnIdentifierGetsOneWhenThePaneShowsIt)
{
    // An empty identifier is replaced with a valid one, which is stored in settings and
    // preferences, as soon as the pane gets its settings.
    settings->setClockId(QString());
    ApiPaneModel fresh;
    fresh.setSettings(settings.get());
    EXPECT_TRUE(AppSettings::isValidClockId(fresh.clockId()));
    EXPECT_EQ(fresh.clockId(), settings->clockId());
    EXPECT_EQ(prefs().string(key(u"clockId"_s)), fresh.clockId());
}

// ---- The documentation of the public interface ------------------------------------------

TEST_F(ApiPaneTest, TheExamplesShowTheRealBaseOnlyInTheFirstAndTheLinksOpenTheDeveloperPages)
{
    // Only the city example shows the real base; the other examples abbreviate it with "…".
    const QString base = server.baseUrl().toString();
    EXPECT_EQ(api.baseUrlText(), base);
    EXPECT_EQ(api.endpointText(), u"GET /v1/clock"_s);
    EXPECT_EQ(api.cityExample(),
              u"City:\nGET "_s + base + u"/v1/clock?api_key=YOUR_KEY&city=Toronto&lang=en"_s);
    EXPECT_EQ(api.coordinatesExample(),
              u"Coordinates:\nGET …/v1/clock?api_key=YOUR_KEY&lat=43.65&lon=-79.38"_s);
    EXPECT_EQ(api.addressExample(),
              u"Address:\nGET …/v1/clock?api_key=YOUR_KEY&address=1600+Amphitheatre+Parkway"_s);
    // No string property may contain any of the three platform words.
    for (const QString &text : shownTexts()) {
        for (const QString &word : {u"Mac"_s, u"iCloud"_s, u"Apple"_s})
            EXPECT_FALSE(text.contains(word)) << text.toStdString();
    }

    ASSERT_EQ(api.links()->count(), 2);
    api.openLink(0);
    api.openLink(1);
    // Index 2 is past the two links and must open nothing, so the opener records exactly two.
    api.openLink(2);
    ASSERT_EQ(opener.opened().size(), 2);
    EXPECT_EQ(opener.opened()[0].path(), u"/developers"_s);
    EXPECT_EQ(opener.opened()[1].path(), u"/developers/docs"_s);
}

// ---- The maps key ---------------------------------------------------------------------

TEST_F(ApiPaneTest, ASavedMapsKeyIsUsedByTheSearchAndNeverShownAgain)
{
    // Unsets the variable for this test so the saved key decides. Without this, the environment
    // key takes precedence, as the environment test shows.
    ScopedEnv noEnvironmentKey("SORVANE_GOOGLE_MAPS_KEY", std::nullopt);
    EXPECT_FALSE(api.hasSavedMapsKey());
    EXPECT_EQ(api.mapsKeyStatus(),
              u"No key saved: address search is off. Typed coordinates still work."_s);

    // Surrounding spaces and the newline are trimmed before storing.
    EXPECT_TRUE(api.saveMapsKey(u"  "_s + mapsKey + u" \n"_s));
    EXPECT_EQ(prefs().string(GoogleMapsClient::apiKeyPreference()), mapsKey);
    EXPECT_EQ(GoogleMapsClient::apiKey(), mapsKey) << "the maps client reads it at once";
    EXPECT_TRUE(api.hasSavedMapsKey());
    EXPECT_EQ(api.mapsKeyStatus(), u"A key ending in …WXYZ is saved. Address search is on."_s);
    EXPECT_EQ(api.mapsKeyMessage(), u"Key saved ✓"_s);
    for (const QString &text : shownTexts())
        EXPECT_FALSE(text.contains(mapsKey.left(12))) << text.toStdString();

    server.onGet(u"/maps/api/place/autocomplete/json"_s,
                 Answer::json(Fixtures::read(u"network/maps/autocomplete.json"_s)));
    // The search sends the saved key as the "key" query item.
    const auto suggestions = run(GoogleMapsClient::autocomplete(u"King"_s, {}, {}));
    EXPECT_EQ(suggestions.size(), 2);
    EXPECT_EQ(server.received().last().query.queryItemValue(u"key"_s), mapsKey);

    api.removeMapsKey();
    EXPECT_FALSE(api.hasSavedMapsKey());
    EXPECT_FALSE(prefs().contains(GoogleMapsClient::apiKeyPreference()));
    // After removal the client reports no key at all.
    EXPECT_FALSE(GoogleMapsClient::apiKey());
}

TEST_F(ApiPaneTest, SavingOrRemovingTheKeyTellsTheAppAndARefusedOneDoesNot)
{
    ScopedEnv noEnvironmentKey("SORVANE_GOOGLE_MAPS_KEY", std::nullopt);
    QStringList heard;
    // The connection is kept so it can be dropped before the lambda's captured list goes out of
    // scope.
    const QMetaObject::Connection listening
        = QObject::connect(&AppEvents::shared(), &AppEvents::posted,
                           [&heard](const QString &name) { heard.append(name); });
    // A refused key changes nothing, so nothing is posted.
    EXPECT_FALSE(api.saveMapsKey(u"AIza Sy"_s));
    EXPECT_TRUE(heard.isEmpty()) << "nothing changed";
    ASSERT_TRUE(api.saveMapsKey(mapsKey));
    EXPECT_EQ(heard, QStringList{AppEvents::mapsKeyChanged}) << "the Qibla pictures load again";
    api.removeMapsKey();
    EXPECT_EQ(heard, QStringList({AppEvents::mapsKeyChanged, AppEvents::mapsKeyChanged}));
    QObject::disconnect(listening);
}

TEST_F(ApiPaneTest, TextThatCannotBeAKeyIsRefusedAndAnEarlierKeyStays)
{
    ScopedEnv noEnvironmentKey("SORVANE_GOOGLE_MAPS_KEY", std::nullopt);
    ASSERT_TRUE(api.saveMapsKey(mapsKey));
    // Whitespace only asks for a key. An inner space or line break is refused with the not-a-key
    // message. So is a 300-character string, with that same message.
    const std::pair<QString, QString> cases[] = {
        {u" \n"_s, u"Paste a key first."_s},
        {u"AIza Sy"_s, u"That is not a key: keys have no spaces or line breaks."_s},
        {u"AIza\nSy"_s, u"That is not a key: keys have no spaces or line breaks."_s},
        {QString(300, u'k'), u"That is not a key: keys have no spaces or line breaks."_s},
    };
    for (const auto &[typed, message] : cases) {
        EXPECT_FALSE(api.saveMapsKey(typed));
        EXPECT_EQ(api.mapsKeyMessage(), message);
        EXPECT_EQ(api.mapsKeyMessageColor(), SettingsStyle::errorText());
        // Each refusal leaves the earlier key stored.
        EXPECT_EQ(prefs().string(GoogleMapsClient::apiKeyPreference()), mapsKey);
    }
    // Nine characters is accepted, but the status shows none of it.
    ASSERT_TRUE(api.saveMapsKey(u"short-key"_s));
    EXPECT_EQ(api.mapsKeyStatus(), u"A key is saved. Address search is on."_s)
        << "too short to show any of it";
}

TEST_F(ApiPaneTest, AKeyFromTheEnvironmentIsSaidToBeInUse)
{
    // With the fixture's environment key present, the status names the variable, and the
    // environment key's value never appears in any text.
    ASSERT_TRUE(api.saveMapsKey(mapsKey));
    EXPECT_EQ(api.mapsKeyStatus(),
              u"The key in the environment variable SORVANE_GOOGLE_MAPS_KEY is in use; a saved "
              u"key counts only without it."_s);
    for (const QString &text : shownTexts())
        EXPECT_FALSE(text.contains(u"test-maps-key"_s));
}

TEST_F(ApiPaneTest, ABuildWithoutAServerSaysSoAndOffersNoDeveloperLinks)
{
    // Without an endpoint server the base text says so and no developer links are offered.
    ScopedEnv noServer("SORVANE_ENDPOINT_SERVER", std::nullopt);
    ApiPaneModel local;
    local.setSettings(settings.get());
    EXPECT_EQ(local.baseUrlText(), u"Not configured in this build"_s);
    EXPECT_EQ(local.links()->count(), 0);
    EXPECT_EQ(local.clockId(), ownClockId) << "the identifier is this clock's all the same";
}
