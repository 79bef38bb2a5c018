/*
 * Drives the settings window's QML through real clicks and keystrokes, on top of the PaneTest
 * fixture's private home, fake server and virtual clock, and checks what each pane shows and
 * stores while saving a picture of each state. SettingsViewTest::open loads the window with the
 * fixture's AppSettings as an initial property, shows it and spies on its apply signal. The
 * helpers then find items by objectName, decide whether they show through every ancestor, click
 * their centres, scroll a pane's form and type text. Each helper ends with settle, so the event
 * loop has handled the input before the test reads any state. A test must call open before any
 * helper that touches window, since window starts null.
 */
#include "PaneFixture.h"

#include "adhan/AdhanAudioCache.h"
#include "adhan/AdhanPlayer.h"
#include "adhan/MacPrayerAlarmService.h"
#include "platform/AtomicFile.h"
#include "platform/SaveNotice.h"
#include "settings_window/AdhanPaneModel.h"
#include "settings_window/ApiPaneModel.h"
#include "settings_window/LocationPaneModel.h"
#include "settings_window/SettingsPane.h"
#include "settings_window/SettingsStyle.h"
#include "settings_window/SettingsWindowModel.h"
#include "support/FakeDesktopNotifications.h"
#include "support/FakeSound.h"
#include "support/FileModes.h"
#include "support/Fixtures.h"
#include "support/FullDisk.h"
#include "support/IgnoredLeaks.h"
#include "support/LoginItems.h"
#include "support/OffscreenRender.h"
#include "support/ToneRecording.h"
#include "ui/SaveNoticeModel.h"

#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <optional>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;

namespace {

// The settings window as the clock opens it, in an engine of its own.
class SettingsViewTest : public PaneTest
{
protected:
    // Registered for every test on top of the fixture's routes, so typing an address can list
    // suggestions; tests that need place details, time zones or posted addresses add those routes
    // themselves.
    SettingsViewTest()
    {
        server.onGet(u"/maps/api/place/autocomplete/json"_s,
                     Answer::json(Fixtures::read(u"network/maps/autocomplete.json"_s)));
    }

    // Returns false instead of asserting when a step fails, so callers wrap it in ASSERT_TRUE and
    // the test stops there, possibly with window still null. The default methods list holds one
    // entry; a test that needs every method passes the full list through extra.
    bool open(SettingsPane pane, const QVariantMap &extra = {})
    {
        // The bias point 43.65,-79.38 comes back later as the location parameter of the
        // autocomplete request, which the suggestions test checks.
        QVariantMap properties{
            {u"settings"_s, QVariant::fromValue<QObject *>(settings.get())},
            {u"initialPane"_s, int(pane)},
            {u"biasLat"_s, 43.65},
            {u"biasLon"_s, -79.38},
            {u"methods"_s,
             QVariantList{QVariantList{u"ISNA"_s, u"Islamic Society of N. America"_s}}},
        };
        // QVariantMap::insert with a map replaces keys of the same name, so extra overrides these
        // defaults, as the General pane test does with methods.
        properties.insert(extra);
        // Built hidden and shown afterwards, as the clock opens it, so the
        // reload asked for on showing is seen.
        engine.setInitialProperties(properties);
        engine.load(QUrl(u"qrc:/Sorvane/SettingsView.qml"_s));
        // A QML error leaves rootObjects empty, so this is where a broken SettingsView.qml shows
        // up as a failed open.
        if (engine.rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        if (!window)
            return false;
        // The spy must exist before show: opening on the Location pane emits apply on showing, and
        // tests expect a count of 1 there and 0 after opening on General or Api.
        applied = std::make_unique<QSignalSpy>(window, SIGNAL(apply()));
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
        // The pointer rests in a corner away from every control.
        QTest::mouseMove(window, QPoint(1, window->height() - 1));
        settle();
        return true;
    }

    // Searches only the visual tree under contentItem, whereas object<T> uses findChild over the
    // QObject tree and so also reaches non-visual objects such as models and dialogs.
    QQuickItem *item(const QString &name) const { return find(window->contentItem(), name); }
    template<typename T>
    T *object(const QString &name) const
    {
        return window->findChild<T *>(name);
    }

    // Depth-first and pre-order, so the first match in that order wins and an item is tested
    // before its children; a null root gives null, so callers may pass an item that is not there.
    static QQuickItem *findWhere(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches)
    {
        if (!root)
            return nullptr;
        if (matches(root))
            return root;
        const QList<QQuickItem *> children = root->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = findWhere(child, matches))
                return found;
        }
        return nullptr;
    }

    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        return findWhere(root,
                         [&](QQuickItem *candidate) { return candidate->objectName() == name; });
    }

    // Clicks an item the caller already holds, unlike click, which looks the item up by name and
    // refuses hidden ones; used for file-dialog rows and buttons found by other properties.
    void clickOn(QQuickItem *target) const
    {
        const QPointF centre
            = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
    }

    // Whether the named switch's knob has come to rest at its end.
    bool switchAtRest(const QString &name) const
    {
        // Reads the Switch's indicator, whose first child is taken as the knob; a missing control,
        // indicator or knob counts as not at rest.
        QQuickItem *control = item(name);
        auto *track = control ? control->property("indicator").value<QQuickItem *>() : nullptr;
        if (!track || track->childItems().isEmpty())
            return false;
        const QQuickItem *knob = track->childItems().constFirst();
        const bool on = control->property("checked").toBool();
        // The knob rests 2 pixels from the track's left end when off, and 2 pixels from its right
        // end when on: with a 40-pixel track and an 18-pixel knob, it rests at x 20 when checked.
        // Any other x means the slide is still animating.
        return knob->x() == (on ? track->width() - knob->width() - 2 : 2);
    }

    // Whether the item and all its ancestors show.
    bool showing(const QString &name) const
    {
        QQuickItem *found = item(name);
        if (!found)
            return false;
        // An item whose own visible is true still counts as hidden when any ancestor is invisible
        // or fully transparent, so a pane that has faded out or a section folded away fails here.
        for (QQuickItem *it = found; it; it = it->parentItem()) {
            if (!it->isVisible() || it->opacity() == 0)
                return false;
        }
        return true;
    }

    bool click(const QString &name) const
    {
        QQuickItem *target = item(name);
        // Refusing hidden items keeps a test from clicking through to something the user could not
        // reach; callers assert the result.
        if (!target || !showing(name))
            return false;
        const QPointF centre
            = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
        return true;
    }

    // Scrolls the shown pane's form so the named item sits at its top.
    void scrollTo(const QString &pane, const QString &name) const
    {
        QQuickItem *form = item(pane);
        QQuickItem *target = item(name);
        ASSERT_TRUE(form && target);
        // Measured against the form's contentItem, so y is the target's place in the whole
        // content, unaffected by how far the form is scrolled now.
        const qreal y
            = target->mapToItem(form->property("contentItem").value<QQuickItem *>(), QPointF(0, 0))
                  .y();
        // The furthest the form can scroll; for content shorter than the form this is negative,
        // hence the max with zero below.
        const qreal most = form->property("contentHeight").toReal() - form->height();
        // Leaves an 8-pixel margin above the target, within the scroll range: with the target at
        // 500, contentHeight 900 and height 600, the range ends at 300 and 492 clamps to 300.
        form->setProperty("contentY", std::clamp(y - 8, 0.0, std::max(0.0, most)));
        settle();
    }

    // Types the text into whatever has the keyboard focus, key by key.
    void typeText(const QString &text) const
    {
        // Each character is sent as one key click through its Latin-1 code, which covers the
        // addresses, coordinates, names and keys the tests type.
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
        settle();
    }

    QImage save(const QString &file) const
    {
        // Returns the picture as well as saving it, so a test can hold a grab and write it out
        // later.
        const QImage picture = OffscreenRender::grab(window);
        OffscreenRender::save(picture, file);
        return picture;
    }

    // What the adhan pane acts on: notifications, the player, the login entry.
    TestNotificationCenter rig;
    FakeSpeaker speaker;
    FakeAudioFilePlayers recordings;
    // The login entry is placed under the private home, so registering it in the Account pane test
    // stays inside the test's home.
    CountingLoginItem loginEntry{home.path() + u"/bin/sorvane"_s};

    // Declared after the fixture's members, so the engine and its window are destroyed before the
    // base PaneTest and its AppSettings, which the window holds a pointer to.
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    // Made in open, since the window it watches does not exist until the engine has loaded it;
    // each open replaces the spy.
    std::unique_ptr<QSignalSpy> applied;
};

} // namespace

