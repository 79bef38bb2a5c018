// The main window's start-up and its reactions to the user, the network,
// the system and the app-wide requests.

#include "RootFixture.h"

#include "face/AlertsPanelModel.h"
#include "local/HijriAuthority.h"
#include "local/LocalAlerts.h"
#include "local/LocalHijri.h"
#include "network/NetworkDiscipline.h"
#include "platform/AppEvents.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The coordinates that the place details fixture answers with.
constexpr double leedsLat = 53.7979438;
constexpr double leedsLon = -1.5493371;

class RootControllerTest : public RootTest
{
protected:
    // A few turns of the event loop, for what should not happen.
    static void aWhile()
    {
        // Gives events about 100 ms at most to run, so a test can check that something did not
        // happen when there is no event to wait for.
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // A small bundle with a single prayer time. It serves wherever a bundle must be on screen, and
    // its place is New York, as the bias checks show.
    static BundleRef newYorkBundle()
    {
        return BundleRef(bundleAt(-4, u"2026-03-14"_s, {{u"dhuhr"_s, u"13:10"_s}}));
    }
    // Stores a last known place without turning the fixed address on.
    void knowNewYork()
    {
        settings->setLastKnownLat(nyLat);
        settings->setLastKnownLon(nyLon);
    }
};

} // namespace

TEST_F(RootControllerTest, FirstLaunchWithNothingKnownAsksForAPlaceOnceTheTermsAreAccepted)
{
    // Showing the view starts the clock, configures notices once and asks for their authorization
    // once, all before the terms are accepted.
    controller.viewShown();
    EXPECT_TRUE(engine.isTicking());
    EXPECT_EQ(notices.configured, 1);
    EXPECT_EQ(notices.authorizationRequests, 1);

    // Events are given time to run, so that any request sent too early would have shown up.
    aWhile();
    EXPECT_TRUE(controller.startingUp()) << "waiting for the terms";
    EXPECT_TRUE(server.received().isEmpty()) << "nothing leaves the computer";
    EXPECT_EQ(locationRequests(), 0);
    EXPECT_FALSE(controller.showSettings());
    EXPECT_TRUE(controller.showsConsent());

    // Accepting the terms starts the start-up: one request for a saved address and one check-in.
    // With no place known, the loading view shows the no-place text, the settings open on Location
    // and the location permission is asked for.
    acceptTerms();
    ASSERT_TRUE(quiet());
    EXPECT_EQ(server.count(clockAddressPath, "GET"), 1) << "the server asked for a saved address";
    EXPECT_EQ(checkins(), 1);
    EXPECT_FALSE(engine.bundle().isValid());
    EXPECT_TRUE(controller.showsLoading());
    EXPECT_EQ(controller.statusText(), RootController::noPlaceText);
    EXPECT_TRUE(controller.statusText().startsWith(
        u"Set your city or address so this clock can restore it later"_s));
    EXPECT_TRUE(controller.statusText().contains(u"Settings\u00a0→\u00a0Location"_s))
        << "says where";
    EXPECT_TRUE(controller.statusText().contains(u"21.4225, 39.8262"_s))
        << "and that coordinates can be typed";
    EXPECT_EQ(controller.settingsPane(), SettingsPane::Location);
    EXPECT_TRUE(controller.showSettings());
    EXPECT_TRUE(controller.settingsVisible());
    EXPECT_GE(source->whenInUseRequests(), 1) << "location requested";

    // Closed, the window opens on General next time.
    controller.setShowSettings(false);
    // Closing the settings sets the pane back to General.
    EXPECT_EQ(controller.settingsPane(), SettingsPane::General);
}

