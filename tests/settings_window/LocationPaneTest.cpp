/*
 * Tests the location pane model: the paused address search, choosing a suggestion, typed
 * coordinates that need neither key nor network, refresh intervals, the weather source and the
 * about links. The fixture's HTTP server answers the autocomplete, place-details, time-zone and
 * address-upload paths with canned replies; single tests override a route or hold its answer until
 * release(). The fixture's clock drives the search pause and the time-zone timestamp. onDisk()
 * opens the preferences file anew, so checks see what a later start of the clock would load. The
 * applied spy counts applyRequested from construction on.
 */
#include "PaneFixture.h"

#include "local/LocalBundleBuilder.h"
#include "local/LocalPrayerTimes.h"
#include "network/GoogleMapsClient.h"
#include "settings_window/LocationPaneModel.h"
#include "support/Fixtures.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;

namespace {

// The routes the fixture's server answers; searches() filters the received requests by the first
// one.
const QString autocompletePath = u"/maps/api/place/autocomplete/json"_s;
const QString detailsPath = u"/maps/api/place/details/json"_s;
const QString timezonePath = u"/maps/api/timezone/json"_s;
const QString addressPath = u"/v1/clock_address"_s;

// Shown when no Maps key is set and the text is not a coordinate pair.
const QString noKeyText = u"Address search needs a Google Maps key (see the API tab). You can "
                          u"also type coordinates, such as 21.4225, 39.8262."_s;
// The time-zone reply the server gives by default. A chosen place stores manualTzOffsetHours 1.0,
// which is (dstOffset 3600 + rawOffset 0) / 3600 hours.
const QByteArray londonZone
    = R"({"dstOffset": 3600, "rawOffset": 0, "status": "OK", "timeZoneId": "Europe/London"})";

// Every location field as a later start of the clock finds it in the file.
struct StoredPlace {
    // Each field stays empty when its key is absent from the file. Comparing two StoredPlace
    // values therefore tells a missing key apart from a stored value.
    std::optional<bool> useManualLocation;
    std::optional<QString> manualCity;
    std::optional<QString> manualPlaceId;
    std::optional<double> manualLat;
    std::optional<double> manualLon;
    std::optional<double> manualTzOffsetHours;
    std::optional<QString> manualTimeZoneId;
    std::optional<double> lastKnownLat;
    std::optional<double> lastKnownLon;

    // The defaulted comparison covers all nine fields, including whether each is set.
    friend bool operator==(const StoredPlace &, const StoredPlace &) = default;
};

class LocationPaneTest : public PaneTest
{
protected:
    LocationPaneTest()
    {
        location.setSettings(settings.get());
        // Every test starts with successful answers on all four routes. A test replaces a route by
        // calling onGet or onPost again with another Answer.
        server.onGet(autocompletePath, fixture("network/maps/autocomplete.json"));
        server.onGet(detailsPath, fixture("network/maps/place_details.json"));
        server.onGet(timezonePath, Answer::json(londonZone));
        server.onPost(addressPath, Answer::json(R"({"ok": true})"));
    }

    static Answer fixture(const char *path) { return Answer::json(Fixtures::read(path)); }

    StoredPlace onDisk() const
    {
        // Opens the file fresh on each call rather than reading through the settings object.
        Preferences file(Preferences::standardPath());
        const auto text = [&](const char *name) { return file.string(key(QLatin1String(name))); };
        const auto number = [&](const char *name) -> std::optional<double> {
            // Checks contains() first, so a missing key stays nullopt instead of becoming whatever
            // doubleValue returns for it.
            if (!file.contains(key(QLatin1String(name))))
                return std::nullopt;
            return file.doubleValue(key(QLatin1String(name)));
        };
        // useManualLocation follows the same rule: nullopt when the key is absent.
        return {file.contains(key(u"useManualLocation"_s))
                    ? std::optional(file.boolean(key(u"useManualLocation"_s)))
                    : std::nullopt,
                text("manualCity"),
                text("manualPlaceId"),
                number("manualLat"),
                number("manualLon"),
                number("manualTzOffsetHours"),
                text("manualTimeZoneId"),
                number("lastKnownLat"),
                number("lastKnownLon")};
    }

    // Only autocomplete requests, in the order received. Details, time-zone and upload requests
    // are left out.
    QList<FakeHttpServer::Received> searches() const
    {
        QList<FakeHttpServer::Received> found;
        const auto requests = server.received();
        for (const auto &request : requests) {
            if (request.path == autocompletePath)
                found.append(request);
        }
        return found;
    }