TEST_F(SettingsViewTest, TheWindowKeepsItsSizeAndOpeningOnLocationReloadsAtOnce)
{
    // A saved manual address makes the Location pane show the saved-address part rather than the
    // device's location.
    settings->setUseManualLocation(true);
    settings->setManualCity(u"12 King Street, Leeds LS1 2HL, UK"_s);
    ASSERT_TRUE(open(SettingsPane::Location));
    EXPECT_EQ(window->width(), int(SettingsStyle::windowWidth));
    EXPECT_EQ(window->height(), int(SettingsStyle::windowHeight));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->title(), u"Settings"_s);
    // One apply, from showing the window on the Location pane, before any user action.
    EXPECT_EQ(applied->count(), 1);

    ASSERT_TRUE(showing(u"locationPane"_s));
    // Only the initial pane shows; the Api pane's form exists but is hidden.
    EXPECT_FALSE(showing(u"apiPane"_s));
    EXPECT_TRUE(showing(u"savedAddress"_s));
    EXPECT_FALSE(showing(u"deviceLocation"_s));
    auto *field = item(u"addressField"_s);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("text"), u"12 King Street, Leeds LS1 2HL, UK"_s)
        << "the saved address fills the field";
    save(u"settings-location.png"_s);
}

TEST_F(SettingsViewTest, TypingInTheAddressFieldListsSuggestionsAndAClickChoosesOne)
{
    server.onGet(u"/maps/api/place/details/json"_s,
                 Answer::json(Fixtures::read(u"network/maps/place_details.json"_s)));
    server.onGet(u"/maps/api/timezone/json"_s,
                 Answer::json(Fixtures::read(u"network/maps/timezone.json"_s)));
    // Choosing a suggestion posts the chosen address to the fake server, which answers success.
    server.onPost(u"/v1/clock_address"_s, Answer::json(R"({"ok": true})"));
    settings->setUseManualLocation(true);
    ASSERT_TRUE(open(SettingsPane::Location));
    ASSERT_TRUE(click(u"addressField"_s));
    typeText(u"King"_s);
    // Moves the virtual clock past any wait the field puts before asking, then waits on real time
    // for the fake server's answer to reach the list.
    clock.advance(350ms);
    ASSERT_TRUE(eventually([&] { return showing(u"suggestion1"_s); }));
    // One request for the four keystrokes typed, and its input is the whole word.
    ASSERT_EQ(server.count(u"/maps/api/place/autocomplete/json"_s), 1);
    EXPECT_EQ(server.received()[0].query.queryItemValue(u"input"_s), u"King"_s);
    // FullyDecoded turns the encoded comma back into a plain comma before comparing.
    EXPECT_EQ(server.received()[0].query.queryItemValue(u"location"_s, QUrl::FullyDecoded),
              u"43.65,-79.38"_s)
        << "the opener's bias point";
    save(u"settings-location-suggestions.png"_s);

    ASSERT_TRUE(click(u"suggestion0Button"_s));
    // The second apply is the choice; the first came from showing the Location pane.
    ASSERT_TRUE(eventually([&] { return applied->count() == 2; }));
    // The stored address is the one the place details answer gives, not the text typed into the
    // field.
    EXPECT_EQ(settings->manualCity(), u"12 King St, Leeds LS1 2HL, UK"_s);
    ASSERT_TRUE(eventually([&] { return showing(u"lookupMessage"_s); }));
    EXPECT_FALSE(showing(u"suggestion0"_s));
    EXPECT_EQ(item(u"addressField"_s)->property("text"), u"12 King St, Leeds LS1 2HL, UK"_s);
    save(u"settings-location-applied.png"_s);
}

