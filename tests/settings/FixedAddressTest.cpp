/*
 * Tests how AppSettings handles a fixed clock address. It covers judging whether the stored
 * location fields are usable, repairing incomplete ones, storing a picked address, uploading it to
 * a fake server and pulling it back, reclaiming a clock identifier, and deriving a city hint from
 * address text. The fixture seeds the device id, clock id and privacy acceptance in the
 * preferences before any AppSettings is built, because construction loads whatever is stored;
 * tests call home.restart() between storing and constructing. onDisk() reads the preferences file
 * itself, and DiskWatch samples it on each change signal, so a test can require that a multi-field
 * change never leaves a mix of two places on disk. Coroutine results are awaited synchronously
 * with run(), and uploads() keeps only the POSTs to the address path.
 */
#include "SettingsTestHome.h"

#include "network/Http.h"
#include "platform/KeychainStore.h"
#include "settings/AppSettings.h"
#include "support/FakeHttpServer.h"
#include "support/Fixtures.h"
#include "support/UnansweredTimeOut.h"
#include "support/VirtualClock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;

namespace {

// Every location key is scoped under this id through scopedKey, and uploads and pulls are expected
// to send it as device_id.
const QString device = u"DEVICE-A"_s;
// Uploads (POST) and pulls (GET) share this path, so uploads() filters on the method as well as
// the path.
const QString addressPath = u"/v1/clock_address"_s;

// Every location field, as the settings hold them.
struct Place {
    bool useManualLocation = false;
    QString manualCity;
    QString manualPlaceId;
    double manualLat = 0;
    double manualLon = 0;
    double manualTzOffsetHours = 0;
    double lastKnownLat = 0;
    double lastKnownLon = 0;
    QString manualTimeZoneId;

    // Aggregate initialisation, so the getters must follow the member order above. A new field
    // also needs updating in onDisk, operator<<, store, forgetLocation and DiskWatch.
    static Place of(const AppSettings &s)
    {
        return {s.useManualLocation(), s.manualCity(),   s.manualPlaceId(),
                s.manualLat(),         s.manualLon(),    s.manualTzOffsetHours(),
                s.lastKnownLat(),      s.lastKnownLon(), s.manualTimeZoneId()};
    }
    // Compares all nine fields, with exact equality for the doubles, so coordinates are checked
    // exactly as stored and with no tolerance.
    friend bool operator==(const Place &, const Place &) = default;
};

// Lets gtest print a Place when an EXPECT_EQ fails and when a sampled DiskWatch place is streamed
// into a failure message.
std::ostream &operator<<(std::ostream &out, const Place &p)
{
    return out << "{use " << p.useManualLocation << ", city '" << p.manualCity.toStdString()
               << "', place '" << p.manualPlaceId.toStdString() << "', " << p.manualLat << ","
               << p.manualLon << ", tz " << p.manualTzOffsetHours << ", last " << p.lastKnownLat
               << "," << p.lastKnownLon << ", zone '" << p.manualTimeZoneId.toStdString() << "'}";
}

// A complete street address whose last known coordinates equal its fixed ones, matching what
// APickedAddressIsStoredAndUploaded expects a pick to write.
const Place leedsStreet{.useManualLocation = true,
                        .manualCity = u"12 King Street, Leeds"_s,
                        .manualPlaceId = u"ChIJ-leeds"_s,
                        .manualLat = 53.7979,
                        .manualLon = -1.5493,
                        .manualTzOffsetHours = 1.0,
                        .lastKnownLat = 53.7979,
                        .lastKnownLon = -1.5493,
                        .manualTimeZoneId = u"Europe/London"_s};

// Compact output, with no indentation, builds the fake server's answer bodies.
QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The fixture record with one field replaced by value. Tests pass an Undefined value where the
// field should be missing.
QByteArray savedAddress(const QString &at, const QJsonValue &value)
{
    return json(Fixtures::with(Fixtures::readObject(u"network/clock_address.json"_s), at, value));
}

// The location fields as another start of the clock (or one killed at this
// very moment) would find them: read from the file, not this process's store.
Place onDisk()
{
    // A missing string key becomes an empty QString through value_or, so an absent field and an
    // empty stored one compare equal in a Place.
    Preferences file(Preferences::standardPath());
    const auto key = [](const char *name) { return scopedKey(device, QString::fromLatin1(name)); };
    // Aggregate initialisation again: the reads must stay in Place's member order.
    return {file.boolean(key("useManualLocation")),
            file.string(key("manualCity")).value_or(QString()),
            file.string(key("manualPlaceId")).value_or(QString()),
            file.doubleValue(key("manualLat")),
            file.doubleValue(key("manualLon")),
            file.doubleValue(key("manualTzOffsetHours")),
            file.doubleValue(key("lastKnownLat")),
            file.doubleValue(key("lastKnownLon")),
            file.string(key("manualTimeZoneId")).value_or(QString())};
}

// Notes the file's place at every change the settings announce while it
// lives: each is a moment the clock could be killed at.
class DiskWatch
{
public:
    // One connection per change signal, including clockIdChanged, because a pull may also replace
    // the identifier. Each fired signal appends the file's current place.
    explicit DiskWatch(AppSettings &s)
    {
        for (const auto changed :
             {&AppSettings::useManualLocationChanged, &AppSettings::manualCityChanged,
              &AppSettings::manualPlaceIdChanged, &AppSettings::manualLatChanged,
              &AppSettings::manualLonChanged, &AppSettings::manualTzOffsetHoursChanged,
              &AppSettings::lastKnownLatChanged, &AppSettings::lastKnownLonChanged,
              &AppSettings::clockIdChanged})
            m_connections.append(QObject::connect(&s, changed, [this] { seen.append(onDisk()); }));
    }
    // The lambdas capture this. Without disconnecting, a signal sent after the watch's scope ends
    // would append to a destroyed object while the settings live on, as in the second half of
    // AChangeOfPlaceReachesTheDiskWholeOrNotAtAll.
    ~DiskWatch()
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
    }