TEST_F(RootControllerTest, WithNoPlaceAtAllTryAgainAndTheButtonBesideItOpenTheLocationSettings)
{
    acceptTerms();
    controller.viewShown();
    ASSERT_TRUE(quiet());
    ASSERT_TRUE(controller.showSettings());
    // Closed without a place chosen, offline, with no position source.
    controller.setShowSettings(false);

    // With no place, no network and no position source, a retry opens the Location settings
    // instead of loading.
    controller.retry();
    EXPECT_TRUE(controller.showSettings()) << "a try with nothing to go on shows where to set it";
    EXPECT_EQ(controller.settingsPane(), SettingsPane::Location);
    ASSERT_TRUE(settle());
    controller.setShowSettings(false);

    // The button beside the text opens the same pane directly.
    controller.openLocationSettings();
    EXPECT_TRUE(controller.showSettings());
    EXPECT_EQ(controller.settingsPane(), SettingsPane::Location);
    controller.setShowSettings(false);

    // With a place known, trying again loads it and leaves the settings shut.
    knowNewYork();
    // Now a place is known, so the retry loads it and the settings stay shut.
    controller.retry();
    EXPECT_FALSE(controller.showSettings());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(engine.bundle().isValid());
}

TEST_F(RootControllerTest, ShowingTheWindowAgainNeitherReopensTheSettingsNorStartsOver)
{
    // A user of the device's location with nothing saved on the server.
    acceptTerms();
    controller.viewShown();
    ASSERT_TRUE(quiet());
    ASSERT_TRUE(controller.showSettings());
    controller.setShowSettings(false);
    fixAt(nyLat, nyLon);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(engine.bundle().isValid());
    // Request counts from the first start-up, compared after the window is shown again.
    const qsizetype pulls = server.count(clockAddressPath, "GET");
    const qsizetype loads = forecasts();

    // The alarm brings the window back at a prayer: it is shown again.
    controller.viewShown();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(controller.showSettings()) << "nothing pops over the adhan";
    EXPECT_EQ(server.count(clockAddressPath, "GET"), pulls) << "no second start-up";
    EXPECT_EQ(forecasts(), loads);
    EXPECT_TRUE(engine.isTicking());

    // The tray's Open: the window shown again and one fresh load.
    controller.viewShown();
    // openFresh after viewShown must bring exactly one load. A reshow that also reloaded would
    // make two.
    AppEvents::shared().post(AppEvents::openFresh);
    ASSERT_TRUE(settle());
    EXPECT_EQ(forecasts(), loads + 1) << "one load, none thrown away";
    EXPECT_FALSE(controller.showSettings());
}

TEST_F(RootControllerTest, AnAddressSavedOnTheServerIsAppliedWithoutALocationRequest)
{
    // The saved address comes with a place identifier, which the place details fixture resolves to
    // Leeds.
    server.onGet(clockAddressPath, fixture("network/clock_address.json"));
    server.onGet(placePath, fixture("network/maps/place_details.json"));
    acceptTerms();
    controller.viewShown();
    ASSERT_TRUE(quiet());
    ASSERT_TRUE(settle());

    EXPECT_TRUE(settings->useManualLocation());
    EXPECT_EQ(settings->manualCity(), u"12 King Street, Leeds LS1 2HL, UK"_s);
    ASSERT_TRUE(engine.bundle().isValid());
    EXPECT_EQ(engine.bundle()->location.lat, leedsLat);
    EXPECT_EQ(engine.bundle()->location.lon, leedsLon);
    EXPECT_TRUE(controller.statusText().isEmpty());
    EXPECT_FALSE(controller.showSettings());
    EXPECT_EQ(locationRequests(), 0);
    // The identifier is enough to find the place, so no geocode goes out.
    EXPECT_EQ(geocodes(), 0) << "its place identifier found it";
}

TEST_F(RootControllerTest, ACachedBundleWithNoKnownPlaceIsShownAtOnceThenReloadedThere)
{
    cacheBundleAt(21.42, 39.83);
    acceptTerms();
    controller.viewShown();
    // The cached bundle is on screen as soon as the view is shown, before any request answers.
    ASSERT_TRUE(controller.showsFace()) << "shown at once";
    EXPECT_EQ(engine.bundle()->location.lat, 21.42);

    // The start-up then reloads at the cached bundle's coordinates and keeps them as the last
    // known place.
    ASSERT_TRUE(quiet());
    EXPECT_EQ(engine.lastLat(), 21.42);
    EXPECT_EQ(engine.lastLon(), 39.83);
    ASSERT_EQ(forecasts(), 1);
    EXPECT_EQ(settings->lastKnownLat(), 21.42) << "known from now on";
    // Still no address the clock could restore: the user is asked for one,
    // the text waiting behind the face.
    EXPECT_TRUE(controller.showSettings());
    EXPECT_EQ(controller.settingsPane(), SettingsPane::Location);
    EXPECT_EQ(controller.statusText(), RootController::noPlaceText);
    EXPECT_TRUE(controller.showsFace());
    EXPECT_GE(locationRequests(), 1);
}