    // Types the texts one after another, as the field hands each edit on.
    void type(std::initializer_list<QString> texts)
    {
        for (const QString &text : texts)
            location.queryEdited(text);
    }

    LocationPaneModel location;
    // Created with the fixture, so a test's count includes every applyRequested since the model
    // was built.
    QSignalSpy applied{&location, &SettingsPaneModel::applyRequested};
};

} // namespace

// ---- The address search ---------------------------------------------------------------

TEST_F(LocationPaneTest, OnlyTheLastTextTypedWithinThePauseIsSearchedFor)
{
    // Fatal reporting stops the test at the first change to the suggestion list that breaks
    // item-model rules.
    QAbstractItemModelTester tester(location.suggestions(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The pause restarts with each edit. "Toro" comes at 200 ms, so its search is due at 200 + 350
    // = 550 ms; at 549 ms nothing has gone out, and at 550 ms it does.
    type({u"T"_s, u"To"_s, u"Tor"_s});
    clock.advance(200ms);
    type({u"Toro"_s});
    clock.advance(349ms);
    settle();
    EXPECT_TRUE(searches().isEmpty()) << "the pause after Tor passed, but Toro followed it";
    clock.advance(1ms);
    ASSERT_TRUE(eventually([&] { return location.suggestions()->count() == 2; }));
    // Running the clock an hour on and settling lets any leftover timer fire. The single request
    // shows the three earlier edits never sent one.
    clock.advance(1h);
    settle();

    const auto sent = searches();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].query.queryItemValue(u"input"_s), u"Toro"_s);
    // No bias point was set, so the request carries no location parameter.
    EXPECT_FALSE(sent[0].query.hasQueryItem(u"location"_s)) << "no bias handed in";
    EXPECT_EQ(location.suggestions()->at(0)->label, u"King Street, Leeds, UK"_s);
    EXPECT_EQ(location.suggestions()->index(1).data(AddressSuggestionList::SymbolRole),
              u"mappin.circle.fill"_s);
    EXPECT_EQ(location.cityQuery(), u"Toro"_s);
}

TEST_F(LocationPaneTest, FewerThanThreeCharactersClearTheListAndAskNothing)
{
    type({u"Leeds"_s});
    clock.advance(350ms);
    ASSERT_TRUE(eventually([&] { return location.suggestions()->count() == 2; }));
    // Each text trims to fewer than three characters (2, 2 and 1). The list empties at once, and
    // the only search remains the one for "Leeds".
    for (const QString &text : {u"Le"_s, u"  Le \t"_s, u"\tL "_s}) {
        type({text});
        EXPECT_EQ(location.suggestions()->count(), 0) << text.toStdString();
    }
    clock.advance(1h);
    settle();
    EXPECT_EQ(searches().size(), 1);
}

TEST_F(LocationPaneTest, TheSearchPrefersTheBiasPointOnlyWithBothCoordinates)
{
    // A latitude without a longitude counts as no bias point.
    location.setBiasLat(43.65);
    location.setBiasLon(QVariant());
    type({u"King"_s});
    clock.advance(350ms);
    ASSERT_TRUE(eventually([&] { return searches().size() == 1; }));
    location.setBiasLon(-79.38);
    // "King " trims to the same text as the first search, yet a second request still goes out once
    // the longitude is set.
    type({u"King "_s});
    clock.advance(350ms);
    ASSERT_TRUE(eventually([&] { return searches().size() == 2; }));

    const auto sent = searches();
    EXPECT_FALSE(sent[0].query.hasQueryItem(u"location"_s));
    EXPECT_EQ(sent[1].query.queryItemValue(u"input"_s), u"King"_s) << "trimmed";
    EXPECT_EQ(sent[1].query.queryItemValue(u"location"_s, QUrl::FullyDecoded), u"43.65,-79.38"_s);
    EXPECT_EQ(sent[1].query.queryItemValue(u"radius"_s), u"50000"_s);
}