    // Places in signal order; it stays empty if no watched signal fired, so tests assert it is
    // non-empty before trusting the loop over it.
    QList<Place> seen;

private:
    QList<QMetaObject::Connection> m_connections;
};

// A private home with a fake maker's server; settings stored before
// construction are what the store loads.
class FixedAddressTest : public ::testing::Test
{
protected:
    // These steps run before any settings() call. deviceId is stored unscoped, while the clock id
    // and privacy flag go under device-scoped keys.
    FixedAddressTest()
    {
        server.serveAs("SERVER");
        home.markCleanupDone();
        prefs().setString(u"deviceId"_s, device);
        // The identifier tests expect in upload bodies and pull queries until a pull or reclaim
        // replaces it.
        prefs().setString(key(u"clockId"_s), u"clk-0a1b2c3d"_s);
        prefs().setBool(key(u"acceptedPrivacy"_s), true);
    }

    static Preferences &prefs() { return Preferences::standard(); }
    static QString key(const QString &name) { return scopedKey(device, name); }

    // Clears all nine location keys. store() skips the offset when asked and skips an empty zone
    // id, so without this a loop case would inherit those keys from the case before.
    static void forgetLocation()
    {
        for (const char *name :
             {"useManualLocation", "manualCity", "manualPlaceId", "manualLat", "manualLon",
              "manualTzOffsetHours", "manualTimeZoneId", "lastKnownLat", "lastKnownLon"})
            prefs().remove(key(QString::fromLatin1(name)));
    }

    // With withOffset false the offset key stays absent, which is how tests get
    // hasManualTimezone() false. For example, store(makkah) writes an offset of 3.0 but no zone
    // key, since makkah's zone id is empty.
    static void store(const Place &p, bool withOffset = true)
    {
        prefs().setBool(key(u"useManualLocation"_s), p.useManualLocation);
        prefs().setString(key(u"manualCity"_s), p.manualCity);
        prefs().setString(key(u"manualPlaceId"_s), p.manualPlaceId);
        prefs().setDouble(key(u"manualLat"_s), p.manualLat);
        prefs().setDouble(key(u"manualLon"_s), p.manualLon);
        if (withOffset)
            prefs().setDouble(key(u"manualTzOffsetHours"_s), p.manualTzOffsetHours);
        if (!p.manualTimeZoneId.isEmpty())
            prefs().setString(key(u"manualTimeZoneId"_s), p.manualTimeZoneId);
        prefs().setDouble(key(u"lastKnownLat"_s), p.lastKnownLat);
        prefs().setDouble(key(u"lastKnownLon"_s), p.lastKnownLon);
    }

    // Each call builds a new AppSettings that loads the stored preferences, so two settings()
    // calls in one test see each other's writes only through the store.
    std::unique_ptr<AppSettings> settings() const
    {
        return std::make_unique<AppSettings>(testHost(), keptIdentity());
    }

    // Blocks until the coroutine finishes, so push, pull and reclaim results can be checked as
    // plain values.
    template<typename T>
    static T run(QCoro::Task<T> task)
    {
        return QCoro::waitFor(std::move(task));
    }

    // GETs from pulls are left out, so "no upload" checks are not upset by a download.
    QList<FakeHttpServer::Received> uploads() const
    {
        QList<FakeHttpServer::Received> posts;
        const auto requests = server.received();
        for (const auto &request : requests) {
            if (request.method == "POST" && request.path == addressPath)
                posts.append(request);
        }
        return posts;
    }

    // A body that is not a JSON object parses to an empty object, which then fails any comparison
    // with an expected body.
    static QJsonObject bodyOf(const FakeHttpServer::Received &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }

    // The identifier as kept in the keychain under AppSettings's account, checked next to the
    // preferences copy.
    static std::optional<QString> keychainClockId()
    {
        return keychainItem(AppSettings::clockIdAccount());
    }

    // Declared first, so the private home exists before the server and the time-out helper are
    // built.
    SettingsHome home;
    VirtualClock clock;
    FakeHttpServer server;
    // Built from server and clock, so it must stay declared after both members.
    UnansweredTimeOut timeOuts{server, clock};
};

} // namespace

// ---- Judging the fixed address ----------------------------------------------------

TEST_F(FixedAddressTest, CoordinatesCountOnlyBeyondATenthOfAThousandthOfADegree)
{
    // Each row sets the use flag, the address text and the two fixed coordinates, and expects
    // hasManualCoordinates() and hasUsableFixedAddress(). The rows show that a coordinate counts
    // only when its size exceeds 0.001: lat 0 with lon 0.002 counts, while 0.0005 with -0.001 does
    // not. They also show that nothing counts while not in use, and that blank text keeps
    // coordinates but is not usable.
    const struct {
        const char *name;
        bool use;
        const char *city;
        double lat;
        double lon;
        bool coordinates;
        bool usable;
    } cases[] = {
        {"a complete address", true, "Leeds", 53.8, -1.55, true, true},
        {"not in use", false, "Leeds", 53.8, -1.55, false, false},
        {"one coordinate is enough", true, "Leeds", 0, 0.002, true, true},
        {"both within 0.001 of zero", true, "Leeds", 0.0005, -0.001, false, false},
        {"an address of only white space", true, " \n\t", 53.8, -1.55, true, false},
    };
    for (const auto &c : cases) {
        // Every row sets all four fields it judges, so values a previous row's setters stored
        // cannot leak into the judgement.
        auto s = settings();
        s->setUseManualLocation(c.use);
        s->setManualCity(QString::fromUtf8(c.city));
        s->setManualLat(c.lat);
        s->setManualLon(c.lon);
        EXPECT_EQ(s->hasManualCoordinates(), c.coordinates) << c.name;
        EXPECT_EQ(s->hasUsableFixedAddress(), c.usable) << c.name;
    }
}

