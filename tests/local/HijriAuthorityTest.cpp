/*
 * Tests HijriAuthority, which asks a server for the Hijri date of the device's civil day and turns
 * the answer into a day offset against the on-device calendar. It keeps that offset and the answer
 * in CacheStore, not in the settings. resolveOffset is tested on its own first. The fixture tests
 * then drive sync against a fake server and clock: storing and reading back, the request it sends,
 * far-off device zones, a three-hour freshness window, and which answers may replace the stored
 * offset.
 */
#include "local/HijriAuthority.h"

#include "local/LocalHijri.h"
#include "platform/CacheStore.h"
#include "platform/Preferences.h"

#include "network/ServerFixture.h"
#include "network/ServerQuery.h"
#include "support/ScopedEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;
using Items = QList<std::pair<QString, QString>>;

namespace {

// The path on the fake server that sync requests.
const QString path = u"/v1/hijri_date"_s;
// A QJsonObject treats an Undefined value as a removal, so fixtureWith(key, removed) gives the
// fixture without that field.
const QJsonValue removed(QJsonValue::Undefined);

// Umm al-Qura: 10 March 2024 is 29 Sha'ban 1445, 11 March is 1 Ramadan.
const QDateTime firstOfRamadanNoon(QDate(2024, 3, 11), QTime(12, 0), Qt::UTC);

// The Gregorian day is fixed to the anchor day. adjusted is the server's own offset figure, left
// out unless a case needs it.
HijriAuthority::RemotePayload reply(qint64 year, qint64 month, qint64 day,
                                    std::optional<qint64> adjusted = std::nullopt)
{
    return {.hijri = {.year = year, .month = month, .day = day},
            .gregorian = {.year = 2024, .month = 3, .day = 11},
            .source = std::nullopt,
            .adjusted = adjusted};
}

// Builds a well-formed server answer for any anchor day, with its source set.
QByteArray answerFor(const QDate &gregorian, qint64 year, qint64 month, qint64 day)
{
    const QJsonObject body{
        {u"hijri"_s, QJsonObject{{u"year"_s, year}, {u"month"_s, month}, {u"day"_s, day}}},
        {u"gregorian"_s, QJsonObject{{u"year"_s, gregorian.year()},
                                     {u"month"_s, gregorian.month()},
                                     {u"day"_s, gregorian.day()}}},
        {u"source"_s, u"ummalqura"_s}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Changes one dotted path of the stored network fixture and returns the result as a compact body.
QByteArray fixtureWith(const QString &at, const QJsonValue &value)
{
    return QJsonDocument(
               Fixtures::with(Fixtures::readObject(u"network/hijri_date.json"_s), at, value))
        .toJson(QJsonDocument::Compact);
}

class HijriAuthorityTest : public ServerFixture
{
protected:
    Preferences &prefs() const { return Preferences::standard(); }

    // Returns the offset that sync resolves, with default coordinates unless a case passes its own
    // or nullopt.
    qint64 sync(bool force, std::optional<double> lat = 21.4225,
                std::optional<double> lon = 39.8262)
    {
        return run(HijriAuthority::sync(lat, lon, clock.now(), force));
    }

    // Everything the authority keeps, as the cache store holds it; nothing
    // of it is in the settings file.
    QStringList authorityEntries() const
    {
        // Checks first that nothing went into the settings file. It then lists both cache keys as
        // key=data@stamp, so a test can compare the whole stored state at once.
        EXPECT_EQ(prefs().keys(), QStringList()) << "the settings file holds no cache";
        QStringList entries;
        for (const QString &key : {QString(HijriAuthority::dayOffsetKey), HijriAuthority::answerKey}) {
            if (const auto entry = CacheStore::shared().entry(key)) {
                entries.append(key + u'=' + QString::fromUtf8(entry->data.value_or("?")) + u'@'
                               + QString::number(entry->stamp, 'f', 0));
            }
        }
        return entries;
    }
    // Gives an empty object when nothing is stored.
    static QJsonObject storedAnswer()
    {
        return QJsonDocument::fromJson(
                   CacheStore::shared().data(HijriAuthority::answerKey).value_or(QByteArray()))
            .object();
    }
};

} // namespace

// Offsets 0, -1, 1, -2 and 2 are checked against the on-device calendar, and the first one that
// shifts its day onto the server's day wins. For example, the server says 8-29 while the device
// says 9-1, so 0 fails and -1 matches. When none matches, the server's adjusted figure is returned
// as it is, however large, or 0 if it sent none.
TEST(HijriAuthorityResolve, TriesTheServersFigureThenZeroMinusOneOneMinusTwoTwo)
{
    const struct {
        const char *name;
        HijriAuthority::RemotePayload remote;
        qint64 offset;
    } cases[] = {
        {"the same day", reply(1445, 9, 1), 0},
        {"a day ahead", reply(1445, 9, 2), 1},
        {"a day behind", reply(1445, 8, 29), -1},
        {"two days ahead", reply(1445, 9, 3), 2},
        {"two days behind", reply(1445, 8, 28), -2},
        {"the server's 1, which agrees", reply(1445, 9, 2, 1), 1},
        {"the server's 1, while -1 agrees", reply(1445, 8, 29, 1), -1},
        {"the server's -2, while 0 agrees", reply(1445, 9, 1, -2), 0},
        {"the server's 5, while 0 agrees", reply(1445, 9, 1, 5), 0},
        {"the server's 5 when nothing agrees", reply(1445, 9, 20, 5), 5},
        {"the server's 3, which would agree but is never tried", reply(1445, 9, 4, 3), 3},
        {"the server's -7 when nothing agrees", reply(1446, 1, 1, -7), -7},
        {"an enormous figure of the server's", reply(1445, 9, 20, 1'000'000'000'000),
         1'000'000'000'000},
        {"nothing agrees and no figure", reply(1445, 9, 20), 0},
        {"another year's same day", reply(1444, 9, 1), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HijriAuthority::resolveOffset(c.remote, firstOfRamadanNoon), c.offset) << c.name;
}

// A confirmed reply stores the offset and the answer, with syncedAt set to the clock in seconds.
// resetShared forces a read back from disk, and displayYMD then applies the stored offset.
TEST_F(HijriAuthorityTest, AConfirmedReplyStoresTheOffsetAndItsRecord)
{
    clock.set(firstOfRamadanNoon);
    server.onGet(path, Answer::json(answerFor(QDate(2024, 3, 11), 1445, 9, 2)));
    EXPECT_EQ(sync(false), 1);
    EXPECT_EQ(HijriAuthority::storedOffset(), 1);
    EXPECT_EQ(storedAnswer().value("anchorGregorian"_L1).toString(), u"2024-03-11"_s);
    EXPECT_EQ(storedAnswer().value("hijriYMD"_L1).toString(), u"1445-09-02"_s);
    EXPECT_EQ(storedAnswer().value("source"_L1).toString(), u"ummalqura"_s);
    EXPECT_EQ(HijriAuthority::syncedAt(), double(firstOfRamadanNoon.toSecsSinceEpoch()));
    EXPECT_EQ(authorityEntries().size(), 2);
    CacheStore::resetShared();
    EXPECT_EQ(HijriAuthority::storedOffset(), 1) << "read back from its file";
    EXPECT_EQ(HijriAuthority::syncedAt(), double(firstOfRamadanNoon.toSecsSinceEpoch()));
    EXPECT_EQ(LocalHijri::displayYMD(firstOfRamadanNoon, std::nullopt, firstOfRamadanNoon),
              (LocalHijri::YMD{1445, 9, 2}))
        << "the calendar shows the server's day";

    // A forced sync replaces the record. With the source field removed, "aladhan" is stored as the
    // source.
    server.onGet(path, Answer::json(fixtureWith(u"source"_s, removed)));
    EXPECT_EQ(sync(true), 0);
    EXPECT_EQ(storedAnswer().value("source"_L1).toString(), u"aladhan"_s);
}

TEST_F(HijriAuthorityTest, TheRequestNamesTheCivilDayAndThePlaceGiven)
{
    clock.set(firstOfRamadanNoon);
    server.onGet(path, Answer::json(Fixtures::read(u"network/hijri_date.json"_s)));
    const struct {
        std::optional<double> lat;
        std::optional<double> lon;
        Items items;
    } cases[] = {
        {21.4225,
         39.8262,
         {{u"date"_s, u"11-03-2024"_s}, {u"lat"_s, u"21.4225"_s}, {u"lon"_s, u"39.8262"_s}}},
        {40, -3, {{u"date"_s, u"11-03-2024"_s}, {u"lat"_s, u"40.0"_s}, {u"lon"_s, u"-3.0"_s}}},
        {21.4225, std::nullopt, {{u"date"_s, u"11-03-2024"_s}, {u"lat"_s, u"21.4225"_s}}},
        {std::nullopt, std::nullopt, {{u"date"_s, u"11-03-2024"_s}}},
    };
    for (const auto &c : cases) {
        server.clearLog();
        sync(true, c.lat, c.lon);
        const auto requests = server.received();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].path, path);
        EXPECT_EQ(serverReadsItems(requests[0]), c.items);
        EXPECT_FALSE(requests[0].header("Cache-Control").has_value());
        EXPECT_FALSE(requests[0].header("Pragma").has_value());
    }
}

// The device's zone plays no part: the day asked about and the days tried
// are the on-device calendar's own, so far east or west of UTC the stored
// offset still makes the calendar show the server's day.
TEST_F(HijriAuthorityTest, FarFromUtcTheOffsetStillMatchesTheOnDeviceCalendar)
{
    // DeviceZone sets a POSIX TZ string, whose sign is inverted: "<+12>-12" is twelve hours east
    // of UTC. The date sent is the device's local day, and the served day matches the on-device
    // calendar, so each case resolves to 0.
    const struct {
        const char *tz;
        QDateTime at;
        const char *dateSent;
        LocalHijri::YMD served;
    } cases[] = {
        // 08:00 on 11 March on the device, still 10 March at UTC.
        {"<+12>-12",
         QDateTime(QDate(2024, 3, 10), QTime(20, 0), Qt::UTC),
         "10-03-2024",
         {1445, 8, 29}},
        // 20:00 on 10 March on the device, already 11 March at UTC.
        {"<-10>10",
         QDateTime(QDate(2024, 3, 11), QTime(6, 0), Qt::UTC),
         "11-03-2024",
         {1445, 9, 1}},
        {"<+12>-12",
         QDateTime(QDate(2024, 3, 11), QTime(11, 0), Qt::UTC),
         "11-03-2024",
         {1445, 9, 1}},
        {"<-10>10",
         QDateTime(QDate(2024, 3, 10), QTime(9, 30), Qt::UTC),
         "10-03-2024",
         {1445, 8, 29}},
    };
    for (const auto &c : cases) {
        const DeviceZone zone(c.tz);
        clock.set(c.at);
        server.clearLog();
        const QDate asked = QDate::fromString(QString::fromLatin1(c.dateSent), u"dd-MM-yyyy"_s);
        server.onGet(path,
                     Answer::json(answerFor(asked, c.served.year, c.served.month, c.served.day)));
        EXPECT_EQ(sync(true), 0) << c.tz << " " << c.dateSent;
        ASSERT_EQ(server.received().size(), 1);
        EXPECT_EQ(serverReadsValue(server.received()[0], u"date"_s),
                  QString::fromLatin1(c.dateSent))
            << c.tz;
        EXPECT_EQ(LocalHijri::displayYMD(c.at, std::nullopt, c.at), c.served) << c.tz;
    }
}

// The window is 10800 s. After 2 h plus 3599 s (10799 s) the stored offset still holds. At 10800 s
// sync asks again and takes the server's new -1, and that fresh stamp stops the next call from
// asking.
TEST_F(HijriAuthorityTest, AConfirmationHoldsForThreeHoursUnlessForced)
{
    clock.set(firstOfRamadanNoon);
    server.onGet(path, Answer::json(answerFor(QDate(2024, 3, 11), 1445, 9, 2)));
    EXPECT_EQ(sync(false), 1);
    ASSERT_EQ(server.count(path), 1);

    // The server changes its mind; the clock does not ask yet.
    server.onGet(path, Answer::json(answerFor(QDate(2024, 3, 11), 1445, 8, 29)));
    clock.advance(2h);
    EXPECT_EQ(sync(false), 1);
    clock.advance(std::chrono::seconds(10799 - 7200));
    EXPECT_EQ(sync(false), 1);
    EXPECT_EQ(server.count(path), 1) << "10799 s after the confirmation it still holds";

    clock.advance(1s);
    EXPECT_EQ(sync(false), -1) << "at 10800 s it is stale";
    EXPECT_EQ(server.count(path), 2);

    EXPECT_EQ(sync(false), -1);
    EXPECT_EQ(server.count(path), 2);
    server.onGet(path, Answer::json(answerFor(QDate(2024, 3, 11), 1445, 9, 1)));
    EXPECT_EQ(sync(true), 0) << "a forced sync asks at once";
    EXPECT_EQ(server.count(path), 3);
}

// A stamp in the future needs no request. A stamp of 0 counts as stale and triggers one.
TEST_F(HijriAuthorityTest, AStampFromTheFutureCountsAsFreshAndAZeroStampDoesNot)
{
    clock.set(firstOfRamadanNoon);
    server.onGet(path, Answer::json(answerFor(QDate(2024, 3, 11), 1445, 9, 2)));
    HijriAuthority::keepOffset(-2, double(firstOfRamadanNoon.toSecsSinceEpoch() + 86400));
    EXPECT_EQ(sync(false), -2);
    EXPECT_EQ(server.count(path), 0);

    HijriAuthority::keepOffset(-2, 0);
    EXPECT_EQ(sync(false), 1);
    EXPECT_EQ(server.count(path), 1);
}

// A status other than 200, including 201, a non-JSON body, a missing, null, text or fractional
// field, a cut-off body or a time-out all keep the stored offset of 2.
TEST_F(HijriAuthorityTest, OnlyAStatus200ThatDecodesReplacesTheStoredOffset)
{
    clock.set(firstOfRamadanNoon);
    const QByteArray valid = answerFor(QDate(2024, 3, 11), 1445, 9, 2);
    const struct {
        const char *name;
        Answer answer;
    } cases[] = {
        {"status 404 with a valid body", Answer::json(valid, 404)},
        {"status 500 with a valid body", Answer::json(valid, 500)},
        {"status 201 with a valid body", Answer::json(valid, 201)},
        {"an HTML page with status 200",
         Answer::html(Fixtures::read(u"network/error_page.html"_s))},
        {"a Hijri date without its day", Answer::json(fixtureWith(u"hijri.day"_s, removed))},
        {"a null Gregorian date", Answer::json(fixtureWith(u"gregorian"_s, QJsonValue::Null))},
        {"a month as text", Answer::json(fixtureWith(u"hijri.month"_s, u"9"_s))},
        {"a fractional day", Answer::json(fixtureWith(u"hijri.day"_s, 1.5))},
        {"the server's figure as text", Answer::json(fixtureWith(u"adjusted"_s, u"1"_s))},
        {"cut-off JSON", Answer::json(valid.left(20))},
        {"an answer slower than the time-out", Answer::json(valid).never()},
    };
    // A stamp of 1000 s is long past, so every sync(false) asks the server.
    HijriAuthority::keepOffset(2, 1000);
    const QStringList before = authorityEntries();
    for (const auto &c : cases) {
        server.onGet(path, c.answer);
        EXPECT_EQ(sync(false), 2) << c.name;
        EXPECT_EQ(authorityEntries(), before) << c.name << ": nothing is written";
    }
    EXPECT_EQ(server.count(path), qsizetype(std::size(cases)))
        << "a failure leaves the stamp, so every call asks again";

    // The unchanged fixture, returned with status 200, finally replaces the stored 2 with 0.
    server.onGet(path, Answer::json(Fixtures::read(u"network/hijri_date.json"_s)));
    EXPECT_EQ(sync(false), 0) << "the real answer does";
}

// With the server stopped, the offset falls back to 0 and nothing is stored.
TEST_F(HijriAuthorityTest, WithNothingStoredAndNoServerTheOffsetIsZero)
{
    server.stop();
    EXPECT_EQ(sync(false), 0);
    EXPECT_TRUE(authorityEntries().isEmpty());

    qputenv("SORVANE_ENDPOINT_SERVER", "");
    // An empty endpoint variable leaves makeURL with nothing to build only when the build-time
    // base URL is empty too, so the check runs only then.
    if (QUrl(QStringLiteral(SORVANE_SERVER_BASE_URL)).isEmpty()) {
        EXPECT_EQ(HijriAuthority::makeURL(1.0, 2.0, clock.now()), std::nullopt);
        EXPECT_EQ(sync(true), 0);
        EXPECT_TRUE(authorityEntries().isEmpty());
    }
}