TEST_F(RootControllerTest, ComingBackBeforeTheTermsAreAcceptedDoesNothing)
{
    knowNewYork();
    // Going inactive and then active counts as a return, but before the terms it starts nothing.
    controller.setApplicationState(Qt::ApplicationInactive);
    controller.setApplicationState(Qt::ApplicationActive);
    aWhile();
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_EQ(engine.lastLat(), std::nullopt);
}

TEST_F(RootControllerTest, ComingBackChecksInRefreshesAndReloadsOnlyForANewHijriOffset)
{
    knowNewYork();
    acceptTerms();
    // A Hijri request is done when the count matches and no HTTP request is still under way.
    const auto hijriAnswered = [this](qsizetype count) {
        return eventually(
            [this, count] { return server.count(hijriPath) == count && Http::underWay() == 0; });
    };

    // Inactive then active: the return fetches the Hijri offset, checks in and asks for blessings.
    controller.setApplicationState(Qt::ApplicationInactive);
    controller.setApplicationState(Qt::ApplicationActive);
    ASSERT_TRUE(hijriAnswered(1));
    EXPECT_EQ(checkins(), 1);
    EXPECT_EQ(server.count(u"/v1/blessings"_s), 1);
    EXPECT_EQ(engine.lastLat(), std::nullopt) << "the same offset: no reload";

    // Active again, with no inactive state in between, is not a return, so no second Hijri request
    // goes out.
    controller.setApplicationState(Qt::ApplicationActive);
    aWhile();
    EXPECT_EQ(server.count(hijriPath), 1) << "still active is no return";

    // Keeps offset 1 at the last sync time, so the next return's answer does not match what is
    // kept and a reload follows.
    HijriAuthority::keepOffset(1, HijriAuthority::syncedAt());
    // Moves the clock 30 s, so this return's check-in is not held back by the first one.
    clock.advance(30s);
    controller.setApplicationState(Qt::ApplicationInactive);
    controller.setApplicationState(Qt::ApplicationActive);
    ASSERT_TRUE(eventually([this] { return engine.lastLat() == nyLat; }))
        << "the server moved the day";
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.count(hijriPath), 2);
    EXPECT_EQ(checkins(), 2) << "the return's; the load's came too soon after it";
}

TEST_F(RootControllerTest, ABurstOfAddressWritesReloadsOnceWithTheSettingsAfterIt)
{
    acceptTerms();
    // Edits to the fixed address while it is off send nothing and load nothing.
    settings->setManualCity(u"Paris"_s);
    settings->setManualLat(48.8566);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(server.received().isEmpty()) << "edits while the device's place is used";

    // As the address search stores a choice and applies it.
    server.onGet(geocodePath, geocodeAnswer(21.4225, 39.8262, u"Makkah"_s));
    // Writes several settings at once, as a burst, and then applies them. The reload that follows
    // resolves once, using the address as it stands after the burst.
    settings->rememberFixedLocation(u"Makkah"_s, 21.4225, 39.8262, std::nullopt, 3.0);
    controller.applySettings();
    ASSERT_TRUE(settle());
    EXPECT_EQ(geocodes(), 1) << "one resolution";
    EXPECT_EQ(geocodes(u"Makkah"_s), 1) << "of the address as it stood after the burst";
    EXPECT_EQ(forecasts(), 1) << "one load";
    EXPECT_EQ(engine.bundle()->location.lat, 21.4225);

    // Turning the fixed address off loads straight away. With no device fix, the load uses the
    // last place.
    settings->setUseManualLocation(false);
    ASSERT_TRUE(settle());
    EXPECT_EQ(forecasts(), 2) << "switching the fixed address off reloads at once";
    EXPECT_EQ(geocodes(), 1);
    EXPECT_EQ(engine.lastLat(), 21.4225) << "the last place, with no device fix";
}