TEST_F(FixedAddressTest, AnOffsetCountsOnceStoredEvenWhenItIsZero)
{
    {
        auto s = settings();
        // The seeded home stores no offset.
        EXPECT_FALSE(s->hasManualTimezone());
        s->flushLocationFieldsToDisk();
        // The contains check shows that flushing with no offset leaves the key unwritten on disk
        // as well as in memory.
        EXPECT_FALSE(s->hasManualTimezone()) << "a flush does not make up an offset";
        EXPECT_FALSE(prefs().contains(key(u"manualTzOffsetHours"_s)));
        // Zero is a real offset: what counts is that a value is stored, not that it is non-zero.
        s->setManualTzOffsetHours(0);
        EXPECT_TRUE(s->hasManualTimezone());
        s->flushLocationFieldsToDisk();
        EXPECT_TRUE(s->hasManualTimezone());
    }
    // Reloading from the file shows that the stored zero outlives the process.
    home.restart();
    EXPECT_TRUE(settings()->hasManualTimezone()) << "and it stays after a restart";
}

// ---- Mending ----------------------------------------------------------------------

TEST_F(FixedAddressTest, ConstructionCopiesTheLastPlaceIntoEmptyFixedCoordinates)
{
    // In use, with only last known coordinates and no offset. store() writes the fixed coordinates
    // as 0, and construction is expected to replace them with 21.42 and 39.83.
    store({.useManualLocation = true,
           .manualCity = u"Makkah"_s,
           .lastKnownLat = 21.42,
           .lastKnownLon = 39.83},
          false);
    home.restart();
    auto s = settings();
    EXPECT_EQ(s->manualLat(), 21.42);
    EXPECT_EQ(s->manualLon(), 39.83);
    // Reading the file shows the copy was written, not only held in memory.
    EXPECT_EQ(onDisk().manualLat, 21.42);
    EXPECT_EQ(onDisk().manualLon, 39.83);
    // The repair must not write an offset while copying coordinates.
    EXPECT_FALSE(s->hasManualTimezone()) << "no offset is invented on the way";

    // Not in use, or no last place: nothing to copy and nothing written.
    for (const Place &p : {Place{.useManualLocation = false, .lastKnownLat = 21.42},
                           Place{.useManualLocation = true, .lastKnownLat = 0.0009}}) {
        // Clears the coordinates copied by the previous step or case before storing the next one.
        forgetLocation();
        store(p, false);
        // store() wrote manualLat as 0. Removing it means any write made by construction would
        // show up as the key existing again. The two places are not in use, and in use with a last
        // latitude of 0.0009, which is within 0.001 of zero.
        prefs().remove(key(u"manualLat"_s));
        home.restart();
        auto t = settings();
        EXPECT_EQ(t->manualLat(), 0.0);
        EXPECT_FALSE(prefs().contains(key(u"manualLat"_s)));
    }
}

TEST_F(FixedAddressTest, TheRepairTakesTheCityHintOnlyForAnEmptyAddress)
{
    // Rows give the stored address, the city hint passed to the repair and the expected address.
    // The hint is trimmed (" Leeds \n" gives "Leeds"), blank stored text counts as empty, the use
    // flag does not matter, and a blank or missing hint leaves the address empty.
    const struct {
        const char *name;
        bool use;
        QString stored;
        std::optional<QString> hint;
        QString city;
    } cases[] = {
        {"an empty address", true, u""_s, u" Leeds \n"_s, u"Leeds"_s},
        {"an address of spaces", true, u"   "_s, u"Leeds"_s, u"Leeds"_s},
        {"even when not in use", false, u""_s, u"Leeds"_s, u"Leeds"_s},
        {"a stored address", true, u"York"_s, u"Leeds"_s, u"York"_s},
        {"a hint of spaces", true, u""_s, u"  "_s, u""_s},
        {"no hint", true, u""_s, std::nullopt, u""_s},
    };
    for (const auto &c : cases) {
        auto s = settings();
        s->setUseManualLocation(c.use);
        s->setManualCity(c.stored);
        // No offset hint, so only the address text is in play.
        s->healIncompleteManualLocation(c.hint, std::nullopt);
        EXPECT_EQ(s->manualCity(), c.city) << c.name;
        EXPECT_EQ(onDisk().manualCity, c.city) << c.name;
    }
}

TEST_F(FixedAddressTest, TheRepairBelievesAZeroOffsetOnlyNearZeroZero)
{
    // Rows give an offset hint and stored coordinates. Non-zero hints are taken anywhere. A zero
    // hint (and 0.01, which is treated as zero) is taken only when fixed latitude, fixed longitude
    // and last latitude are all near zero: 0.5, -0.5 and 0.9 pass, while 1.0, a longitude of 120
    // or a last latitude of -33.9 fail. The last longitude (80) is not consulted.
    const struct {
        const char *name;
        double hint;
        double manualLat;
        double manualLon;
        double lastKnownLat;
        double lastKnownLon;
        bool adopted;
    } cases[] = {
        {"3 anywhere", 3, 53.8, -1.55, 53.8, -1.55, true},
        {"-0.5 anywhere", -0.5, 53.8, -1.55, 53.8, -1.55, true},
        {"0 near (0, 0)", 0, 0.5, -0.5, 0.9, 80, true}, // the last longitude is not asked
        {"0 with a latitude of 1", 0, 1.0, 0, 0, 0, false},
        {"0 with a longitude far away", 0, 0.5, 120, 0, 0, false},
        {"0 with a last latitude far away", 0, 0.5, 0.5, -33.9, 0, false},
        {"0.01 counts as 0", 0.01, 53.8, -1.55, 53.8, -1.55, false},
    };
    for (const auto &c : cases) {
        // Each row starts from a reloaded store with no offset, so hasManualTimezone() reflects
        // only this repair.
        forgetLocation();
        store({.useManualLocation = true,
               .manualCity = u"Somewhere"_s,
               .manualLat = c.manualLat,
               .manualLon = c.manualLon,
               .lastKnownLat = c.lastKnownLat,
               .lastKnownLon = c.lastKnownLon},
              false);
        home.restart();
        auto s = settings();
        s->healIncompleteManualLocation(std::nullopt, c.hint);
        EXPECT_EQ(s->hasManualTimezone(), c.adopted) << c.name;
        if (c.adopted) {
            // An adopted offset must equal the hint exactly, both in memory and on disk.
            EXPECT_EQ(s->manualTzOffsetHours(), c.hint) << c.name;
            EXPECT_EQ(onDisk().manualTzOffsetHours, c.hint) << c.name;
        }
    }

    // Built on the last row's stored state, which has no offset, so 5.5 is the only offset stored
    // before the repair is offered 3.0.
    auto s = settings();
    s->setManualTzOffsetHours(5.5);
    s->healIncompleteManualLocation(std::nullopt, 3.0);
    EXPECT_EQ(s->manualTzOffsetHours(), 5.5) << "a stored offset is never replaced";
}