TEST_F(LocationPaneTest, AnAnswerThatComesAfterANewerEditIsDropped)
{
    // The autocomplete answer is held until release(), so an edit can arrive while the request is
    // still outstanding.
    server.onGet(autocompletePath, fixture("network/maps/autocomplete.json").whenReleased());
    type({u"Leeds"_s});
    clock.advance(350ms);
    ASSERT_TRUE(eventually([&] { return server.waitingForRelease() == 1; }));
    // This edit is newer than the held request. The answer released after it must not fill the
    // list, which stays empty.
    type({u"Le"_s});
    server.release();
    ASSERT_TRUE(eventually([&] { return server.waitingForRelease() == 0; }));
    clock.advance(1h);
    settle();
    EXPECT_EQ(location.suggestions()->count(), 0);
}

TEST_F(LocationPaneTest, WithoutAMapsKeyAnAddressSaysWhatWouldHelpAndAsksNothing)
{
    // Removes the key from the environment for this scope only.
    ScopedEnv noKey("SORVANE_GOOGLE_MAPS_KEY", std::nullopt);
    type({u"abc, def"_s});
    EXPECT_EQ(location.queryMessage(), noKeyText);
    EXPECT_EQ(location.suggestions()->count(), 0);
    clock.advance(1h);
    settle();
    EXPECT_TRUE(server.received().isEmpty());
    // Two characters are too short to search, yet the message still stands.
    type({u"ab"_s});
    EXPECT_EQ(location.queryMessage(), noKeyText)
        << "too short to search, but what the field takes still stands";
}

TEST_F(LocationPaneTest, WithoutAMapsKeyTheFieldSaysFromTheStartThatCoordinatesWork)
{
    {
        // Only the fresh model is built while the key is absent; withKey is built after the scope
        // ends and the key is back.
        ScopedEnv noKey("SORVANE_GOOGLE_MAPS_KEY", std::nullopt);
        LocationPaneModel fresh;
        fresh.setSettings(settings.get());
        // windowShown alone is enough to show the message, before any edit.
        fresh.windowShown();
        EXPECT_EQ(fresh.queryMessage(), noKeyText) << "before anything is typed";
        fresh.queryEdited(u"21.4225, 39.8262"_s);
        EXPECT_TRUE(fresh.queryMessage().isEmpty()) << "coordinates need no key";
        fresh.queryEdited(QString());
        EXPECT_EQ(fresh.queryMessage(), noKeyText);
    }
    LocationPaneModel withKey;
    withKey.setSettings(settings.get());
    withKey.windowShown();
    EXPECT_TRUE(withKey.queryMessage().isEmpty()) << "with a key the search speaks for itself";
}

// ---- Choosing a suggestion ------------------------------------------------------------

TEST_F(LocationPaneTest, AChosenSuggestionIsStoredWholeUploadedAndReloadsOnce)
{
    // A fixed moment, so the timestamp sent to the time-zone service is known in advance.
    clock.set(QDateTime(QDate(2026, 7, 1), QTime(9, 30), Qt::UTC));
    // Stores an earlier place identifier directly in the file and restarts so the settings load
    // it; the chosen suggestion must replace it.
    prefs().setString(key(u"manualPlaceId"_s), u"ChIJ-somewhere-else"_s);
    restart();
    location.setSettings(settings.get());
    QSignalSpy cityQueries(&location, &LocationPaneModel::cityQueryChanged);

    type({u"King St"_s});
    clock.advance(350ms);
    ASSERT_TRUE(eventually([&] { return location.suggestions()->count() == 2; }));
    // Counts the query edits made so far. Choosing must add exactly one cityQueryChanged, for the
    // address it writes into the field.
    const int typedEdits = int(cityQueries.count());
    // run() waits for choose to finish before the checks.
    run(location.choose(*location.suggestions()->at(0)));

    const QString address = u"12 King St, Leeds LS1 2HL, UK"_s;
    // The last-known coordinates are stored equal to the manual ones, and the offset comes from
    // londonZone.
    const StoredPlace expected{.useManualLocation = true,
                               .manualCity = address,
                               .manualPlaceId = u"ChIJ3xYdM5pZeUgRk2nqJQm8b5E"_s,
                               .manualLat = 53.7979438,
                               .manualLon = -1.5493371,
                               .manualTzOffsetHours = 1.0,
                               .manualTimeZoneId = u"Europe/London"_s,
                               .lastKnownLat = 53.7979438,
                               .lastKnownLon = -1.5493371};
    EXPECT_TRUE(onDisk() == expected) << "every key in the file";
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(location.cityQuery(), address);
    EXPECT_EQ(cityQueries.count(), typedEdits + 1);
    EXPECT_EQ(location.suggestions()->count(), 0);
    EXPECT_EQ(location.lookupMessage(), u"Applied ✓ — saved to your clock ID"_s);
    EXPECT_EQ(location.savedAddressText(), u"Saved address: "_s + address);
    EXPECT_EQ(location.savedWhereText(),
              u"Saved with this clock on 127.0.0.1. A later launch skips this step."_s);

    // Takes the timestamp from the first time-zone request; it must equal the fixed clock's moment
    // in seconds.
    const auto zoneAsked = [&] {
        for (const auto &request : server.received()) {
            if (request.path == timezonePath)
                return request.query.queryItemValue(u"timestamp"_s);
        }
        return QString();
    }();
    EXPECT_EQ(zoneAsked, QString::number(clock.now().toSecsSinceEpoch())) << "the moment now";
    // The upload happens after the choice has finished, so its arrival is waited for.
    ASSERT_TRUE(eventually([&] { return server.count(addressPath, "POST") == 1; }));
    // Once the POST count reaches one, the last received request is that upload.
    const QJsonObject upload = QJsonDocument::fromJson(server.received().last().body).object();
    EXPECT_EQ(upload.value(u"address"_s).toString(), address);
    EXPECT_EQ(upload.value(u"clock_id"_s).toString(), ownClockId);
}

