/*
 * Tests the sun-picture fetcher in three areas: how a given address is resolved and stamped with
 * the UTC day, how long a stored picture counts as fresh, and what a fetch returns when the
 * service fails. Some tests call the static helpers directly. Others go through fetch(), which
 * resolves the default address and runs the asynchronous fetch against the fixture's fake server.
 * The tests then inspect the cached file and the day string kept under cachedDayKey in the shared
 * CacheStore. The preferred maximum age is a static that every test shares, so the fixture's
 * destructor puts it back.
 */
#include "network/NasaSunImage.h"
#include "network/CachedAsset.h"
#include "platform/CacheStore.h"
#include "platform/Preferences.h"
#include "support/Fixtures.h"
#include "support/ScopedEnvironment.h"

#include "DiskCacheFixture.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;

namespace {

// The path of the default 256-pixel picture that fetchURL builds, so that serveSun and
// server.count refer to the same request.
const QString latestPath = u"/assets/img/latest/latest_256_0193.jpg"_s;

// Accepts connections and never says a word.
class SilentServer
{
public:
    // Listens on a port the system picks on the loopback interface.
    SilentServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        // Each accepted socket is parented to the server, which keeps it open but silent and
        // deletes it along with the server. The client is left waiting for an answer that never
        // comes.
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                socket->setParent(&m_server);
        });
    }
    QUrl baseUrl() const
    {
        // The address is built from whatever port listen() obtained, so a test can point an
        // endpoint override at it.
        return QUrl(u"http://127.0.0.1:"_s + QString::number(m_server.serverPort()));
    }

private:
    QTcpServer m_server;
};

// The service's own picture comes from the fake server; the maximum age is
// the launch value unless a test sets it.
class NasaSunImageTest : public DiskCacheFixture
{
protected:
    NasaSunImageTest() { server.serveAs("NASASDO"); }
    // The preferred maximum age is process-wide and several tests change it, so it is reset here
    // to avoid leaking into the next test.
    ~NasaSunImageTest() override { NasaSunImage::preferredMaxAgeHours = 12; }

    void serveSun(const QByteArray &bytes)
    {
        server.onGet(latestPath, Answer::bytes(bytes, "image/jpeg"));
    }
    std::optional<QByteArray> fetch()
    {
        // An empty address resolves to the service's default picture, with today's d stamp added;
        // run() waits for the asynchronous result.
        return run(NasaSunImage::fetch(NasaSunImage::fetchURL({})));
    }
    static std::optional<QByteArray> onDisk()
    {
        // Reads the cached file directly, bypassing any freshness check.
        return CachedAsset::readFile(NasaSunImage::cacheFilePath());
    }
    static std::optional<QString> cachedDay()
    {
        // The day is stored as UTF-8 bytes; a missing entry yields nullopt.
        const auto day = CacheStore::shared().data(NasaSunImage::cachedDayKey);
        return day ? std::optional(QString::fromUtf8(*day)) : std::nullopt;
    }
};

} // namespace

// After trimming whitespace, only http and https are accepted. The scheme is lower-cased and http
// is upgraded to https, keeping any port and query. Empty, blank, schemeless, unparsable (space in
// the host) and other-scheme inputs all give the fallback.
TEST(NasaSunImageAddress, AnythingButAnHttpOrHttpsAddressGivesTheServicesOwnPicture)
{
    const QUrl fallback(u"https://sdo.gsfc.nasa.gov/assets/img/latest/latest_256_0193.jpg"_s);
    struct Case {
        std::optional<QString> given;
        QUrl resolved;
    };
    const Case cases[] = {
        {std::nullopt, fallback},
        {u""_s, fallback},
        {u" \n\t"_s, fallback},
        {u"sdo.example/sun.jpg"_s, fallback},
        {u"https://exa mple.com/sun.jpg"_s, fallback},
        {u"ftp://sdo.example/sun.jpg"_s, fallback},
        {u"file:///etc/passwd"_s, fallback},
        {u"javascript:alert(1)"_s, fallback},
        {u"https://sdo.example/sun.jpg"_s, QUrl(u"https://sdo.example/sun.jpg"_s)},
        {u"  HTTPS://sdo.example/sun.jpg?x=1\n"_s, QUrl(u"https://sdo.example/sun.jpg?x=1"_s)},
        {u"http://sdo.example:8080/sun.jpg"_s, QUrl(u"https://sdo.example:8080/sun.jpg"_s)},
    };
    // A nullopt input prints as "nil" in the failure message.
    for (const Case &c : cases)
        EXPECT_EQ(NasaSunImage::resolvedURL(c.given), c.resolved)
            << c.given.value_or(u"nil"_s).toStdString();
}