TEST_F(RootControllerTest, ANewFixLoadsUnlessTheFixedAddressIsInUse)
{
    acceptTerms();
    fixAt(48.8566, 2.3522);
    ASSERT_TRUE(eventually([this] { return engine.lastLat() == 48.8566; }));
    ASSERT_TRUE(settle());

    // Only the longitude changes, from 2.3522 to 2.2945, and that is still a new place to load.
    fixAt(48.8566, 2.2945);
    ASSERT_TRUE(eventually([this] { return engine.lastLon() == 2.2945; }))
        << "a move along the parallel is a move";
    ASSERT_TRUE(settle());

    // With the fixed address on, a new fix updates the location but starts no load.
    settings->setUseManualLocation(true);
    ASSERT_TRUE(settle());
    const qsizetype loads = forecasts();
    fixAt(51.5, -0.12);
    ASSERT_TRUE(eventually([this] { return location.coordinate()->latitude() == 51.5; }));
    EXPECT_TRUE(settle());
    EXPECT_EQ(forecasts(), loads);
    EXPECT_EQ(engine.lastLat(), 48.8566);
}

TEST_F(RootControllerTest, ARefusalWithNothingOnScreenSaysWhereToSetThePlace)
{
    acceptTerms();
    // A refusal while nothing is on screen brings the text that points to the fixed address, and
    // no location request follows.
    source->changeAuthorization(Authorization::Denied);
    ASSERT_TRUE(eventually([this] { return !controller.statusText().isEmpty(); }));
    EXPECT_EQ(controller.statusText(),
              u"Set your city or address in Settings → Location (saved on this computer)."_s);
    EXPECT_EQ(locationRequests(), 0) << "no request after a refusal";

    // Authorizes again, clears the error and puts a bundle on screen, then refuses again. This
    // time the text stays empty, because a bundle is shown.
    source->changeAuthorization(Authorization::Authorized);
    ASSERT_TRUE(eventually([this] { return !location.denied(); }));
    engine.setErrorText(QString());
    engine.setBundle(newYorkBundle());
    source->changeAuthorization(Authorization::Denied);
    ASSERT_TRUE(eventually([this] { return location.denied(); }));
    aWhile();
    EXPECT_TRUE(controller.statusText().isEmpty()) << "a bundle on screen stays";
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(RootControllerTest, APlayRequestNeedsAPrayerNameAndABundle)
{
    // With the adhan off, only a play request forced by a Bool true should sound.
    settings->setNotifyMode(u"off"_s);
    struct Case {
        const char *name;
        bool bundle;
        QVariantMap userInfo;
        bool plays;
    };
    const QList<Case> cases{
        {"no bundle yet", false, {{u"prayer"_s, u"dhuhr"_s}, {u"force"_s, true}}, false},
        {"no name", true, {{u"force"_s, true}}, false},
        {"a name that is no text", true, {{u"prayer"_s, 5}, {u"force"_s, true}}, false},
        {"unforced while the adhan is off", true, {{u"prayer"_s, u"dhuhr"_s}}, false},
        {"force that is no Bool", true, {{u"prayer"_s, u"dhuhr"_s}, {u"force"_s, u"yes"_s}}, false},
        {"forced", true, {{u"prayer"_s, u"dhuhr"_s}, {u"force"_s, true}}, true},
    };
    for (const Case &c : cases) {
        // Each case sets its own bundle state before posting the request.
        engine.setBundle(c.bundle ? newYorkBundle() : BundleRef());
        const qsizetype before = adhansPlayed();
        AppEvents::shared().post(AppEvents::playPrayer, c.userInfo);
        EXPECT_EQ(adhansPlayed() - before, c.plays ? 1 : 0) << c.name;
        // Stops the adhan, so the next case starts with nothing ringing.
        AdhanPlayer::shared().stop();
    }
}

TEST_F(RootControllerTest, TheNotificationSettingsRequestOpensTheAlertsPaneBehindTheConsent)
{
    // Counts changes of visibility, to check there is exactly one once the consent goes away.
    QSignalSpy visible(&controller, &RootController::settingsVisibleChanged);
    // Sent before the terms are accepted: the pane and the open flag are set, but the settings
    // stay hidden behind the consent card.
    AppEvents::shared().post(AppEvents::openNotificationSettings);
    EXPECT_EQ(controller.settingsPane(), SettingsPane::Alerts);
    EXPECT_TRUE(controller.showSettings());
    EXPECT_FALSE(controller.settingsVisible()) << "the consent card comes first";

    acceptTerms();
    EXPECT_TRUE(controller.settingsVisible());
    EXPECT_EQ(visible.size(), 1);
    controller.setShowSettings(false);
    EXPECT_FALSE(controller.settingsVisible());
    // Closing the settings sets the pane back to General.
    EXPECT_EQ(controller.settingsPane(), SettingsPane::General);
}

TEST_F(RootControllerTest, AReopenedWindowReloadsTheKnownPlaceOnceTheTermsAreAccepted)
{
    knowNewYork();
    // Before the terms are accepted, the request to reopen is ignored even though a place is
    // known.
    AppEvents::shared().post(AppEvents::openFresh);
    aWhile();
    EXPECT_EQ(engine.lastLat(), std::nullopt) << "nothing loads before the terms";

    acceptTerms();
    AppEvents::shared().post(AppEvents::openFresh);
    ASSERT_TRUE(eventually([this] { return engine.lastLat() == nyLat; }));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(engine.bundle().isValid());
    EXPECT_EQ(forecasts(), 1);

    // The loading view's retry takes the same road.
    settings->setLastKnownLat(21.4225);
    settings->setLastKnownLon(39.8262);
    controller.retry();
    ASSERT_TRUE(settle());
    EXPECT_EQ(engine.bundle()->location.lat, 21.4225);
}

TEST_F(RootControllerTest, TheNotifyModeStopsTheAdhanOrReschedulesFromTheBundle)
{
    const BundleRef shown = newYorkBundle();
    engine.setBundle(shown);
    // Rings the adhan by force with the shown bundle, so that turning it off can be seen to stop
    // it.
    engine.triggerAdhan(u"dhuhr"_s, *shown, true);
    ASSERT_TRUE(AdhanPlayer::shared().ringing());

    // Switching to off stops the ringing at once and cancels the pending notices once.
    settings->setNotifyMode(u"off"_s);
    EXPECT_FALSE(AdhanPlayer::shared().ringing()) << "stopped at once";
    EXPECT_EQ(notices.cancels, 1);
    EXPECT_EQ(engine.adhanNotifyMode(), u"off"_s);

    // The high latitude rule is set before the mode, so the reschedule has to carry it.
    settings->setHighLat(u"seventh"_s);
    // Switching to beep configures notices again, asks for authorization again and reschedules
    // once from the bundle on screen.
    settings->setNotifyMode(u"beep"_s);
    EXPECT_EQ(engine.adhanNotifyMode(), u"beep"_s);
    EXPECT_EQ(notices.configured, 1);
    EXPECT_EQ(notices.authorizationRequests, 1);
    ASSERT_EQ(notices.reschedules.size(), 1);
    EXPECT_EQ(notices.reschedules[0].mode, u"beep"_s);
    EXPECT_EQ(notices.reschedules[0].highLat, u"seventh"_s);
    EXPECT_EQ(notices.reschedules[0].bundle, *shown);

    // With no bundle shown, switching mode configures and asks again but schedules nothing.
    // Scheduling waits for the next load.
    engine.setBundle(BundleRef());
    settings->setNotifyMode(u"adhan"_s);
    EXPECT_EQ(notices.configured, 2);
    EXPECT_EQ(notices.authorizationRequests, 2);
    EXPECT_EQ(notices.reschedules.size(), 1) << "the next load schedules";
    EXPECT_EQ(notices.cancels, 1);
}

TEST_F(RootControllerTest, TheNetworkComingBackChecksIn)
{
    acceptTerms();
    controller.viewShown();
    ASSERT_TRUE(quiet());
    // Counted once the start-up is quiet. The clock then moves 30 s, so the return's check-in is
    // not held back by the start-up's.
    const qsizetype before = checkins();
    clock.advance(30s);

    // Offline and back online brings one check-in.
    network.setOnline(false);
    aWhile();
    network.setOnline(true);
    ASSERT_TRUE(eventually([&] { return checkins() == before + 1; }));
}

TEST_F(RootControllerTest, TheLayersAndTheSearchBiasFollowTheTermsTheBundleAndTheFix)
{
    EXPECT_TRUE(controller.showsConsent());
    EXPECT_FALSE(controller.showsFace());
    EXPECT_FALSE(controller.showsLoading());
    EXPECT_FALSE(controller.biasLat().isValid());
    EXPECT_FALSE(controller.biasCity().isValid());

    QSignalSpy bias(&controller, &RootController::biasChanged);
    // Before the terms are accepted, a fix gives the search bias its coordinates but no country.
    fixAt(48.8566, 2.3522);
    ASSERT_TRUE(eventually([&] { return controller.biasLat().isValid(); }));
    EXPECT_EQ(controller.biasLat(), 48.8566);
    EXPECT_EQ(controller.biasLon(), 2.3522);
    EXPECT_FALSE(controller.biasCountry().isValid());

    // Accepting the terms and then showing a bundle changes the layers twice: from consent to
    // loading, then from loading to the face.
    QSignalSpy layers(&controller, &RootController::layersChanged);
    acceptTerms();
    EXPECT_FALSE(controller.showsConsent());
    EXPECT_TRUE(controller.showsLoading());
    engine.setBundle(newYorkBundle());
    EXPECT_TRUE(controller.showsFace());
    EXPECT_FALSE(controller.showsLoading());
    EXPECT_EQ(layers.size(), 2);
    // Once a bundle is shown, its place sets the bias, taking over from the fix.
    EXPECT_EQ(controller.biasLat(), nyLat) << "the bundle's place first";
    EXPECT_EQ(controller.biasCity(), u"New York"_s);
    EXPECT_EQ(controller.biasCountry(), u"US"_s);
    EXPECT_GE(bias.size(), 2);

    // Each entry pairs a method's code with its label. There are seven, checked here from first to
    // last.
    const QVariantList methods = RootController::settingsMethods();
    ASSERT_EQ(methods.size(), 7);
    EXPECT_EQ(methods.first().toList(),
              QVariantList({u"ISNA"_s, u"Islamic Society of N. America"_s}));
    EXPECT_EQ(methods.last().toList(), QVariantList({u"Jafari"_s, u"Jafari (Shia)"_s}));
}

TEST_F(RootControllerTest, TheRootViewReadsItsFlagsAndPaneFromQml)
{
    QQmlEngine qml;
    QQmlComponent component(&qml);
    // A QML object bound to the controller. It reads the pane enum, the visibility flag, the bias,
    // the status text and the method list, the same way the root view does.
    component.setData(R"(
        import QtQml
        import Sorvane
        QtObject {
            required property RootController controller
            readonly property bool onLocation: controller.settingsPane === SettingsPane.Location
            readonly property bool settingsShown: controller.settingsVisible
            readonly property bool biasUnknown: controller.biasLat === undefined
            readonly property string status: controller.statusText
            readonly property int methodCount: controller.settingsMethods.length
        })",
                      QUrl(u"qrc:/Sorvane/RootBindingTest.qml"_s));
    // The controller is passed as the required property when the object is created.
    std::unique_ptr<QObject> view(component.createWithInitialProperties(
        {{u"controller"_s, QVariant::fromValue(&controller)}}));
    // A null object means the QML did not compile or bind. The component's error text is printed.
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    EXPECT_FALSE(view->property("onLocation").toBool());
    // An invalid bias reaches QML as undefined.
    EXPECT_TRUE(view->property("biasUnknown").toBool());
    EXPECT_EQ(view->property("methodCount").toInt(), 7);

    // After the start-up, the bindings follow the controller: Location pane, settings shown,
    // no-place text.
    acceptTerms();
    controller.viewShown();
    ASSERT_TRUE(quiet());
    EXPECT_TRUE(view->property("onLocation").toBool());
    EXPECT_TRUE(view->property("settingsShown").toBool());
    EXPECT_EQ(view->property("status").toString(), RootController::noPlaceText);
}