TEST_F(LocationPaneTest, AChoiceStillRunningWhenTheWindowClosesIsStoredAllTheSame)
{
    // Details are held, so the model can be destroyed while the choice is still waiting for them.
    server.onGet(detailsPath, fixture("network/maps/place_details.json").whenReleased());
    auto closing = std::make_unique<LocationPaneModel>();
    closing->setSettings(settings.get());
    closing->choose(AddressSuggestion{.label = u"King St"_s, .placeId = u"ChIJ-k"_s});
    ASSERT_TRUE(eventually([&] { return server.waitingForRelease() == 1; }));
    // After the model is gone, the released answer still stores the place in the shared settings
    // and still uploads the address.
    closing.reset();
    server.release();
    ASSERT_TRUE(
        eventually([&] { return settings->manualCity() == u"12 King St, Leeds LS1 2HL, UK"_s; }));
    EXPECT_TRUE(settings->useManualLocation());
    ASSERT_TRUE(eventually([&] { return server.count(addressPath, "POST") == 1; }))
        << "uploaded too";
}

TEST_F(LocationPaneTest, DetailsWithANameButNoAddressStoreTheName)
{
    QJsonObject details = Fixtures::readObject(u"network/maps/place_details.json"_s);
    // With formatted_address removed, the stored city is the place's name from the details. The
    // place identifier is the suggestion's "ChIJ-k".
    details = Fixtures::without(details, u"result.formatted_address"_s);
    server.onGet(detailsPath, Answer::json(QJsonDocument(details).toJson()));
    run(location.choose(AddressSuggestion{.label = u"King St"_s, .placeId = u"ChIJ-k"_s}));
    EXPECT_EQ(settings->manualCity(), u"12 King St"_s);
    EXPECT_EQ(location.cityQuery(), u"12 King St"_s);
    EXPECT_EQ(settings->manualPlaceId(), u"ChIJ-k"_s);
}

TEST_F(LocationPaneTest, ASuggestionWhoseDetailsFailIsNotLocatedAndChangesNothing)
{
    // Three kinds of failure: a 500 with an HTML page, and two JSON replies whose status is not
    // OK.
    const Answer failures[] = {
        Answer::html(Fixtures::read(u"network/error_page.html"_s), 500),
        fixture("network/maps/zero_results.json"),
        fixture("network/maps/request_denied.json"),
    };
    for (const Answer &failure : failures) {
        server.onGet(detailsPath, failure);
        // Reads the stored city before each attempt; "(none)" stands for a missing key.
        const QString before = onDisk().manualCity.value_or(u"(none)"_s);
        run(location.choose(
            AddressSuggestion{.label = u"King Street, Leeds, UK"_s, .placeId = u"ChIJ-k"_s}));
        EXPECT_EQ(location.lookupMessage(), u"Couldn't locate that."_s);
        EXPECT_EQ(onDisk().manualCity.value_or(u"(none)"_s), before);
        EXPECT_FALSE(settings->useManualLocation());
    }
    // No failure asked for a time zone, uploaded anything or requested an apply.
    EXPECT_EQ(applied.count(), 0);
    EXPECT_EQ(server.count(timezonePath), 0);
    EXPECT_EQ(server.count(addressPath), 0);
}