// The d item is rewritten only for the service's own "latest" pictures, with the host compared
// case-insensitively. Other hosts and other paths keep their query untouched.
TEST(NasaSunImageAddress, TheServicesLatestPicturesCarryTodaysDay)
{
    // One second before midnight UTC, so the advance below crosses into the next day.
    VirtualClock clock(QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59), Qt::UTC));
    EXPECT_EQ(
        NasaSunImage::fetchURL({}),
        QUrl(u"https://sdo.gsfc.nasa.gov/assets/img/latest/latest_256_0193.jpg?d=20260314"_s));
    EXPECT_EQ(
        NasaSunImage::fetchURL(
            u"http://SDO.gsfc.nasa.gov/assets/img/latest/latest_512_0171.jpg?d=1&res=2&d=3"_s),
        QUrl(u"https://sdo.gsfc.nasa.gov/assets/img/latest/latest_512_0171.jpg?res=2&d=20260314"_s))
        << "every d goes, the other items keep their order, one d comes last";
    EXPECT_EQ(NasaSunImage::fetchURL(u"https://sdo.example/latest/sun.jpg?d=1&res=2"_s),
              QUrl(u"https://sdo.example/latest/sun.jpg?d=1&res=2"_s))
        << "another host keeps its query";
    EXPECT_EQ(NasaSunImage::fetchURL(u"https://sdo.gsfc.nasa.gov/assets/img/browse/sun.jpg?d=1"_s),
              QUrl(u"https://sdo.gsfc.nasa.gov/assets/img/browse/sun.jpg?d=1"_s))
        << "not one of the latest pictures";

    // The stamp changes after the advance, which shows fetchURL reads the clock on every call.
    clock.advance(1s);
    EXPECT_EQ(QUrlQuery(NasaSunImage::fetchURL({})).queryItemValue(u"d"_s), u"20260315"_s);
}

TEST(NasaSunImageAddress, TheDayStampIsTheUtcDay)
{
    // The time is converted to UTC before formatting as yyyyMMdd: 02:00 at UTC+5 is 21:00 the
    // previous day in UTC.
    EXPECT_EQ(NasaSunImage::dayStamp(QDateTime(QDate(2026, 1, 2), QTime(0, 0), Qt::UTC)),
              u"20260102"_s);
    EXPECT_EQ(NasaSunImage::dayStamp(
                  QDateTime(QDate(2026, 1, 2), QTime(2, 0), Qt::OffsetFromUTC, 5 * 3600)),
              u"20260101"_s)
        << "two in the morning at UTC+5 is still the day before in UTC";
}

// The delay is clamped into [60, 3600]: 0 and 30 become 60, 1800 passes through unchanged, and
// 7000 becomes 3600.
TEST(NasaSunImageAddress, TheViewWaitsAMinuteForNothingAndAtMostAnHourForAFreshPicture)
{
    EXPECT_EQ(NasaSunImage::refreshDelaySeconds(0), 60);
    EXPECT_EQ(NasaSunImage::refreshDelaySeconds(30), 60);
    EXPECT_EQ(NasaSunImage::refreshDelaySeconds(60), 60);
    EXPECT_EQ(NasaSunImage::refreshDelaySeconds(1800), 1800);
    EXPECT_EQ(NasaSunImage::refreshDelaySeconds(7000), 3600);
}