TEST_F(SettingsViewTest, TypedCoordinatesOfferThemselvesAndNumbersOffTheMapSayWhy)
{
    // With the key gone, address search is off, so coordinates must work without any request to
    // the maps service.
    ScopedEnv noKey("SORVANE_GOOGLE_MAPS_KEY", std::nullopt);
    settings->setUseManualLocation(true);
    ASSERT_TRUE(open(SettingsPane::Location));
    ASSERT_TRUE(click(u"addressField"_s));
    // A latitude of 91 lies past the pole's 90, so the field explains why instead of offering the
    // point.
    typeText(u"91, 0"_s);
    EXPECT_TRUE(showing(u"queryMessage"_s));
    EXPECT_FALSE(showing(u"suggestion0"_s));
    save(u"settings-location-off-the-map.png"_s);

    // Selecting all first makes the next typing replace the off-the-map text rather than add to
    // it.
    QTest::keySequence(window, QKeySequence::SelectAll);
    typeText(u"21.4225, 39.8262"_s);
    EXPECT_FALSE(showing(u"queryMessage"_s));
    ASSERT_TRUE(showing(u"suggestion0"_s));
    save(u"settings-location-coordinates.png"_s);
    // Neither typed coordinates nor a bad number reach the network.
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(SettingsViewTest, TheLowerLocationSectionsRenderForEachWeatherMode)
{
    // The list weather mode, without a manual address, shows the device-location section and hides
    // the address field.
    settings->setWeatherSourceMode(u"list"_s);
    ASSERT_TRUE(open(SettingsPane::Location));
    EXPECT_TRUE(showing(u"deviceLocation"_s));
    EXPECT_FALSE(showing(u"addressField"_s));
    save(u"settings-location-device.png"_s);

    scrollTo(u"locationPane"_s, u"refreshSection"_s);
    // The custom URL field shows only in the custom weather mode.
    EXPECT_FALSE(showing(u"customURL"_s));
    save(u"settings-location-refresh.png"_s);

    scrollTo(u"locationPane"_s, u"weatherSection"_s);
    ASSERT_TRUE(showing(u"provider"_s));
    ASSERT_TRUE(click(u"providerControl"_s));
    save(u"settings-location-provider-list.png"_s);
    // Escape goes to the open provider list first, so the window must stay.
    QTest::keyClick(window, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(window->isVisible()) << "Escape closed the list, not the window";

    scrollTo(u"locationPane"_s, u"weatherSection"_s);
    // The third segment of the weather-mode control picks the custom mode and swaps the provider
    // list for the URL field.
    ASSERT_TRUE(click(u"weatherModeSegment2"_s));
    EXPECT_EQ(settings->weatherSourceMode(), u"custom"_s);
    EXPECT_TRUE(showing(u"customURL"_s));
    EXPECT_FALSE(showing(u"provider"_s));
    save(u"settings-location-weather.png"_s);

    scrollTo(u"locationPane"_s, u"aboutSection"_s);
    save(u"settings-location-about.png"_s);
    // The first about link goes to the URL opener, not a real browser; only its path is checked.
    ASSERT_TRUE(click(u"aboutLink0Link"_s));
    ASSERT_EQ(opener.opened().size(), 1);
    EXPECT_EQ(opener.opened()[0].path(), u"/terms"_s);
}

TEST_F(SettingsViewTest, TheTabsSwitchPanesAndDoneReloadsAndCloses)
{
    ASSERT_TRUE(open(SettingsPane::General));
    // Opening on General asks for no apply; only the Location pane does when it shows.
    EXPECT_EQ(applied->count(), 0);
    EXPECT_TRUE(showing(u"generalPane"_s));
    save(u"settings-general.png"_s);

    // Tabs follow the panes' order, so tab3 is Location, which applies on showing, and tab4 is
    // Api, which does not.
    ASSERT_TRUE(click(u"tab3"_s));
    EXPECT_TRUE(showing(u"locationPane"_s));
    EXPECT_EQ(applied->count(), 1);
    ASSERT_TRUE(click(u"tab4"_s));
    EXPECT_TRUE(showing(u"apiPane"_s));
    EXPECT_EQ(applied->count(), 1);

    // Done applies once more and hides the window.
    ASSERT_TRUE(click(u"doneButton"_s));
    EXPECT_EQ(applied->count(), 2);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SettingsViewTest, TheApiPaneShowsTheIdentifierAndTakesTheMapsKeyMasked)
{
    // Without the environment key, the key typed into the field is the one in force.
    ScopedEnv noEnvironmentKey("SORVANE_GOOGLE_MAPS_KEY", std::nullopt);
    ASSERT_TRUE(open(SettingsPane::Api));
    EXPECT_EQ(applied->count(), 0);
    // Copying the identifier shows the note about reclaiming it; the shown identifier is the
    // fixture's clock identifier.
    ASSERT_TRUE(click(u"copyButton"_s));
    EXPECT_TRUE(showing(u"reclaimMessage"_s));
    EXPECT_EQ(item(u"clockIdValue"_s)->property("text"), ownClockId);
    save(u"settings-api.png"_s);

    scrollTo(u"apiPane"_s, u"examplesSection"_s);
    save(u"settings-api-examples.png"_s);

    scrollTo(u"apiPane"_s, u"mapsKeySection"_s);
    QQuickItem *keyField = item(u"mapsKeyField"_s);
    ASSERT_NE(keyField, nullptr);
    // The value 2 is TextInput.Password, so the typed key is masked.
    EXPECT_EQ(keyField->property("echoMode").toInt(), 2) << "TextInput.Password";
    ASSERT_TRUE(click(u"mapsKeyField"_s));
    typeText(u"AIzaSyD-Example0123456789abcdefWXYZ"_s);
    save(u"settings-api-maps-key-typed.png"_s);
    ASSERT_TRUE(click(u"mapsKeyAction"_s));
    // The maps key is stored under a key of its own, not one scoped to the device like the other
    // settings.
    EXPECT_EQ(prefs().string(u"config.googleMapsApiKey"_s),
              u"AIzaSyD-Example0123456789abcdefWXYZ"_s);
    // After saving, the field clears, and the remove button appears because a saved key now
    // exists.
    EXPECT_TRUE(keyField->property("text").toString().isEmpty()) << "the field forgets it";
    EXPECT_TRUE(showing(u"removeMapsKey"_s));
    scrollTo(u"apiPane"_s, u"mapsKeySection"_s);
    save(u"settings-api-maps-key.png"_s);
}

// The maps key section says where the key in force comes from: the
// environment (whatever is saved), the saved key, or none.
TEST_F(SettingsViewTest, TheApiPaneSaysWhereTheMapsKeyComesFrom)
{
    // Each case sets the environment variable, where nullopt unsets it, and saves a key or removes
    // it, then checks the status line; spaces around an environment key still count as a key,
    // while spaces alone count as none.
    const struct {
        const char *name;
        std::optional<QByteArray> environment;
        QString saved;
        QString status;
    } cases[] = {
        {"environment", QByteArray("AIzaSyD-FromTheEnvironment0123"), {},
         u"The key in the environment variable SORVANE_GOOGLE_MAPS_KEY is in use; a saved key "
         u"counts only without it."_s},
        {"environment-and-saved", QByteArray(" AIzaSyD-FromTheEnvironment0123 "),
         u"AIzaSyD-Example0123456789abcdefWXYZ"_s,
         u"The key in the environment variable SORVANE_GOOGLE_MAPS_KEY is in use; a saved key "
         u"counts only without it."_s},
        {"saved", std::nullopt, u"AIzaSyD-Example0123456789abcdefWXYZ"_s,
         u"A key ending in …WXYZ is saved. Address search is on."_s},
        {"none", std::nullopt, {},
         u"No key saved: address search is off. Typed coordinates still work."_s},
        {"blank-environment", QByteArray("  "), {},
         u"No key saved: address search is off. Typed coordinates still work."_s},
    };
    for (const auto &c : cases) {
        ScopedEnv key("SORVANE_GOOGLE_MAPS_KEY", c.environment);
        // An empty saved key removes the preference, so no case rests on a stored empty string.
        if (c.saved.isEmpty())
            prefs().remove(u"config.googleMapsApiKey"_s);
        else
            prefs().setString(u"config.googleMapsApiKey"_s, c.saved);
        ASSERT_TRUE(open(SettingsPane::Api)) << c.name;
        scrollTo(u"apiPane"_s, u"mapsKeySection"_s);
        save(u"settings-api-maps-key-%1.png"_s.arg(QString::fromLatin1(c.name)));
        ASSERT_TRUE(showing(u"mapsKeyStatus"_s)) << c.name;
        EXPECT_EQ(item(u"mapsKeyStatus"_s)->property("text").toString(), c.status) << c.name;
        // The remove button follows the saved key alone, so it shows even when the environment key
        // overrides it.
        EXPECT_EQ(showing(u"removeMapsKey"_s), !c.saved.isEmpty()) << c.name;
        // Closing, clearing the component cache and deleting the roots lets the next case's open
        // load a fresh window that reads the new environment and preferences.
        window->close();
        engine.clearComponentCache();
        qDeleteAll(engine.rootObjects());
        window = nullptr;
    }
}

TEST_F(SettingsViewTest, TheGeneralPaneShowsItsChoicesAndCleansTheNameAsItIsTyped)
{
    settings->setLang(u"ar"_s);
    settings->setUse24HourClock(true);
    settings->setMethod(u"Makkah"_s);
    // Passes all seven methods so the stored method Makkah has its own row in the method list.
    ASSERT_TRUE(open(SettingsPane::General, {{u"methods"_s, sevenMethods}}));
    save(u"settings-general-language.png"_s);

    scrollTo(u"generalPane"_s, u"displaySection"_s);
    ASSERT_TRUE(click(u"displayNameField"_s));
    QTest::keySequence(window, QKeySequence::SelectAll);
    // The typed trailing space never reaches the stored name, and the field shows the trimmed
    // value at once.
    typeText(u"Amina "_s);
    EXPECT_EQ(settings->displayName(), u"Amina"_s);
    EXPECT_EQ(item(u"displayNameField"_s)->property("text"), u"Amina"_s)
        << "the field shows the stored, trimmed name";
    // The account-name button replaces the field's text with the name the test host supplies.
    ASSERT_TRUE(click(u"useAccountName"_s));
    EXPECT_EQ(item(u"displayNameField"_s)->property("text"), u"Amina Rahman"_s);

    scrollTo(u"generalPane"_s, u"prayerSection"_s);
    // The first time-format segment is the 12-hour clock.
    ASSERT_TRUE(click(u"timeFormatSegment0"_s));
    EXPECT_FALSE(settings->use24HourClock());
    save(u"settings-general-prayer.png"_s);
    ASSERT_TRUE(click(u"methodControl"_s));
    save(u"settings-general-methods.png"_s);
    // Escape closes the method list without choosing, so the stored method stays.
    QTest::keyClick(window, Qt::Key_Escape);
    settle();
    EXPECT_EQ(settings->method(), u"Makkah"_s);

    scrollTo(u"generalPane"_s, u"languageSection"_s);
    ASSERT_TRUE(click(u"clockLanguageControl"_s));
    save(u"settings-general-languages.png"_s);
    QTest::keyClick(window, Qt::Key_Escape);
    settle();
    EXPECT_EQ(settings->lang(), u"ar"_s);
}

TEST_F(SettingsViewTest, ASettingThatCannotBeSavedIsNamedFirstAndEachLaterChangeIsTold)
{
    settings->setUse24HourClock(true);
    // Syncs the 24-hour setting to disk before the disk fills, so the later switch back to 24-hour
    // time matches what the file already holds.
    Preferences::standard().sync();
    ASSERT_TRUE(open(SettingsPane::General));
    scrollTo(u"generalPane"_s, u"displaySection"_s);
    EXPECT_FALSE(showing(u"saveNotice"_s));
    // Delivers the writer's queued reports to the notice and lets the window update, then gives
    // the bar's text, or an empty string when the bar is hidden.
    const auto shown = [this] {
        // The writer's report reaches the notice on its own thread.
        QCoreApplication::sendPostedEvents(&SaveNotice::shared());
        settle();
        return showing(u"saveNotice"_s)
                   ? item(u"saveNoticeText"_s)->property("text").toString().toStdString()
                   : std::string();
    };
    // Switching between 12-hour and 24-hour time.
    const auto choose = [this](const QString &segment) {
        EXPECT_TRUE(click(segment));
        Preferences::standard().sync();
    };

    // Something else could not be saved first, and its notice was put away.
    SaveNotice::shared().saveFailed(SaveNotice::Kept::Identity, u"File too large"_s);
    EXPECT_EQ(shown(), "This clock's identity could not be saved: File too large.");
    ASSERT_TRUE(click(u"saveNoticeDismiss"_s));
    EXPECT_EQ(shown(), "");

    // The disk fills up, and stays full until the user has changed
    // something after OK. (With room again, any save that works would save
    // the settings too.)
    std::optional<FullDisk> disk(std::in_place, 64);
    choose(u"timeFormatSegment0"_s);
    EXPECT_FALSE(settings->use24HourClock());
    EXPECT_EQ(shown(), "Your settings and this clock's identity could not be saved: File too "
                       "large. Changes made now are kept only until Sorvane closes.");
    // Saved once there is room for the picture.
    const QImage told = OffscreenRender::grab(window);

    ASSERT_TRUE(click(u"saveNoticeDismiss"_s));
    EXPECT_EQ(shown(), "");
    // Another change, which the disk does not hold either (going back to
    // 24-hour time would be what the file holds already).
    settings->setUnitsMode(u"metric"_s);
    Preferences::standard().sync();
    EXPECT_EQ(shown(), "The latest change to your settings and this clock's identity could not "
                       "be saved: File too large. That change is kept only until Sorvane "
                       "closes.")
        << "a change made after OK is told";
    disk.reset();
    OffscreenRender::save(told, u"settings-save-notice.png"_s);

    // Room again: the next change is saved, and the bar keeps only what still fails.
    choose(u"timeFormatSegment1"_s);
    EXPECT_EQ(shown(), "This clock's identity could not be saved: File too large.");
    SaveNotice::shared().saved(SaveNotice::Kept::Identity);
    EXPECT_EQ(shown(), "") << "everything that failed is saved again";

    // The clock runs all day: the user makes the settings file read-only
    // while the window is open. The next change leaves the file as it is,
    // and the bar says why.
    Preferences &store = Preferences::standard();
    const QString file = store.filePath();
    const auto bytesOf = [&file] {
        QByteArray bytes;
        EXPECT_TRUE(AtomicFile::read(file, &bytes));
        return bytes;
    };
    const QByteArray held = bytesOf();
    // Making the file read-only while the window is open.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    choose(u"timeFormatSegment0"_s);
    EXPECT_FALSE(settings->use24HourClock());
    EXPECT_EQ(shown(), "Your settings could not be saved: the file " + file.toStdString()
                           + " is read-only. Changes made now are kept only until Sorvane closes.");
    // The bytes and the mode are unchanged, so the failed save neither rewrote nor replaced the
    // file.
    EXPECT_EQ(bytesOf(), held);
    EXPECT_EQ(modeOf(file), mode_t(0444));

    // Writable again: the next change saves every change kept meanwhile.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    settings->setUnitsMode(u"imperial"_s);
    store.sync();
    EXPECT_EQ(shown(), "");
    // After the next change, each key read back from the file matches the value held in memory, so
    // every change kept while the file was read-only reached the disk.
    const Preferences onDisk(file);
    for (const QString &key : store.keys())
        EXPECT_EQ(onDisk.object(key).toString(), store.object(key).toString()) << qPrintable(key);
}

// The bar that tells what could not be saved has a place of its own under
// the panes: on every pane, scrolled to its top and to each of its fields
// and controls in turn, nothing of the pane that shows lies under the bar,
// and each field can be brought wholly into sight inside the window.
TEST_F(SettingsViewTest, TheSaveNoticeCoversNoFieldOfAnyPane)
{
    // The fixed address shows its field.
    settings->setUseManualLocation(true);
    ASSERT_TRUE(open(SettingsPane::General));
    // The longest notice: the disk fills up with all three kinds unsaved.
    SaveNotice::shared().saveFailed(SaveNotice::Kept::Identity, u"File too large"_s);
    SaveNotice::shared().saveFailed(SaveNotice::Kept::NotificationSchedule, u"File too large"_s);
    {
        const FullDisk disk(64);
        settings->setUse24HourClock(!settings->use24HourClock());
        Preferences::standard().sync();
    }
    QCoreApplication::sendPostedEvents(&SaveNotice::shared());
    settle();
    ASSERT_TRUE(showing(u"saveNotice"_s));
    EXPECT_TRUE(item(u"saveNoticeText"_s)
                    ->property("text")
                    .toString()
                    .startsWith(u"Your settings, the prayer notification schedule and this "_s));

    // An item's rectangle in window coordinates.
    const auto sceneBox = [](const QQuickItem *it) {
        return it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
    };
    const QRectF windowBox(0, 0, window->width(), window->height());
    QQuickItem *bar = item(u"saveNotice"_s);
    const QRectF barBox = sceneBox(bar);
    EXPECT_TRUE(windowBox.contains(barBox));
    auto *notice = bar->property("model").value<SaveNoticeModel *>();
    ASSERT_NE(notice, nullptr);
    // The bar's size comes from the notice model, and the wrapped text must fit the height the
    // model worked out.
    EXPECT_EQ(bar->height(), notice->barHeight()) << "its height is the model's";
    EXPECT_EQ(bar->width(), notice->barWidth());
    QQuickItem *text = item(u"saveNoticeText"_s);
    EXPECT_GT(text->property("lineCount").toInt(), 1) << "a notice long enough to wrap";
    EXPECT_LE(text->property("contentHeight").toReal(), notice->textHeight())
        << "the text fits the height worked out for it";
    EXPECT_LE(sceneBox(text).bottom(), barBox.bottom());
    // The panes end above the bar, so the bar has its own place instead of lying over them.
    EXPECT_LE(sceneBox(item(u"panes"_s)).bottom(), barBox.top()) << "the panes end above it";

    // Every field and control of a form, outermost only (a control's own
    // parts, and the form's scroll bar, are not counted).
    const std::function<void(QQuickItem *, QList<QQuickItem *> &)> controlsIn
        = [&](QQuickItem *parent, QList<QQuickItem *> &found) {
              const QList<QQuickItem *> children = parent->childItems();
              for (QQuickItem *child : children) {
                  if (!child->isVisible() || child->inherits("QQuickScrollBar"))
                      continue;
                  if (child->inherits("QQuickControl") || child->inherits("QQuickTextInput")
                      || child->inherits("QQuickTextEdit"))
                      found.append(child);
                  else
                      controlsIn(child, found);
              }
          };

    const QString panes[] = {u"generalPane"_s, u"adhanPane"_s, u"alertsPane"_s,
                             u"locationPane"_s, u"apiPane"_s,   u"accountPane"_s};
    // The tab index and the panes array share their order, so tab0 to tab5 name the panes listed
    // above.
    for (int index = 0; index < SettingsPanes::count; ++index) {
        const QString &name = panes[index];
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(click(u"tab"_s + QString::number(index)));
        ASSERT_TRUE(showing(name));
        QQuickItem *form = item(name);
        // The part of the form inside the window; controls scrolled beyond it are cut off by this
        // box.
        const QRectF view = sceneBox(form).intersected(windowBox);
        EXPECT_FALSE(view.intersects(barBox));
        QList<QQuickItem *> controls;
        controlsIn(form->property("contentItem").value<QQuickItem *>(), controls);
        ASSERT_FALSE(controls.isEmpty());

        // What shows of each control, the form at its top.
        for (QQuickItem *control : std::as_const(controls)) {
            const QRectF seen = sceneBox(control).intersected(view);
            EXPECT_FALSE(seen.intersects(barBox))
                << control->objectName().toStdString() << " at the top of the form";
        }
        save(u"settings-save-notice-"_s + name + u".png"_s);

        // Each control scrolled into sight: wholly in the window, above the bar.
        const qreal most = std::max(0.0, form->property("contentHeight").toReal() - form->height());
        for (QQuickItem *control : std::as_const(controls)) {
            // The control's place in the whole content: its offset inside the form plus the
            // current scroll, so a control at 40 with contentY 100 is at 140 and the form scrolls
            // to 132.
            const qreal top = control->mapToItem(form, QPointF(0, 0)).y()
                              + form->property("contentY").toReal();
            form->setProperty("contentY", std::clamp(top - 8, 0.0, most));
            settle();
            const QRectF box = sceneBox(control);
            const std::string what = control->objectName().toStdString() + " "
                                     + control->metaObject()->className();
            // Each control must fit wholly inside the form's visible part, inside the window and
            // clear of the bar.
            EXPECT_TRUE(view.contains(box)) << what << " cannot be brought into sight";
            EXPECT_TRUE(windowBox.contains(box)) << what;
            EXPECT_FALSE(box.intersects(barBox)) << what;
        }
        // Scrolling back to the top before the next tab, so each pane starts from its top.
        form->setProperty("contentY", 0.0);
        settle();
    }
    ASSERT_TRUE(click(u"tab0"_s));
    scrollTo(u"generalPane"_s, u"displaySection"_s);
    save(u"settings-save-notice-display-name.png"_s);
    EXPECT_FALSE(sceneBox(item(u"displayNameField"_s)).intersects(barBox));
}

TEST_F(SettingsViewTest, TheAdhanPaneShowsEachSectionAndItsSwitchChangesTheFooter)
{
    ASSERT_TRUE(open(SettingsPane::Adhan));
    // The notification status is read when the window comes on screen, so the test waits for it
    // instead of checking at once.
    ASSERT_TRUE(eventually([&] {
        return item(u"notificationStatusText"_s)->property("text") == u"Notifications: allowed"_s;
    })) << "read when the window came on screen";
    save(u"settings-adhan.png"_s);

    // The alarm service starts in adhan mode, so turning the switch off must carry its mode to
    // off.
    MacPrayerAlarmService::shared().setMode(u"adhan"_s);
    ASSERT_TRUE(click(u"adhanAtPrayerTimeControl"_s));
    EXPECT_EQ(settings->notifyMode(), u"off"_s);
    EXPECT_TRUE(item(u"adhanFooterText"_s)
                    ->property("text")
                    .toString()
                    .startsWith(u"Prayer times still show."_s));
    // Waits for the switch's knob to end its slide, so the picture shows it at rest.
    ASSERT_TRUE(eventually([&] { return switchAtRest(u"adhanAtPrayerTimeControl"_s); }));
    save(u"settings-adhan-off.png"_s);
    ASSERT_TRUE(eventually([&] { return MacPrayerAlarmService::shared().mode() == u"off"_s; }));

    for (const QString &section : {u"blessingsNote"_s, u"learnSection"_s, u"customSection"_s,
                                   u"translationSection"_s, u"closedAppSection"_s}) {
        scrollTo(u"adhanPane"_s, section);
        // Each section's picture is named after the section in lower case.
        save(u"settings-adhan-"_s + section.toLower() + u".png"_s);
    }
    // The button to open the system settings shows only on a known desktop, and the test host has
    // none.
    EXPECT_FALSE(showing(u"openSystemSettings"_s)) << "no known desktop here";
}

TEST_F(SettingsViewTest, ChoosingAFileForTheFajrAdhanGoesThroughTheDialog)
{
    const QString picked = home.path() + u"/fajr from phone.ogg"_s;
    QFile file(picked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A real recording, so the copy and check on the worker thread accept it.
    file.write(toneRecording(300));
    file.close();

    ASSERT_TRUE(open(SettingsPane::Adhan));
    scrollTo(u"adhanPane"_s, u"customSection"_s);
    // No custom file is chosen yet, so the Fajr adhan has no clear button.
    EXPECT_FALSE(showing(u"customAdhan0Clear"_s));
    QObject *dialog = window->findChild<QObject *>(u"adhanFileDialog"_s);
    ASSERT_NE(dialog, nullptr);
    {
        // Drawn by Qt here (no desktop offers its own), the dialog's icons are
        // never freed by Qt.
        IgnoredLeaks qtDialog;

        // Row 1 is the regular adhan, as the dialog's title shows; cancelling must leave its sound
        // alone.
        ASSERT_TRUE(click(u"customAdhan1Choose"_s));
        ASSERT_TRUE(eventually([&] { return dialog->property("visible").toBool(); }));
        EXPECT_EQ(dialog->property("title"), u"Choose the Regular Adhan"_s);
        save(u"settings-adhan-file-dialog.png"_s);
        QTest::keyClick(window, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(dialog->property("visible").toBool());
        EXPECT_TRUE(window->isVisible()) << "Escape closed the dialog, not the window";
        EXPECT_FALSE(AdhanAudioCache::hasCustom(u"regular"_s)) << "cancelled: nothing changes";

        ASSERT_TRUE(click(u"customAdhan0Choose"_s));
        ASSERT_TRUE(eventually([&] { return dialog->property("visible").toBool(); }));
        // The file as the user picks it: a click on its row, then "Open".
        QQuickItem *row = nullptr;
        // Waits for the dialog's row for the picked file, matched by its file URL since rows have
        // no fixed names.
        ASSERT_TRUE(eventually([&] {
            row = findWhere(window->contentItem(), [&](QQuickItem *candidate) {
                return candidate->objectName().startsWith(u"fileDialogDelegate"_s)
                       && candidate->property("file").toUrl() == QUrl::fromLocalFile(picked);
            });
            return row != nullptr && row->isVisible();
        }));
        clickOn(row);
        EXPECT_EQ(dialog->property("title"), u"Choose the Fajr Adhan"_s);
        save(u"settings-adhan-file-picked.png"_s);
        // The dialog's Open button, found by its text.
        QQuickItem *openButton = findWhere(window->contentItem(), [](QQuickItem *candidate) {
            return candidate->inherits("QQuickAbstractButton")
                   && candidate->property("text").toString() == u"Open"_s;
        });
        ASSERT_NE(openButton, nullptr);
        clickOn(openButton);
        ASSERT_TRUE(eventually([&] { return !dialog->property("visible").toBool(); }));
        // Copied and checked on a worker thread.
        ASSERT_TRUE(eventually([&] {
            return item(u"customAdhan0Status"_s)->property("text") == u"Using your MP3"_s;
        }));
        settle();
    }
    // Only the Fajr adhan, row 0, has a custom file; the regular one keeps the bundled sound.
    EXPECT_TRUE(AdhanAudioCache::hasCustom(u"fajr"_s));
    EXPECT_FALSE(AdhanAudioCache::hasCustom(u"regular"_s));
    EXPECT_EQ(item(u"customAdhan0Status"_s)->property("text"), u"Using your MP3"_s);
    EXPECT_EQ(item(u"customAdhan1Status"_s)->property("text"), u"Bundled default"_s);
    EXPECT_TRUE(showing(u"customAdhan0Clear"_s));
    EXPECT_FALSE(showing(u"customAdhan1Clear"_s));
    scrollTo(u"adhanPane"_s, u"customSection"_s);
    save(u"settings-adhan-custom-fajr.png"_s);

    // Clearing removes the custom Fajr file and hides the clear button again.
    ASSERT_TRUE(click(u"customAdhan0Clear"_s));
    EXPECT_FALSE(AdhanAudioCache::hasCustom(u"fajr"_s));
    EXPECT_FALSE(showing(u"customAdhan0Clear"_s));

    // A file that is no sound is refused, and the pane says why.
    auto *model = window->findChild<AdhanPaneModel *>(u"adhanModel"_s);
    ASSERT_NE(model, nullptr);
    const QString text = home.path() + u"/notes.mp3"_s;
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray("not a recording\n").repeated(300));
    notes.close();
    {
        IgnoredLeaks qtDialog;
        // Goes through the pane's model directly: opens the dialog for row 1, hands it a text file
        // as if chosen, and closes the dialog with Escape.
        model->chooseCustomAdhan(1);
        ASSERT_TRUE(eventually([&] { return dialog->property("visible").toBool(); }));
        model->fileChosen(QUrl::fromLocalFile(text));
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(eventually([&] { return !dialog->property("visible").toBool(); }));
    }
    ASSERT_TRUE(eventually([&] { return showing(u"customAdhanMessage"_s); }));
    // The message may show before the check ends, so the test also waits for the check to finish
    // before reading it.
    ASSERT_TRUE(eventually([&] { return !model->customAdhanChecking(); }));
    settle();
    EXPECT_EQ(item(u"customAdhanMessageText"_s)->property("text"),
              u"That file is not a sound this computer can play. The sound before it stays."_s);
    // The refused file leaves the regular adhan on its bundled sound.
    EXPECT_EQ(item(u"customAdhan1Status"_s)->property("text"), u"Bundled default"_s);
    scrollTo(u"adhanPane"_s, u"customSection"_s);
    save(u"settings-adhan-custom-refused.png"_s);
}

TEST_F(SettingsViewTest, TheAlertsPaneShowsTheHelpOfARangeNoRowStandsFor)
{
    // A state scope is one of the ranges no row of the range list stands for, so its help text
    // comes from the scope itself.
    settings->setAlertsScope(u"state"_s);
    settings->setEmergencyAlarm(true);
    ASSERT_TRUE(open(SettingsPane::Alerts));
    EXPECT_EQ(item(u"rangeHelpText"_s)->property("text"),
              u"Your province/state only. Never other countries or states."_s);
    save(u"settings-alerts-state.png"_s);

    ASSERT_TRUE(click(u"alertRangeControl"_s));
    save(u"settings-alerts-ranges.png"_s);
    QTest::keyClick(window, Qt::Key_Escape);
    settle();
    ASSERT_TRUE(click(u"emergencyAlarmControl"_s));
    // Turning the emergency alarm off leaves the stored scope as it was.
    EXPECT_FALSE(settings->emergencyAlarm());
    EXPECT_EQ(settings->alertsScope(), u"state"_s) << "not rewritten by the pane";
}

TEST_F(SettingsViewTest, TheAccountPaneSwitchWritesTheLoginEntry)
{
    ASSERT_TRUE(open(SettingsPane::Account));
    // No login entry exists before the switch is turned on.
    EXPECT_FALSE(QFile::exists(XdgAutostartLoginItem::entryPath()));
    save(u"settings-account.png"_s);
    ASSERT_TRUE(click(u"launchAtLoginControl"_s));
    EXPECT_TRUE(QFile::exists(XdgAutostartLoginItem::entryPath()));
    // One click registers the login entry once and writes the autostart file.
    EXPECT_EQ(loginEntry.calls, QStringList{u"register"_s});
    ASSERT_TRUE(eventually([&] { return switchAtRest(u"launchAtLoginControl"_s); }));
    save(u"settings-account-on.png"_s);
}