// ---- The address the user picks ----------------------------------------------------

TEST_F(FixedAddressTest, APickedAddressIsStoredAndUploaded)
{
    // An accepting answer, so the upload has somewhere to land.
    server.onPost(addressPath, Answer::json(R"({"ok": true})"));
    auto s = settings();
    // Surrounding spaces are expected to be trimmed, and the last known coordinates set to the
    // picked ones.
    s->rememberFixedLocation(u"  5 Rue Exemple, 75001 Paris, France \n"_s, 48.8566, 2.3522,
                             u"ChIJ-paris"_s, 2.0, u"Europe/Paris"_s);
    const Place paris{.useManualLocation = true,
                      .manualCity = u"5 Rue Exemple, 75001 Paris, France"_s,
                      .manualPlaceId = u"ChIJ-paris"_s,
                      .manualLat = 48.8566,
                      .manualLon = 2.3522,
                      .manualTzOffsetHours = 2.0,
                      .lastKnownLat = 48.8566,
                      .lastKnownLon = 2.3522,
                      .manualTimeZoneId = u"Europe/Paris"_s};
    EXPECT_EQ(Place::of(*s), paris);
    EXPECT_EQ(onDisk(), paris);

    // The upload is checked after rememberFixedLocation returns, so the test polls for up to 30
    // seconds of real time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !uploads().isEmpty(); }, 30000));
    const auto upload = uploads().first();
    EXPECT_EQ(upload.header("Content-Type"), QByteArray("application/json"));
    // "France" in the body is the city hint for this address text, matching the CityHint row for
    // the same address.
    EXPECT_EQ(bodyOf(upload), (QJsonObject{{u"clock_id"_s, u"clk-0a1b2c3d"_s},
                                           {u"address"_s, paris.manualCity},
                                           {u"lat"_s, 48.8566},
                                           {u"lon"_s, 2.3522},
                                           {u"device_id"_s, device},
                                           {u"tz_offset_hours"_s, 2.0},
                                           {u"city"_s, u"France"_s},
                                           {u"place_id"_s, u"ChIJ-paris"_s},
                                           {u"time_zone_id"_s, u"Europe/Paris"_s}}));
}

// Every sampled file state must be the whole old place or the whole new one, so the clock killed
// at any signal restarts with a consistent place.
TEST_F(FixedAddressTest, AChangeOfPlaceReachesTheDiskWholeOrNotAtAll)
{
    server.onPost(addressPath, Answer::json(R"({"ok": true})"));
    // The pulled record differs from makkah (it is Leeds, with another identifier), so the pull
    // really changes the place.
    server.onGet(addressPath, Answer::json(savedAddress(u"clock_id"_s, u"clk-9f3a27c1"_s)));
    const Place makkah{.useManualLocation = true,
                       .manualCity = u"1 Ibrahim Al Khalil Rd, Makkah"_s,
                       .manualPlaceId = u"ChIJ-makkah"_s,
                       .manualLat = 21.4225,
                       .manualLon = 39.8262,
                       .manualTzOffsetHours = 3.0,
                       .lastKnownLat = 21.4225,
                       .lastKnownLon = 39.8262};
    store(makkah);
    home.restart();
    auto s = settings();

    {
        const DiskWatch watch(*s);
        s->rememberFixedLocation(leedsStreet.manualCity, leedsStreet.manualLat,
                                 leedsStreet.manualLon, leedsStreet.manualPlaceId,
                                 leedsStreet.manualTzOffsetHours, leedsStreet.manualTimeZoneId);
        // A non-empty sample list shows the loop below checked at least one moment.
        ASSERT_FALSE(watch.seen.isEmpty());
        for (const Place &seen : watch.seen)
            EXPECT_TRUE(seen == makkah || seen == leedsStreet) << "a picked address: " << seen;
    }
    EXPECT_EQ(onDisk(), leedsStreet);

    // Back to Makkah, then the server's copy (Leeds, with another identifier).
    s->rememberFixedLocation(makkah.manualCity, makkah.manualLat, makkah.manualLon,
                             makkah.manualPlaceId, makkah.manualTzOffsetHours);
    // A new watch, started after the switch back, samples only the pull.
    const DiskWatch watch(*s);
    // Forced, because makkah is a complete street address that an unforced pull would not ask
    // about.
    ASSERT_TRUE(run(s->pullSavedAddressFromServer(true)));
    const Place pulled = Place::of(*s);
    // Without a real change, the loop below would pass trivially.
    ASSERT_NE(pulled, makkah);
    for (const Place &seen : watch.seen)
        EXPECT_TRUE(seen == makkah || seen == pulled) << "a pulled address: " << seen;
    EXPECT_EQ(onDisk(), pulled);
}