// With a 2-hour maximum, the first fetch makes one request and stores both the file and the day.
// One hour later, 3600 s remain and the fetch is served from disk. At exactly two hours the age
// equals the maximum, which counts as stale, so a second request is made.
TEST_F(NasaSunImageTest, AFreshPictureIsServedWithoutARequestUntilItExpires)
{
    const QByteArray sun = picture(QColor(255, 140, 0), QSize(64, 64), "JPG");
    serveSun(sun);
    NasaSunImage::preferredMaxAgeHours = 2;

    EXPECT_EQ(fetch(), sun);
    EXPECT_EQ(onDisk(), sun);
    EXPECT_EQ(cachedDay(), u"20260314"_s);
    EXPECT_EQ(server.count(latestPath), 1);
    // The request carried the d stamp of the clock's current day.
    EXPECT_EQ(QUrlQuery(server.received().constFirst().query).queryItemValue(u"d"_s),
              u"20260314"_s);

    clock.advance(1h);
    EXPECT_DOUBLE_EQ(NasaSunImage::secondsUntilRefreshNeeded(), 3600);
    EXPECT_EQ(fetch(), sun);
    EXPECT_EQ(server.count(latestPath), 1);

    clock.advance(1h);
    EXPECT_EQ(NasaSunImage::secondsUntilRefreshNeeded(), 0) << "exactly two hours old: stale";
    EXPECT_FALSE(NasaSunImage::cachedDataIfFresh().has_value());
    EXPECT_EQ(fetch(), sun);
    EXPECT_EQ(server.count(latestPath), 2);
}

TEST_F(NasaSunImageTest, TheMaximumAgeIsClampedToOneToTwentyFourHours)
{
    serveSun(picture(Qt::darkRed, QSize(32, 32), "JPG"));
    struct Case {
        int setting;
        std::chrono::seconds freshFor;
    };
    // Settings of 0 and -4 clamp up to 1 hour, 48 clamps down to 24 hours, and 1 and 24 pass
    // through unchanged.
    const Case cases[] = {{0, 1h}, {-4, 1h}, {1, 1h}, {48, 24h}, {24, 24h}};
    for (const Case &c : cases) {
        // Starting at midnight keeps even the 24-hour case inside one UTC day until its final
        // second, so only the age decides freshness.
        clock.set(QDateTime(QDate(2026, 3, 14), QTime(0, 0), Qt::UTC));
        NasaSunImage::preferredMaxAgeHours = c.setting;
        ASSERT_TRUE(NasaSunImage::storeCache(picture(Qt::darkRed, QSize(32, 32), "JPG")));
        // One second before expiry the entry is fresh with exactly 1 s left; the next second makes
        // it stale.
        clock.advance(c.freshFor - 1s);
        EXPECT_TRUE(NasaSunImage::cachedDataIfFresh().has_value()) << c.setting;
        EXPECT_DOUBLE_EQ(NasaSunImage::secondsUntilRefreshNeeded(), 1) << c.setting;
        clock.advance(1s);
        EXPECT_FALSE(NasaSunImage::cachedDataIfFresh().has_value()) << c.setting;
    }
}

// Even with a 24-hour maximum, a picture stored at 23:50 is stale at 00:10 because the UTC day has
// changed. cachedDataAnyAge still returns it.
TEST_F(NasaSunImageTest, APictureFromYesterdayIsNeverFresh)
{
    clock.set(QDateTime(QDate(2026, 3, 14), QTime(23, 50), Qt::UTC));
    NasaSunImage::preferredMaxAgeHours = 24;
    ASSERT_TRUE(NasaSunImage::storeCache(picture(Qt::darkRed, QSize(32, 32), "JPG")));
    EXPECT_TRUE(NasaSunImage::cachedDataIfFresh().has_value());

    clock.advance(20min);
    EXPECT_FALSE(NasaSunImage::cachedDataIfFresh().has_value());
    EXPECT_EQ(NasaSunImage::secondsUntilRefreshNeeded(), 0);
    EXPECT_TRUE(NasaSunImage::cachedDataAnyAge().has_value());

    // Without a stored day, a picture is stale even within its age and day.
    CacheStore::shared().remove(NasaSunImage::cachedDayKey);
    clock.set(QDateTime(QDate(2026, 3, 14), QTime(23, 55), Qt::UTC));
    EXPECT_FALSE(NasaSunImage::cachedDataIfFresh().has_value()) << "no day stored";
}