TEST_F(LocationPaneTest, TheSwitchChangesOnlyItselfAndTheSavedAddressComesBack)
{
    run(location.choose(AddressSuggestion{.label = u"King St"_s, .placeId = u"ChIJ-k"_s}));
    const StoredPlace chosen = onDisk();
    // Turning the switch off rewrites only useManualLocation; every other stored field matches the
    // chosen place.
    location.setUseManualLocation(false);
    EXPECT_FALSE(location.useManualLocation());
    StoredPlace off = chosen;
    off.useManualLocation = false;
    EXPECT_TRUE(onDisk() == off);
    location.setUseManualLocation(true);
    // Turning it back on restores the exact stored place, with nothing re-fetched.
    EXPECT_TRUE(onDisk() == chosen);
    EXPECT_TRUE(location.showsSavedAddress());
    EXPECT_EQ(location.savedAddressText(), u"Saved address: 12 King St, Leeds LS1 2HL, UK"_s);
}

TEST_F(LocationPaneTest, EachWindowShowsTheSavedAddressWhateverWasTypedBefore)
{
    settings->setManualCity(u"12 King Street, Leeds"_s);
    // windowShown puts the stored city into the field.
    location.windowShown();
    EXPECT_EQ(location.cityQuery(), u"12 King Street, Leeds"_s);
    type({u"Somewhere else"_s});
    LocationPaneModel next;
    next.setSettings(settings.get());
    // Text typed into the earlier model does not carry over; the next window again shows the
    // stored city and no lookup message.
    next.windowShown();
    EXPECT_EQ(next.cityQuery(), u"12 King Street, Leeds"_s);
    EXPECT_TRUE(next.lookupMessage().isEmpty());
}

namespace {

// No network: every outside service the clock asks points at a refusing port.
void refuseEveryService(ScopedEnvStack &env)
{
    // Each outside service's endpoint variable is pointed at this URL, and the entries last as
    // long as env.
    const QByteArray refusing = FakeHttpServer::refusingUrl().toString().toUtf8();
    for (const char *name :
         {"SORVANE_ENDPOINT_SERVER", "SORVANE_ENDPOINT_GOOGLEMAPS", "SORVANE_ENDPOINT_OPENMETEO",
          "SORVANE_ENDPOINT_WEATHERGOV", "SORVANE_ENDPOINT_ENVCANADA", "SORVANE_ENDPOINT_USGS",
          "SORVANE_ENDPOINT_NASASDO"})
        env.set(name, refusing);
}

} // namespace

// ---- Typed coordinates: a place without a key or a network ------------------------------

TEST_F(LocationPaneTest, TypedCoordinatesWithoutKeyOrNetworkFixThePlaceAndTheClockShowsMakkah)
{
    // Sets the device's time zone for this test, which the stored zone identifier is taken from.
    const DeviceZone riyadh("Asia/Riyadh");
    ScopedEnv noKey("SORVANE_GOOGLE_MAPS_KEY", std::nullopt);
    ScopedEnvStack offline;
    refuseEveryService(offline);
    settings->setMethod(u"Makkah"_s);

    type({u"21.4225, 39.8262"_s});
    // The coordinate pair becomes the only suggestion at once, with no pause and no search.
    ASSERT_EQ(location.suggestions()->count(), 1) << "at once, with no search";
    EXPECT_EQ(location.suggestions()->at(0)->label, u"21.4225, 39.8262"_s);
    EXPECT_TRUE(location.queryMessage().isEmpty());
    // Chosen by row; the work finishes later, so the test waits for the apply request.
    location.choose(0);
    ASSERT_TRUE(eventually([&] { return applied.count() == 1; }));

    EXPECT_TRUE(settings->hasUsableFixedAddress());
    EXPECT_EQ(settings->manualLat(), 21.4225);
    EXPECT_EQ(settings->manualLon(), 39.8262);
    EXPECT_EQ(settings->manualCity(), u"21.4225, 39.8262"_s);
    EXPECT_EQ(settings->manualPlaceId(), u""_s) << "no place identifier of an earlier address";
    EXPECT_EQ(settings->manualTzOffsetHours(), 3.0) << "the maps client's fall-back";
    EXPECT_EQ(settings->manualTimeZoneId(), u"Asia/Riyadh"_s) << "the device's zone with it";
    EXPECT_EQ(location.lookupMessage(), u"Applied ✓ — saved to your clock ID"_s);
    // Nothing at all reached the server, since every service points at the refusing URL.
    EXPECT_TRUE(server.received().isEmpty());

    // What the clock reloads with: the fixed place, computed on the device.
    const ClockBundle bundle
        = run(LocalBundleBuilder::build(settings->manualLat(), settings->manualLon(), *settings,
                                        settings->manualCity(), std::nullopt, true));
    EXPECT_EQ(bundle.location.lat, 21.4225);
    EXPECT_EQ(bundle.location.lon, 39.8262);
    EXPECT_EQ(bundle.location.tzOffsetHours, 3.0);
    EXPECT_EQ(bundle.prayers, LocalPrayerTimes::times(clock.now(), 21.4225, 39.8262, 3.0,
                                                      u"Makkah"_s, 1, u"angle"_s, 0));
    // Makkah's own clock: noon prayer a little past 12, isha 90 minutes after maghrib.
    EXPECT_TRUE(bundle.prayers.value(u"dhuhr"_s).startsWith(u"12:"_s))
        << bundle.prayers.value(u"dhuhr"_s).toStdString();
    const QTime maghrib = QTime::fromString(bundle.prayers.value(u"maghrib"_s), u"HH:mm"_s);
    const QTime isha = QTime::fromString(bundle.prayers.value(u"isha"_s), u"HH:mm"_s);
    EXPECT_EQ(maghrib.secsTo(isha), 90 * 60);
}