TEST_F(FixedAddressTest, ANewAddressWithoutOffsetOrPlaceKeepsNoneOfThePreviousOnes)
{
    server.onPost(addressPath, Answer::json(R"({"ok": true})"));
    store(leedsStreet);
    home.restart();
    auto s = settings();
    ASSERT_TRUE(s->hasManualTimezone());

    // No place id and no offset are given. The previous ones, and London's zone id, must not carry
    // over to the new place.
    s->rememberFixedLocation(u"Makkah"_s, 21.4225, 39.8262, std::nullopt, std::nullopt);
    EXPECT_EQ(s->manualPlaceId(), u""_s);
    EXPECT_EQ(s->manualTzOffsetHours(), 0.0);
    EXPECT_FALSE(s->hasManualTimezone()) << "the new place's offset is looked up afresh";
    EXPECT_EQ(s->manualTimeZoneId(), u""_s) << "London's zone stays with London";
    EXPECT_EQ(onDisk().manualPlaceId, u""_s);
    EXPECT_EQ(onDisk().manualTimeZoneId, u""_s);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !uploads().isEmpty(); }, 30000));
    const QJsonObject body = bodyOf(uploads().first());
    EXPECT_FALSE(body.contains(u"tz_offset_hours"_s));
    EXPECT_FALSE(body.contains(u"place_id"_s));
    EXPECT_FALSE(body.contains(u"time_zone_id"_s));
    // A single-piece address is its own city hint.
    EXPECT_EQ(body.value(u"city"_s), u"Makkah"_s) << "a one-piece address is its own city";
}

TEST_F(FixedAddressTest, APickWithABlankTextKeepsTheStoredAddressText)
{
    store(leedsStreet);
    home.restart();
    auto s = settings();
    // Blank text with a new place id: the stored text stays, but the other fields still take the
    // new values.
    s->rememberFixedLocation(u"  "_s, 53.8, -1.55, u"ChIJ-other"_s, 1.0);
    EXPECT_EQ(s->manualCity(), leedsStreet.manualCity);
    EXPECT_EQ(s->manualPlaceId(), u"ChIJ-other"_s);
}

// ---- The upload --------------------------------------------------------------------

TEST_F(FixedAddressTest, AnIncompleteAddressIsNeverUploaded)
{
    // The server would accept, so each false result comes from the settings refusing. The final
    // check shows that no request of any kind was sent.
    server.onPost(addressPath, Answer::json(R"({"ok": true})"));
    const struct {
        const char *name;
        Place place;
    } cases[] = {
        {"not in use", {.useManualLocation = false, .manualCity = u"Leeds"_s, .manualLat = 53.8}},
        {"an address of spaces",
         {.useManualLocation = true, .manualCity = u"   "_s, .manualLat = 53.8}},
        {"coordinates 0.0005 and 0",
         {.useManualLocation = true, .manualCity = u"Leeds"_s, .manualLat = 0.0005}},
    };
    // Rows: not in use, an address of spaces, and coordinates of 0.0005 and 0, which are within
    // 0.001 of zero.
    for (const auto &c : cases) {
        auto s = settings();
        s->setUseManualLocation(c.place.useManualLocation);
        s->setManualCity(c.place.manualCity);
        s->setManualLat(c.place.manualLat);
        s->setManualLon(c.place.manualLon);
        EXPECT_FALSE(run(s->pushSavedAddressToServer())) << c.name;
    }
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(FixedAddressTest, AnUploadIsAcceptedOnlyOnAJsonTrueOk)
{
    store(leedsStreet);
    home.restart();
    auto s = settings();
    // Only a JSON object whose ok is boolean true is accepted, whatever the HTTP status (a 500
    // with ok true counts). Text "true", 1, false, a missing ok, an array, an HTML page and an
    // answer that never comes are all refusals.
    const struct {
        const char *name;
        Answer answer;
        bool accepted;
    } cases[] = {
        {"ok true", Answer::json(R"({"ok": true})"), true},
        {"ok true under status 500", Answer::json(R"({"ok": true, "error": "late"})", 500), true},
        {"ok as the text true", Answer::json(R"({"ok": "true"})"), false},
        {"ok as 1", Answer::json(R"({"ok": 1})"), false},
        {"ok false", Answer::json(R"({"ok": false})"), false},
        {"no ok", Answer::json(R"({"saved": true})"), false},
        {"a list", Answer::json(R"([{"ok": true}])"), false},
        {"an HTML page", Answer::html(Fixtures::read(u"network/error_page.html"_s), 502), false},
        {"too slow", Answer::json(R"({"ok": true})").never(), false},
    };
    for (const auto &c : cases) {
        // Each row installs its own answer on the same path before uploading again.
        server.onPost(addressPath, c.answer);
        EXPECT_EQ(run(s->pushSavedAddressToServer()), c.accepted) << c.name;
    }
    // With the server gone, the request cannot complete and the upload reports false.
    server.stop();
    EXPECT_FALSE(run(s->pushSavedAddressToServer())) << "no server";
    // No outcome of an upload, accepted or not, may alter the stored place.
    EXPECT_EQ(Place::of(*s), leedsStreet) << "an upload changes nothing here";
}

TEST_F(FixedAddressTest, TheUploadCarriesTheOffsetOnlyWhenOneIsStored)
{
    server.onPost(addressPath, Answer::json(R"({"ok": true})"));
    // Address with surrounding spaces and no stored offset.
    store({.useManualLocation = true,
           .manualCity = u" 123 Main St, Springfield, USA "_s,
           .manualLat = 39.7817,
           .manualLon = -89.6501},
          false);
    home.restart();
    auto s = settings();
    EXPECT_TRUE(run(s->pushSavedAddressToServer()));
    // Storing zero is enough for the second body to carry tz_offset_hours, with the value 0.
    s->setManualTzOffsetHours(0);
    EXPECT_TRUE(run(s->pushSavedAddressToServer()));

    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 2);
    // No place_id or time_zone_id keys, since none were stored; "Springfield" is the city hint for
    // this address.
    const QJsonObject expected{{u"clock_id"_s, u"clk-0a1b2c3d"_s},
                               {u"address"_s, u"123 Main St, Springfield, USA"_s},
                               {u"lat"_s, 39.7817},
                               {u"lon"_s, -89.6501},
                               {u"device_id"_s, device},
                               {u"city"_s, u"Springfield"_s}};
    EXPECT_EQ(bodyOf(sent[0]), expected);
    QJsonObject withOffset = expected;
    withOffset.insert(u"tz_offset_hours"_s, 0.0);
    EXPECT_EQ(bodyOf(sent[1]), withOffset);
}

// ---- The download ------------------------------------------------------------------