namespace {

// The alerts panel of the face, over whatever bundle the engine shows.
class AlertRangeTest : public RootControllerTest
{
protected:
    // Gives the panel the settings and keeps it on whatever bundle the engine shows. Each bundle
    // change is passed on.
    AlertRangeTest()
    {
        panel.setSettings(settings.get());
        QObject::connect(&engine, &ClockViewModel::bundleChanged, &panel,
                         [this] { panel.setBundle(engine.bundle()); });
    }

    // Earthquake questions of the range with this radius (75 km the city,
    // 450 km the province), or of any range.
    qsizetype quakeQuestions(const QString &radiusKm = {}) const
    {
        // Counts the earthquake requests. An empty radius counts requests of every range.
        qsizetype count = 0;
        for (const auto &request : server.received()) {
            if (request.path == quakePath
                && (radiusKm.isEmpty()
                    || request.query.queryItemValue(u"maxradiuskm"_s) == radiusKm))
                ++count;
        }
        return count;
    }
    // Questions to the maps service, on the user's key.
    qsizetype mapsQuestions() const
    {
        // Counts every request under /maps/api/.
        qsizetype count = 0;
        for (const auto &request : server.received()) {
            if (request.path.startsWith(u"/maps/api/"_s))
                ++count;
        }
        return count;
    }
    // The earthquake service keeps its answer until release().
    void holdQuakeAnswers()
    {
        // Later earthquake requests wait for release(), so the state before the answer can be
        // checked.
        server.onGet(quakePath, fixture("local/usgs_empty.json").whenReleased());
    }
    // Whether an answer for New York's province range is kept and still within the refresh hours.
    bool provinceAnswerKept() const
    {
        return LocalAlerts::answeredWithin(nyLat, nyLon, u"province"_s,
                                           settings->alertsRefreshHours());
    }