// The stored picture is a week old. Each failing answer must leave it as the result, with neither
// the file nor the day replaced: a 500 status even with an image body, an empty body, an HTML page
// sent with 200, and a truncated JPEG. The last two show that a body must decode as a picture
// before it is stored.
TEST_F(NasaSunImageTest, WhenTheServiceFailsTheLastPictureIsServedWhateverItsAge)
{
    const QByteArray old = picture(Qt::darkYellow, QSize(32, 32), "JPG");
    ASSERT_TRUE(NasaSunImage::storeCache(old));
    clock.advance(7 * 24h);
    struct Case {
        const char *name;
        Answer answer;
    };
    const Case cases[] = {
        {"status 500", Answer::bytes(picture(Qt::red, QSize(32, 32), "JPG"), "image/jpeg", 500)},
        {"an empty body", Answer::bytes({}, "image/jpeg")},
        {"a captive portal's page with 200",
         Answer::html(Fixtures::read(u"network/captive_portal.html"_s))},
        {"a picture cut short",
         Answer::bytes(picture(Qt::red, QSize(64, 64), "JPG").left(100), "image/jpeg")},
    };
    for (const Case &c : cases) {
        server.onGet(latestPath, c.answer);
        EXPECT_EQ(fetch(), old) << c.name;
        EXPECT_EQ(onDisk(), old) << c.name << ": never replaced";
        // The day is still the one from the store, not the day seven days later.
        EXPECT_EQ(cachedDay(), u"20260314"_s) << c.name;
    }
    server.stop();
    EXPECT_EQ(fetch(), old) << "offline";
}

// With no cache, a failed fetch gives nullopt and writes neither a file nor a day.
TEST_F(NasaSunImageTest, WithNothingStoredAFailureGivesNothing)
{
    server.onGet(latestPath, Answer::html(Fixtures::read(u"network/captive_portal.html"_s)));
    EXPECT_FALSE(fetch().has_value());
    EXPECT_FALSE(QFile::exists(NasaSunImage::cacheFilePath()));
    EXPECT_FALSE(cachedDay().has_value());
    server.stop();
    EXPECT_FALSE(fetch().has_value());
}

TEST_F(NasaSunImageTest, APictureThatCouldNotBeStoredLeavesTheDayAlone)
{
    const QByteArray old = picture(Qt::darkYellow, QSize(32, 32), "JPG");
    ASSERT_TRUE(NasaSunImage::storeCache(old));
    // The day is set to the day before, so the stored picture is stale.
    CacheStore::shared().store(NasaSunImage::cachedDayKey, {QByteArray("20260313"), 0});

    const QByteArray large = picture(Qt::darkRed, QSize(96, 96));
    ASSERT_GT(large.size(), 8192);
    serveSun(large);
    {
        // While this limit is in scope, storing the picture of over 8 KB fails, yet the fetched
        // bytes are still returned.
        const FileSizeLimit limit(4096);
        EXPECT_EQ(fetch(), large) << "the picture is still shown";
    }
    EXPECT_EQ(onDisk(), old);
    // The day is updated only after the file has been written, so a failed write cannot make the
    // old file look current.
    EXPECT_EQ(cachedDay(), u"20260313"_s) << "the old file is not passed off as today's";
    EXPECT_FALSE(NasaSunImage::cachedDataIfFresh().has_value());
}

TEST_F(NasaSunImageTest, AServiceThatNeverAnswersEndsInTheStoredPicture)
{
    const QByteArray old = picture(Qt::darkYellow, QSize(32, 32), "JPG");
    ASSERT_TRUE(NasaSunImage::storeCache(old));
    // A full day's advance makes the stored picture stale, which forces a request to the silent
    // server.
    clock.advance(24h);
    SilentServer silent;
    // The environment variable redirects the service's endpoint to the server that never answers;
    // the fetch must still end with the stored picture.
    const ScopedEnv sdo("SORVANE_ENDPOINT_NASASDO", silent.baseUrl().toEncoded());
    EXPECT_EQ(fetch(), old);
}