TEST_F(FixedAddressTest, APulledRecordFillsEveryLocationField)
{
    // The record's clock_id is padded and upper case. It is expected trimmed and lowercased, and
    // it replaces the seeded identifier in both settings and keychain.
    server.onGet(addressPath, Answer::json(savedAddress(u"clock_id"_s, u" CLK-9F3A27C1 "_s)));
    auto s = settings();
    // Unforced, yet asked, because the seeded home holds no usable address.
    EXPECT_TRUE(run(s->pullSavedAddressFromServer(false)));

    // Every field comes from the fixture record, and the last known coordinates equal the fixed
    // ones.
    const Place pulled{.useManualLocation = true,
                       .manualCity = u"12 King Street, Leeds LS1 2HL, UK"_s,
                       .manualPlaceId = u"ChIJ3xYdM5pZeUgRk2nqJQm8b5E"_s,
                       .manualLat = 53.7979438,
                       .manualLon = -1.5493371,
                       .manualTzOffsetHours = 1.0,
                       .lastKnownLat = 53.7979438,
                       .lastKnownLon = -1.5493371};
    EXPECT_EQ(Place::of(*s), pulled);
    EXPECT_EQ(onDisk(), pulled);
    EXPECT_EQ(s->clockId(), u"clk-9f3a27c1"_s) << "the server's identifier, in lower case";
    EXPECT_EQ(keychainClockId(), u"clk-9f3a27c1"_s);

    // The query carries the identifier held before the pull, along with the device id.
    const auto request = server.received().first();
    EXPECT_EQ(request.query.queryItemValue(u"clock_id"_s), u"clk-0a1b2c3d"_s);
    EXPECT_EQ(request.query.queryItemValue(u"device_id"_s), device);
    EXPECT_EQ(uploads().size(), 0) << "a download never uploads";
}

TEST_F(FixedAddressTest, APulledRecordWithoutOffsetOrPlaceKeepsNoneOfThePreviousOnes)
{
    // The offset and place id are dropped, and the address is made a street address so that the
    // AStreetAddressHere rule cannot reject it.
    QJsonObject record = Fixtures::readObject(u"network/clock_address.json"_s);
    record.remove(u"tz_offset_hours"_s);
    record.remove(u"place_id"_s);
    record.insert(u"address"_s, u"1 Ibrahim Al Khalil Rd, Makkah"_s);
    server.onGet(addressPath, Answer::json(json(record)));
    store(leedsStreet);
    home.restart();
    auto s = settings();
    EXPECT_TRUE(run(s->pullSavedAddressFromServer(true)));
    EXPECT_EQ(s->manualCity(), u"1 Ibrahim Al Khalil Rd, Makkah"_s);
    EXPECT_EQ(s->manualPlaceId(), u""_s);
    EXPECT_FALSE(s->hasManualTimezone());
}

TEST_F(FixedAddressTest, ACompleteStreetAddressIsNotAskedAboutUnlessForced)
{
    server.onGet(addressPath, Answer::json(Fixtures::read(u"network/clock_address.json"_s)));
    store(leedsStreet);
    home.restart();
    auto s = settings();
    // A complete street address with no force: true is returned without any request.
    EXPECT_TRUE(run(s->pullSavedAddressFromServer(false)));
    EXPECT_TRUE(server.received().isEmpty());

    s->setUseManualLocation(false);
    // Still no request; the false only reports that the address is not usable while not in use.
    EXPECT_FALSE(run(s->pullSavedAddressFromServer(false))) << "the answer is whether it is usable";
    EXPECT_TRUE(server.received().isEmpty());

    s->setManualCity(u"Leeds"_s);
    // A one-piece town name triggers the request, and the pulled record makes the address usable
    // again, so the result is true.
    EXPECT_TRUE(run(s->pullSavedAddressFromServer(false))) << "a town name is asked about";
    EXPECT_EQ(server.received().size(), 1);
}

TEST_F(FixedAddressTest, AStreetAddressHereIsNotGivenUpForATownNameThere)
{
    // The server holds only a town name, while the home holds a street address.
    server.onGet(addressPath, Answer::json(savedAddress(u"address"_s, u"Leeds"_s)));
    store(leedsStreet);
    home.restart();
    auto s = settings();
    // Forced, so the request is made, but the town name is turned down and the stored place is
    // kept.
    EXPECT_TRUE(run(s->pullSavedAddressFromServer(true)));
    EXPECT_EQ(server.received().size(), 1);
    EXPECT_EQ(Place::of(*s), leedsStreet);
    EXPECT_EQ(s->clockId(), u"clk-0a1b2c3d"_s) << "nor is the identifier that came with it";

    s->setUseManualLocation(false);
    // Not in use, and the town name is still refused, so the result is false and the flag stays
    // off.
    EXPECT_FALSE(run(s->pullSavedAddressFromServer(true)));
    EXPECT_FALSE(s->useManualLocation());
}

TEST_F(FixedAddressTest, AnUnusableRecordChangesNothing)
{
    // An Undefined value makes savedAddress leave the field out of the record.
    const QJsonValue removed(QJsonValue::Undefined);
    // Each row's answer must make the pull return false and leave the place and identifier
    // untouched: not found, missing or blank address, missing, null or text coordinates, near-zero
    // coordinates, an HTML page, or no answer.
    const struct {
        const char *name;
        Answer answer;
    } cases[] = {
        {"not found", Answer::json(R"({"found": false})")},
        {"found false with an address", Answer::json(savedAddress(u"found"_s, false))},
        {"no address", Answer::json(savedAddress(u"address"_s, removed))},
        {"an address of spaces", Answer::json(savedAddress(u"address"_s, u" \n "_s))},
        {"no latitude", Answer::json(savedAddress(u"lat"_s, removed))},
        {"a null longitude", Answer::json(savedAddress(u"lon"_s, QJsonValue::Null))},
        {"a latitude as text", Answer::json(savedAddress(u"lat"_s, u"53.79"_s))},
        {"coordinates 0.0005 and 0",
         Answer::json(json(Fixtures::with(
             QJsonDocument::fromJson(savedAddress(u"lat"_s, 0.0005)).object(), u"lon"_s, 0.0)))},
        {"an HTML page", Answer::html(Fixtures::read(u"network/error_page.html"_s), 503)},
        {"too slow", Answer::json(Fixtures::read(u"network/clock_address.json"_s)).never()},
    };
    // Stored not in use, so any row wrongly accepted would turn the flag on and fail the
    // comparison.
    const Place before{.useManualLocation = false, .manualCity = u"Leeds"_s, .manualLat = 53.8};
    store(before, false);
    home.restart();
    auto s = settings();
    for (const auto &c : cases) {
        server.onGet(addressPath, c.answer);
        EXPECT_FALSE(run(s->pullSavedAddressFromServer(true))) << c.name;
        EXPECT_EQ(Place::of(*s), before) << c.name;
        EXPECT_EQ(s->clockId(), u"clk-0a1b2c3d"_s) << c.name;
    }
}