    // Sets the range to the province with a one-hour refresh. The province answer is left absent,
    // or stored and then aged past that hour. A New York bundle from an earlier run is cached, and
    // the start-up has to ask for the province.
    void startOnTheProvince(bool staleEntry)
    {
        settings->setAlertsScope(u"province"_s);
        settings->setAlertsRefreshHours(1);
        if (staleEntry) {
            // The key under which a province answer for New York is kept.
            const QString key = u"alerts.province."_s + NetworkDiscipline::placeKey(nyLat, nyLon);
            // An empty answer is stored, and the clock then moves 2 h, past the one-hour refresh,
            // so the stored answer is too old to count.
            NetworkDiscipline::storeData(*Json::encode(CachedAlerts{}), key);
            clock.advance(2h);
        }
        ASSERT_FALSE(provinceAnswerKept());
        acceptTerms();
        knowNewYork();
        // The bundle cached from the earlier run, shown while the province is being asked for.
        cacheBundleAt(nyLat, nyLon);

        holdQuakeAnswers();
        controller.startUp();
        ASSERT_TRUE(eventually([this] { return server.waitingForRelease() == 1; }));
        // The province is asked for with a 450 km radius.
        EXPECT_EQ(quakeQuestions(u"450"_s), 1);
        ASSERT_TRUE(engine.bundle().isValid()) << "the earlier run's bundle shows meanwhile";
        EXPECT_NE(panel.noAlertsText(), noAlerts) << "its alerts are not the province's";

        // Once the answer comes, the panel shows the province as quiet and the answer is kept.
        server.release();
        ASSERT_TRUE(settle());
        EXPECT_EQ(panel.noAlertsText(), noAlerts);
        EXPECT_TRUE(provinceAnswerKept());
    }