TEST_F(LocationPaneTest, TypedCoordinatesWithoutAKeyFollowTheDevicesSummerTime)
{
    // Typed in Berlin in January, the offset of the day is UTC+1; in July the
    // clock must be on UTC+2, as the wall clock is.
    const DeviceZone berlin("Europe/Berlin");
    ScopedEnv noKey("SORVANE_GOOGLE_MAPS_KEY", std::nullopt);
    ScopedEnvStack offline;
    refuseEveryService(offline);
    clock.set(QDateTime(QDate(2026, 1, 15), QTime(9, 0), Qt::UTC));

    type({u"52.52, 13.405"_s});
    ASSERT_EQ(location.suggestions()->count(), 1);
    location.choose(0);
    ASSERT_TRUE(eventually([&] { return applied.count() == 1; }));
    // In January the device zone gives UTC+1, stored as 1.0.
    EXPECT_EQ(settings->manualTzOffsetHours(), 1.0);
    EXPECT_EQ(settings->manualTimeZoneId(), u"Europe/Berlin"_s);
    EXPECT_EQ(onDisk().manualTimeZoneId, u"Europe/Berlin"_s);

    // Moving the clock to July and rebuilding gives 2.0, because the stored zone identifier is
    // used rather than the stored offset.
    clock.set(QDateTime(QDate(2026, 7, 15), QTime(9, 0), Qt::UTC));
    const ClockBundle july
        = run(LocalBundleBuilder::build(settings->manualLat(), settings->manualLon(), *settings,
                                        settings->manualCity(), std::nullopt, true));
    EXPECT_EQ(july.location.tzOffsetHours, 2.0);
    EXPECT_TRUE(july.prayers.value(u"dhuhr"_s).startsWith(u"13:"_s))
        << "noon in Berlin in summer: " << july.prayers.value(u"dhuhr"_s).toStdString();

    // At the point (0, 0) the fall-back is the meridian's, and no zone comes with it.
    EXPECT_EQ(GoogleMapsClient::fallbackZoneId(0.001, -0.002), std::nullopt);
    EXPECT_EQ(GoogleMapsClient::fallbackZoneId(52.52, 13.405), u"Europe/Berlin"_s);
}