// ---- Reclaiming a clock identifier -----------------------------------------------------

TEST_F(FixedAddressTest, AReclaimedIdentifierIsTakenInLowerCaseAndItsAddressPulled)
{
    server.onGet(addressPath, Answer::json(savedAddress(u"clock_id"_s, u"clk-abcdef12"_s)));
    store(leedsStreet);
    home.restart();
    auto s = settings();
    // Typed with padding, upper case and a newline; it is expected stored trimmed and lowercased
    // in settings, preferences and keychain.
    EXPECT_TRUE(run(s->reclaimClockId(u" CLK-ABCDEF12 \n"_s)));
    EXPECT_EQ(s->clockId(), u"clk-abcdef12"_s);
    EXPECT_EQ(prefs().string(key(u"clockId"_s)), u"clk-abcdef12"_s);
    EXPECT_EQ(keychainClockId(), u"clk-abcdef12"_s);
    // leedsStreet is complete, yet a reclaim still asks the server.
    ASSERT_EQ(server.received().size(), 1) << "asked even for a complete street address";
    // The query already carries the reclaimed identifier, so it is taken before the request is
    // sent.
    EXPECT_EQ(server.received()[0].query.queryItemValue(u"clock_id"_s), u"clk-abcdef12"_s);
    EXPECT_EQ(s->manualCity(), u"12 King Street, Leeds LS1 2HL, UK"_s);
}

TEST_F(FixedAddressTest, AnIdentifierThatIsNotOneIsRefusedWithoutARequest)
{
    auto s = settings();
    // Refused entries: a short id, the wrong prefix, empty text, and one with seven characters
    // after the prefix where the accepted ones have eight.
    for (const QString &typed : {u"clk-123"_s, u"abc-abcdef12"_s, u""_s, u"   clk-abcdef1  "_s}) {
        EXPECT_FALSE(run(s->reclaimClockId(typed))) << typed.toStdString();
        EXPECT_EQ(s->clockId(), u"clk-0a1b2c3d"_s);
    }
    // After every refusal the identifier is unchanged in the keychain too, and no request was
    // sent.
    EXPECT_EQ(keychainClockId(), u"clk-0a1b2c3d"_s);
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(FixedAddressTest, AReclaimedIdentifierStaysWithoutAnAddressAndTravelsOnlyAsAQueryValue)
{
    server.onGet(addressPath, Answer::json(R"({"found": false})"));
    auto s = settings();
    // The server finds nothing, so the result is false, but the lowercased identifier is kept
    // anyway.
    EXPECT_FALSE(run(s->reclaimClockId(u"CLK-ABCDEF12&device_id=X#y"_s)));
    EXPECT_EQ(s->clockId(), u"clk-abcdef12&device_id=x#y"_s);

    const auto requests = server.received();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].path, addressPath);
    // Decoded, the query has exactly two items. The & did not split off a third item and the # did
    // not cut the value, so the whole identifier went as one encoded value.
    const auto items = requests[0].query.queryItems(QUrl::FullyDecoded);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0], (std::pair{u"clock_id"_s, u"clk-abcdef12&device_id=x#y"_s}));
    EXPECT_EQ(items[1], (std::pair{u"device_id"_s, device}));
}

// ---- The place a bundle was built for ---------------------------------------------------

TEST_F(FixedAddressTest, AResolvedTownNameNeverReplacesAStoredStreetAddress)
{
    // Rows give the stored address, the resolved name and the expected result. A town name never
    // displaces a street address. A street address, a longer name such as "Leeds, UK", or a
    // different street address does replace it. Empty stored text takes the name, and a blank or
    // missing name changes nothing; names are trimmed.
    const struct {
        QString stored;
        std::optional<QString> resolved;
        QString kept;
    } cases[] = {
        {u"12 King Street, Leeds"_s, u"Leeds"_s, u"12 King Street, Leeds"_s},
        {u"Leeds"_s, u" 12 King Street, Leeds "_s, u"12 King Street, Leeds"_s},
        {u"Leeds"_s, u"Leeds, UK"_s, u"Leeds, UK"_s},
        {u"12 King Street, Leeds"_s, u"14 King Street, Leeds"_s, u"14 King Street, Leeds"_s},
        {u""_s, u"Leeds"_s, u"Leeds"_s},
        {u"Leeds"_s, u"  "_s, u"Leeds"_s},
        {u"Leeds"_s, std::nullopt, u"Leeds"_s},
    };
    for (const auto &c : cases) {
        auto s = settings();
        s->setUseManualLocation(true);
        s->setManualCity(c.stored);
        // Use is on, so the resolution may move the fixed fields; no place id or offset is given.
        s->persistResolvedLocation(c.resolved, 53.8, -1.55, std::nullopt, std::nullopt);
        EXPECT_EQ(s->manualCity(), c.kept) << c.stored.toStdString();
        EXPECT_EQ(onDisk().manualCity, c.kept) << c.stored.toStdString();
    }
}