    inline static const QString quakePath = u"/fdsnws/event/1/query"_s;
    inline static const QString noAlerts = u"No active alerts"_s;
    inline static const QString checking = u"Checking alerts\u2026"_s;
    AlertsPanelModel panel;
};

} // namespace

// The range is chosen in the settings window, perhaps after trying each
// one. Choosing loads nothing; the load that closing the window starts is
// the one that asks for the range chosen, and the only one.
TEST_F(AlertRangeTest, TheRangeChosenIsAskedForByTheOneLoadOfTheWindowsClose)
{
    // A start-up on the city range: one request with a 75 km radius.
    acceptTerms();
    knowNewYork();
    controller.startUp();
    ASSERT_TRUE(settle());
    EXPECT_EQ(quakeQuestions(u"75"_s), 1);
    EXPECT_EQ(panel.noAlertsText(), noAlerts) << "the city was asked and is quiet";
    // The maps requests that one load makes, used below to check that closing the window makes
    // exactly one load.
    const qsizetype loadMaps = mapsQuestions();
    ASSERT_GT(loadMaps, 0) << "a load asks the maps service";
    const qsizetype loadsBefore = forecasts();
    const qsizetype quakesBefore = quakeQuestions();
    const qsizetype mapsBefore = mapsQuestions();

    // Every range in turn, ending on the province, in the open window.
    controller.setShowSettings(true);
    for (const QString &range : {u"province"_s, u"region"_s, u"country"_s, u"continent"_s,
                                 u"city"_s, u"province"_s}) {
        SCOPED_TRACE(range.toStdString());
        settings->setAlertsScope(range);
        ASSERT_TRUE(settle());
        EXPECT_EQ(forecasts(), loadsBefore) << "no load while the range is being chosen";
        EXPECT_EQ(quakeQuestions(), quakesBefore);
        EXPECT_EQ(mapsQuestions(), mapsBefore);
        // The city's answer is kept, so the city shows as quiet. Every other range shows the
        // checking text, because no answer for it is kept.
        EXPECT_EQ(panel.noAlertsText(), range == u"city"_s ? noAlerts : checking)
            << "the city's quiet says nothing of another range";
    }
    // Trying the province did not ask for it.
    EXPECT_FALSE(provinceAnswerKept());

    // The window closes as the view closes it: its apply, then its going.
    holdQuakeAnswers();
    // Apply comes first, then the window closes, in the same order as in the view.
    controller.applySettings();
    controller.setShowSettings(false);
    ASSERT_TRUE(eventually([this] { return server.waitingForRelease() == 1; }))
        << "the range chosen is asked for";
    // Only the closing load asks for the range, with the province's 450 km.
    EXPECT_EQ(quakeQuestions(u"450"_s), 1);
    EXPECT_EQ(panel.noAlertsText(), checking) << "until it answers";
    EXPECT_FALSE(provinceAnswerKept());

    server.release();
    ASSERT_TRUE(settle());
    EXPECT_EQ(engine.bundle()->alertsScope, u"province"_s);
    EXPECT_EQ(panel.noAlertsText(), noAlerts) << "asked, answered, quiet";
    EXPECT_TRUE(provinceAnswerKept());
    // One more load and one more earthquake request, and the city was asked only at the start-up.
    EXPECT_EQ(forecasts(), loadsBefore + 1) << "one load";
    EXPECT_EQ(quakeQuestions(), quakesBefore + 1);
    EXPECT_EQ(quakeQuestions(u"75"_s), 1);
    EXPECT_EQ(mapsQuestions(), mapsBefore + loadMaps) << "one load's maps lookups";
}

// An earlier run on the city range left its bundle; the range is now the
// province, whose answer is absent or past its age. The start asks for it.
TEST_F(AlertRangeTest, AStartWithTheRangesAnswerAbsentAsksForIt)
{
    // The province answer is absent at the start.
    startOnTheProvince(false);
}

TEST_F(AlertRangeTest, AStartWithTheRangesAnswerPastItsAgeAsksForIt)
{
    // The province answer is stored but older than the one-hour refresh.
    startOnTheProvince(true);
}