TEST_F(LocationPaneTest, CoordinatesOffTheMapOrNotNumbersAreRefusedAndChangeNothing)
{
    ScopedEnv noKey("SORVANE_GOOGLE_MAPS_KEY", std::nullopt);
    // Snapshot before typing; nothing below may change the file.
    const StoredPlace before = onDisk();
    type({u"21.4225, 39.8262"_s});
    ASSERT_EQ(location.suggestions()->count(), 1);

    // Latitude 91 is outside -90 to 90, so the message replaces the earlier suggestion instead of
    // adding to it.
    type({u"91, 0"_s});
    EXPECT_EQ(location.queryMessage(),
              u"Those coordinates are off the map: latitude runs from -90 to 90, longitude from "
              u"-180 to 180."_s);
    EXPECT_EQ(location.suggestions()->count(), 0) << "the earlier suggestion is gone";
    // Text that is not a coordinate pair falls back to the no-key message.
    type({u"abc, def"_s});
    EXPECT_TRUE(location.queryMessage().startsWith(u"Address search needs a Google Maps key"_s));
    EXPECT_EQ(location.suggestions()->count(), 0);

    clock.advance(1h);
    settle();
    EXPECT_TRUE(onDisk() == before);
    EXPECT_EQ(applied.count(), 0);
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(LocationPaneTest, WithAKeyTypedCoordinatesAreTheirOwnSuggestionAndNotSearched)
{
    // Hemisphere letters turn into signs: S makes the latitude negative and E keeps the longitude
    // positive. Even with a key and an hour of waiting, no search is sent.
    type({u"33.8688 S, 151.2093 E"_s});
    clock.advance(1h);
    settle();
    ASSERT_EQ(location.suggestions()->count(), 1);
    EXPECT_EQ(location.suggestions()->at(0)->label, u"-33.8688, 151.2093"_s);
    EXPECT_TRUE(searches().isEmpty());
}

// ---- Refresh frequency and weather source ---------------------------------------------

TEST_F(LocationPaneTest, RefreshChoicesAndTheWeatherSourcePersistAcrossARestart)
{
    RefreshIntervalList *rows = location.refreshRows();
    // The refresh rows are checked for item-model rules while choices are made on them.
    QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    SettingsChoiceList *choices = location.intervalChoices();
    ASSERT_EQ(rows->rowCount(), 5);
    const QString titles[]
        = {u"Prayer times"_s, u"Weather"_s, u"NASA sun"_s, u"Alerts"_s, u"Maps / timezone"_s};
    // Stored hours per row, in the same order as titles. indexOf turns each chosen value into its
    // row in intervalChoices.
    const int defaults[] = {12, 4, 12, 4, 24};
    const int chosen[] = {24, 1, 6, 8, 2};
    for (int row = 0; row < 5; ++row) {
        const QModelIndex index = rows->index(row);
        EXPECT_EQ(index.data(RefreshIntervalList::TitleRole).toString(), titles[row]);
        EXPECT_EQ(choices->valueAt(index.data(RefreshIntervalList::SelectedIndexRole).toInt()),
                  defaults[row]);
        rows->choose(row, choices->indexOf(chosen[row]));
    }
    location.chooseWeatherMode(location.weatherModes()->indexOf(u"list"_s));
    location.chooseProvider(location.weatherProviders()->indexOf(u"openmeteo_ecmwf"_s));
    // Set while "list" is the mode; the later check shows the custom URL waits for the custom
    // mode.
    location.setCustomURL(u"https://forecast.example/v1/forecast?lat=1"_s);

    // The reopened model must read every choice back from the restarted settings.
    restart();
    LocationPaneModel reopened;
    reopened.setSettings(settings.get());
    for (int row = 0; row < 5; ++row) {
        const int selected = reopened.refreshRows()
                                 ->index(row)
                                 .data(RefreshIntervalList::SelectedIndexRole)
                                 .toInt();
        EXPECT_EQ(reopened.intervalChoices()->valueAt(selected), chosen[row]) << row;
    }
    EXPECT_EQ(settings->prayerRefreshHours(), 24);
    // "list" is mode row 1, which shows the provider picker.
    EXPECT_EQ(reopened.weatherModeIndex(), 1);
    EXPECT_TRUE(reopened.showsProviderPicker());
    EXPECT_EQ(reopened.weatherProviders()->labelAt(reopened.providerIndex()),
              u"Open-Meteo ECMWF"_s);
    reopened.chooseWeatherMode(2);
    EXPECT_EQ(reopened.customURL(), u"https://forecast.example/v1/forecast?lat=1"_s)
        << "each mode's value waits for it";
    EXPECT_EQ(settings->weatherProviderId(), u"openmeteo_ecmwf"_s);
}

TEST_F(LocationPaneTest, AStoredIntervalOutsideTheChoicesSelectsNoneAndStays)
{
    // 5 hours is not among the interval choices, so row 3 selects -1.
    prefs().setInteger(key(u"alertsRefreshHours"_s), 5);
    restart();
    location.setSettings(settings.get());
    EXPECT_EQ(location.refreshRows()->index(3).data(RefreshIntervalList::SelectedIndexRole), -1);
    // A choice index out of range and a row out of range both change nothing, in memory or in the
    // file.
    location.refreshRows()->choose(3, 99);
    location.refreshRows()->choose(7, 0);
    EXPECT_EQ(settings->alertsRefreshHours(), 5);
    EXPECT_EQ(prefs().integer(key(u"alertsRefreshHours"_s)), 5);
}

TEST_F(LocationPaneTest, EachWeatherModeShowsItsOwnControlsAndHelp)
{
    const struct {
        QString mode;
        int index;
        bool provider;
        bool custom;
        QString helpStart;
    } cases[] = {
        {u"auto"_s, 0, false, false, u"Auto detects weather for your city"_s},
        {u"list"_s, 1, true, false, u"Pick an Open-Meteo model."_s},
        {u"custom"_s, 2, false, true, u"Paste an Open-Meteo-compatible forecast URL"_s},
        {u"radar"_s, -1, false, false, u"Auto detects weather for your city"_s},
    };
    QSignalSpy changes(&location, &LocationPaneModel::weatherSourceChanged);
    // "radar" is no known mode, so it gives index -1 with auto's controls and help.
    for (const auto &c : cases) {
        settings->setWeatherSourceMode(c.mode);
        EXPECT_EQ(location.weatherModeIndex(), c.index) << c.mode.toStdString();
        EXPECT_EQ(location.showsProviderPicker(), c.provider) << c.mode.toStdString();
        EXPECT_EQ(location.showsCustomURL(), c.custom) << c.mode.toStdString();
        EXPECT_TRUE(location.weatherSourceHelp().startsWith(c.helpStart)) << c.mode.toStdString();
    }
    // Three emits for list, custom and radar; setting "auto" again first changed nothing.
    EXPECT_EQ(changes.count(), 3) << "auto was the mode already";
    EXPECT_EQ(location.providerIndex(), 0) << "a fresh install's provider: Open-Meteo (auto best)";
    EXPECT_EQ(location.weatherModes()->labelAt(1), u"Choose provider"_s);
    EXPECT_TRUE(location.customURLPrompt().endsWith(u"/v1/forecast?..."_s));
    EXPECT_TRUE(location.customURL().isEmpty());
}

TEST_F(LocationPaneTest, TheAboutSectionNamesTheServerAndItsLinksOpenInTheBrowser)
{
    EXPECT_TRUE(
        location.aboutText().contains(u"may still contact 127.0.0.1 for clock ID reclaim"_s));
    SettingsChoiceList *links = location.links();
    ASSERT_EQ(links->count(), 3);
    EXPECT_EQ(links->labelAt(0), u"Terms of Use"_s);
    EXPECT_EQ(links->labelAt(1), u"Privacy Policy"_s);
    EXPECT_EQ(links->labelAt(2), server.baseUrl().toString());
    for (int row = 0; row < 3; ++row)
        location.openLink(row);
    // Row 3 is past the three links, so it opens nothing and three URLs are opened in all.
    location.openLink(3);
    ASSERT_EQ(opener.opened().size(), 3);
    EXPECT_EQ(opener.opened()[0].path(), u"/terms"_s);
    EXPECT_EQ(opener.opened()[1].path(), u"/privacy"_s);
    EXPECT_EQ(opener.opened()[2], server.baseUrl());
}

TEST_F(LocationPaneTest, ABuildWithoutAServerSaysTheAddressStaysOnThisComputer)
{
    // With the server endpoint unset, the pane speaks of this computer, shows no links and the
    // choice is not uploaded.
    ScopedEnv noServer("SORVANE_ENDPOINT_SERVER", std::nullopt);
    LocationPaneModel local;
    local.setSettings(settings.get());
    EXPECT_EQ(local.savedWhereText(), u"Saved on this computer. A later launch skips this step."_s);
    EXPECT_TRUE(local.aboutText().endsWith(u"This build contacts no server of its maker."_s));
    EXPECT_EQ(local.links()->count(), 0);
    // A suggestion that already carries coordinates and no place identifier is stored without a
    // details lookup.
    run(local.choose(AddressSuggestion{.label = u"51.5, -0.12"_s, .lat = 51.5, .lon = -0.12}));
    EXPECT_EQ(local.lookupMessage(), u"Applied ✓ — saved on this computer"_s);
    EXPECT_EQ(settings->manualLat(), 51.5);
}