TEST_F(FixedAddressTest, AResolvedPlaceMovesTheFixedFieldsOnlyWhileTheAddressIsFixed)
{
    // Use is off by default: only the last known coordinates may move. The fixed 10 and 20, the
    // address, the place id and the offset must stay as they were.
    auto s = settings();
    s->setManualLat(10);
    s->setManualLon(20);
    s->persistResolvedLocation(u"Leeds"_s, 53.8, -1.55, u"ChIJ-x"_s, 1.0);
    EXPECT_EQ(
        Place::of(*s),
        (Place{.manualLat = 10, .manualLon = 20, .lastKnownLat = 53.8, .lastKnownLon = -1.55}));
    EXPECT_EQ(onDisk(), Place::of(*s));

    s->setUseManualLocation(true);
    s->setManualPlaceId(u"ChIJ-kept"_s);
    // 53.800005 is 0.000005 from the stored 53.8, within 0.00001, so lastKnownLat stays while
    // manualLat takes the new value exactly. The empty place id keeps the stored one.
    s->persistResolvedLocation(u"Leeds"_s, 53.800005, -1.55, u""_s, 1.0);
    EXPECT_EQ(s->lastKnownLat(), 53.8) << "a move of 0.00001 or less is no move";
    EXPECT_EQ(s->manualLat(), 53.800005);
    EXPECT_EQ(s->manualPlaceId(), u"ChIJ-kept"_s) << "an empty identifier replaces nothing";
    EXPECT_EQ(s->manualTzOffsetHours(), 1.0);
    EXPECT_TRUE(s->hasManualTimezone());
    // This call gave no zone, so none is stored.
    EXPECT_EQ(s->manualTimeZoneId(), u""_s);

    s->persistResolvedLocation(u"Leeds"_s, 53.8, -1.55, std::nullopt, 0.0, u"Europe/London"_s);
    EXPECT_EQ(s->manualTimeZoneId(), u"Europe/London"_s) << "the zone the lookup found";
    EXPECT_EQ(onDisk().manualTimeZoneId, u"Europe/London"_s);
    // A missing zone keeps the stored one rather than clearing it.
    s->persistResolvedLocation(u"Leeds"_s, 53.8, -1.55, std::nullopt, 0.0, std::nullopt);
    EXPECT_EQ(s->manualTimeZoneId(), u"Europe/London"_s) << "no zone replaces nothing";
}

TEST_F(FixedAddressTest, AZoneIsKeptFromEveryPlaceTheAddressComesFromButOnlyAsAPlainName)
{
    // Rows give the time_zone_id in a pulled record and the zone expected to be kept: a plain zone
    // name is kept, while a relative path or a rule is dropped and leaves the zone empty.
    const struct {
        const char *name;
        QJsonValue zone;
        QString kept;
    } cases[] = {
        {"a zone", u"Europe/London"_s, u"Europe/London"_s},
        {"a path out of the zone files", u"../../etc/passwd"_s, u""_s},
        {"a rule", u"<+01>-1"_s, u""_s},
    };
    for (const auto &c : cases) {
        server.onGet(addressPath, Answer::json(savedAddress(u"time_zone_id"_s, c.zone)));
        auto s = settings();
        // Forced, and the records are otherwise complete, so each pull succeeds even when its zone
        // is refused.
        EXPECT_TRUE(run(s->pullSavedAddressFromServer(true))) << c.name;
        EXPECT_EQ(s->manualTimeZoneId(), c.kept) << c.name;
        EXPECT_EQ(onDisk().manualTimeZoneId, c.kept) << c.name;
    }

    // The repair takes a zone only where none is stored.
    forgetLocation();
    home.restart();
    auto s = settings();
    s->healIncompleteManualLocation(std::nullopt, std::nullopt, u"Asia/Riyadh"_s);
    EXPECT_EQ(onDisk().manualTimeZoneId, u"Asia/Riyadh"_s);
    s->healIncompleteManualLocation(std::nullopt, std::nullopt, u"Europe/London"_s);
    EXPECT_EQ(s->manualTimeZoneId(), u"Asia/Riyadh"_s);
}

TEST(CityHint, IsTheFirstLikelyTownNameAfterTheFirstPiece)
{
    // Rows give address text and the expected hint. The text is split on commas and trimmed, empty
    // pieces are skipped, and the first piece after the first that qualifies is returned. A piece
    // starting with a digit does not qualify, nor one of 40 or more characters (counted as
    // characters, not code units); if none qualifies, the first piece is used. Text that parses as
    // a coordinate pair is instead formatted to two decimals with hemisphere letters, latitude
    // first. An out-of-range pair such as 91, 0 is treated as an ordinary address.
    const struct {
        QString address;
        std::optional<QString> hint;
    } cases[] = {
        {u"123 Main St, Springfield, USA"_s, u"Springfield"_s},
        {u"5 Rue Exemple, 75001 Paris, France"_s, u"France"_s},
        {u"Toronto, ON, Canada"_s, u"ON"_s},
        {u"London"_s, u"London"_s},
        {u"  London , "_s, u"London"_s},
        {u", ,  ,"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"1 Road, X, 2 Lane"_s, u"1 Road"_s}, // nothing qualifies: the first piece
        {u"Road, \u0662\u0663 Riyadh, Riyadh Province"_s, u"Riyadh Province"_s},
        {u"Main, "_s + QString(39, u'a') + u", Town"_s, QString(39, u'a')},
        {u"Main, "_s + QString(40, u'a') + u", Town"_s, u"Town"_s},
        {u"Main, e\u0301e\u0301, Town"_s, u"e\u0301e\u0301"_s}, // two characters, four code units
        // Typed coordinates, never cut at their comma.
        {u"21.4225, 39.8262"_s, u"21.42°N 39.83°E"_s},
        {u" -33.8688; 151.2093 "_s, u"33.87°S 151.21°E"_s},
        {u"74.006 W, 40.7128 N"_s, u"40.71°N 74.01°W"_s},
        {u"-0.001, -78.5"_s, u"0.00°N 78.50°W"_s},
        {u"91, 0"_s, u"91"_s}, // no place: an address like any other
    };
    // cityHint is static, so this plain test needs no fixture or settings object.
    for (const auto &c : cases)
        EXPECT_EQ(AppSettings::cityHint(c.address), c.hint) << c.address.toStdString();
}
