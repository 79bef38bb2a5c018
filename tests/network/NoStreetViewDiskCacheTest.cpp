/*
 * Tests NoStreetViewDiskCache, which keeps a downloaded picture plus a manifest with its version
 * in one directory and falls back to a bundled PNG. sync(force, hours) skips the server while the
 * branding.nosv stamp is fresh and a good picture is stored. Otherwise it queries the metadata
 * endpoint, sometimes sends a HEAD for the picture, then GETs it. In these tests sync returns true
 * when a usable picture is stored afterwards. displayImage shows the stored picture only when it
 * decodes. keep() reproduces the state an earlier sync left behind.
 */
#include "network/NoStreetViewDiskCache.h"
#include "network/CachedAsset.h"
#include "network/NetworkDiscipline.h"
#include "platform/Preferences.h"
#include "support/Fixtures.h"
#include "support/OffscreenRender.h"

#include "DiskCacheFixture.h"

#include <QFile>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;

namespace {

const QString metaPath = u"/v1/streetview_unavailable/meta"_s;
const QString picturePath = u"/v1/streetview_unavailable"_s;

class NoStreetViewDiskCacheTest : public DiskCacheFixture
{
protected:
    NoStreetViewDiskCache cache;

    // Both the picture and the manifest live inside directoryURL().
    QString filePath() const { return cache.directoryURL() + u"/no_streetview.png"_s; }
    QString manifestPath() const { return cache.directoryURL() + u"/manifest.json"_s; }

    void serveMeta(const QByteArray &json) { server.onGet(metaPath, Answer::json(json)); }
    void servePicture(const QByteArray &bytes)
    {
        server.onGet(picturePath, Answer::bytes(bytes, "image/png"));
    }
    // A picture and its manifest, as an earlier sync left them.
    void keep(const QByteArray &bytes, const std::optional<QString> &version)
    {
        ASSERT_TRUE(CachedAsset::writeAtomically(filePath(), bytes));
        // The manifest, with updatedAt 0, is written only when a version is given, so a test can
        // leave a picture with no manifest.
        if (version) {
            ASSERT_TRUE(cache.saveManifest({*version, 0}));
        }
    }
    std::optional<QByteArray> stored() const { return CachedAsset::readFile(filePath()); }
    std::optional<QString> storedVersion() const
    {
        const auto manifest = cache.loadManifest();
        return manifest ? std::optional(manifest->version) : std::nullopt;
    }
    static double stamp()
    {
        // The NetworkDiscipline stamp that sync writes; it reads 0 when sync has never stamped it.
        return NetworkDiscipline::stamp(u"branding.nosv"_s);
    }
    bool sync(bool force, qint64 hours = 24) { return run(cache.sync(force, hours)); }
    QImage shown() { return run(cache.displayImage()); }
    // Decodes the bundled bytes so tests can compare images with what is shown.
    static QImage builtIn() { return QImage::fromData(*NoStreetViewDiskCache::bundledData()); }
};

} // namespace

TEST_F(NoStreetViewDiskCacheTest, TheBuiltInPictureIsOurOwnPng)
{
    const auto bytes = NoStreetViewDiskCache::bundledData();
    ASSERT_TRUE(bytes.has_value());
    // The bytes must start with the PNG file signature.
    EXPECT_TRUE(bytes->startsWith("\x89PNG\r\n\x1a\n"));
    const QImage image = QImage::fromData(*bytes);
    OffscreenRender::save(image, u"no-streetview-built-in.png"_s);
    EXPECT_EQ(image.size(), QSize(1200, 800)) << "twice the Street View pictures' 600 x 400";
    // Calm and dark: the sky's top is near the window background.
    EXPECT_LT(image.pixelColor(600, 4).lightness(), 40);
    EXPECT_EQ(shown(), image) << "with nothing stored, the built-in picture is shown";
}

// Both an explicit "available":false and a 404 for both endpoints delete the picture and the
// manifest. In both cases sync returns false but still stamps the current time, and the built-in
// picture is shown. The clock advances a minute between cases so each stamp is distinct.
TEST_F(NoStreetViewDiskCacheTest, TheServerSayingNoneEmptiesTheCache)
{
    struct Case {
        const char *name;
        std::function<void()> script;
    };
    const Case cases[] = {
        {"metadata saying unavailable",
         [this] { serveMeta(R"({"available":false,"version":"7"})"); }},
        {"no metadata and a 404 for the picture",
         [this] {
             server.onGet(metaPath, Answer::html("", 404));
             server.onGet(picturePath, Answer::html("", 404));
         }},
    };
    for (const Case &c : cases) {
        keep(picture(Qt::darkGreen), u"6"_s);
        c.script();
        EXPECT_FALSE(sync(true)) << c.name;
        EXPECT_FALSE(QFile::exists(filePath())) << c.name;
        EXPECT_FALSE(QFile::exists(manifestPath())) << c.name;
        EXPECT_DOUBLE_EQ(stamp(), clock.secondsSince1970()) << c.name;
        EXPECT_EQ(shown(), builtIn()) << c.name;
        clock.advance(1min);
    }
}

TEST_F(NoStreetViewDiskCacheTest, ThePicturesHeadersStandInForBrokenMetadata)
{
    // An "available" value that is not a boolean counts as broken metadata. The client then sends
    // a HEAD for the picture before the GET.
    server.onGet(metaPath, Answer::json(R"({"available":"yes"})"));
    const QByteArray served = picture(Qt::darkCyan);
    server.onGet(picturePath, Answer::bytes(served, "image/png")
                                  .with("ETag", "\"etag-1\"")
                                  .with("X-Asset-Version", "\"2025-04\""));
    EXPECT_TRUE(sync(false));
    EXPECT_EQ(stored(), served);
    // X-Asset-Version takes precedence over the ETag and is stored verbatim, quotes included.
    EXPECT_EQ(storedVersion(), u"\"2025-04\""_s) << "the asset version wins, quotes and all";
    EXPECT_EQ(requests(), (QStringList{u"GET "_s + metaPath, u"HEAD "_s + picturePath,
                                       u"GET "_s + picturePath}));
    EXPECT_EQ(shown(), QImage::fromData(served));
}

// When the manifest version equals the remote one, nothing is fetched, not even the url the
// metadata names. Only the manifest's updatedAt (seconds since 2001) and the stamp are refreshed.
TEST_F(NoStreetViewDiskCacheTest, AnEqualVersionRefreshesOnlyTheStamps)
{
    const QByteArray kept = picture(Qt::darkBlue);
    keep(kept, u"n3"_s);
    serveMeta(R"({"available":true,"version":"n3","url":"/elsewhere.png"})");
    servePicture(picture(Qt::red));

    EXPECT_TRUE(sync(true));
    EXPECT_EQ(stored(), kept);
    EXPECT_EQ(server.count(picturePath), 0);
    EXPECT_EQ(server.count(u"/elsewhere.png"_s), 0);
    EXPECT_DOUBLE_EQ(cache.loadManifest()->updatedAt, CachedAsset::secondsSince2001(clock.now()));
    EXPECT_EQ(storedVersion(), u"n3"_s);
    EXPECT_DOUBLE_EQ(stamp(), clock.secondsSince1970());
}

TEST_F(NoStreetViewDiskCacheTest, WithoutATrustedVersionThePictureIsFetchedAgain)
{
    const QByteArray fresh = picture(Qt::darkMagenta);
    servePicture(fresh);
    struct Case {
        const char *name;
        QByteArray meta;
        std::optional<QString> version;
        QString expectedVersion;
    };
    const Case cases[] = {
        {"a remote version and no manifest", R"({"available":true,"version":"n4"})", std::nullopt,
         u"n4"_s},
        {"a changed remote version", R"({"available":true,"version":"n5"})", u"n4"_s, u"n5"_s},
        {"neither a remote version nor a manifest", R"({"available":true})", std::nullopt,
         u"len-"_s + QString::number(fresh.size())},
    };
    for (const Case &c : cases) {
        // The manifest is removed first because keep() writes one only when a version is given, so
        // a manifest from the previous case would otherwise linger.
        QFile::remove(manifestPath());
        keep(picture(Qt::darkGray), c.version);
        serveMeta(c.meta);
        server.clearLog();
        EXPECT_TRUE(sync(true)) << c.name;
        EXPECT_EQ(server.count(picturePath, "GET"), 1) << c.name;
        EXPECT_EQ(stored(), fresh) << c.name;
        EXPECT_EQ(storedVersion(), c.expectedVersion) << c.name;
    }
}

// Without a remote version, the ETag from the HEAD is compared with the manifest version with its
// quotes stripped. "e1" matches, so no GET is made; "e2" triggers a GET and is stored as "e2".
TEST_F(NoStreetViewDiskCacheTest, WithoutARemoteVersionTheHeadersDecide)
{
    keep(picture(Qt::darkGray), u"e1"_s);
    serveMeta(R"({"available":true})");
    server.onGet(picturePath,
                 Answer::bytes(picture(Qt::darkRed), "image/png").with("ETag", "\"e1\""));
    EXPECT_TRUE(sync(true));
    EXPECT_EQ(server.count(picturePath, "HEAD"), 1);
    EXPECT_EQ(server.count(picturePath, "GET"), 0) << "the same tag: nothing to fetch";

    server.onGet(picturePath,
                 Answer::bytes(picture(Qt::darkRed), "image/png").with("ETag", "\"e2\""));
    EXPECT_TRUE(sync(true));
    EXPECT_EQ(stored(), picture(Qt::darkRed));
    EXPECT_EQ(storedVersion(), u"e2"_s);
}

TEST_F(NoStreetViewDiskCacheTest, AFreshStampSkipsTheServerOnlyWhileAGoodPictureIsStored)
{
    serveMeta(R"({"available":true,"version":"a"})");
    servePicture(picture(Qt::darkBlue));
    EXPECT_TRUE(sync(false));
    server.clearLog();

    // Zero hours counts as one hour, so at 59 minutes the stamp is still fresh and no request is
    // made.
    clock.advance(59min);
    EXPECT_TRUE(sync(false, 0)) << "below one hour counts as one";
    EXPECT_TRUE(requests().isEmpty());

    // A fresh stamp skips the server only while the stored picture exists and decodes. A missing
    // file or 100 junk bytes force a full sync.
    QFile::remove(filePath());
    EXPECT_TRUE(sync(false, 0)) << "the picture is gone: a full sync";
    EXPECT_EQ(server.count(picturePath, "GET"), 1);

    server.clearLog();
    ASSERT_TRUE(CachedAsset::writeAtomically(filePath(), QByteArray(100, 'x')));
    EXPECT_TRUE(sync(false, 0)) << "a damaged picture is no picture";
    EXPECT_EQ(server.count(picturePath, "GET"), 1);
    EXPECT_EQ(stored(), picture(Qt::darkBlue));

    server.clearLog();
    // The last full sync happened at 59 minutes; one hour later its age equals the one-hour
    // minimum that -3 clamps to, so the entry is stale.
    clock.advance(1h);
    EXPECT_TRUE(sync(false, -3));
    EXPECT_EQ(server.count(metaPath), 1) << "stale after an hour";
}

TEST_F(NoStreetViewDiskCacheTest, ADamagedStoredPictureIsNeverShown)
{
    // Junk bytes, an HTML page and a truncated PNG all fail to decode. cachedData gives nullopt
    // and the built-in picture is shown.
    for (const QByteArray &damaged :
         {QByteArray(100, 'x'), Fixtures::read(u"network/captive_portal.html"_s),
          picture(Qt::darkBlue).left(200)}) {
        keep(damaged, u"v"_s);
        EXPECT_FALSE(cache.cachedData().has_value());
        EXPECT_EQ(shown(), builtIn());
    }
}

// Offline, sync keeps the stored picture and its version, returns true and stamps the current
// time, so it does not retry until the stamp is stale.
TEST_F(NoStreetViewDiskCacheTest, OfflineTheStoredPictureStaysAndCounts)
{
    const QByteArray kept = picture(Qt::darkGreen);
    keep(kept, u"v1"_s);
    server.stop();
    EXPECT_TRUE(sync(true));
    EXPECT_EQ(stored(), kept);
    EXPECT_EQ(storedVersion(), u"v1"_s);
    EXPECT_DOUBLE_EQ(stamp(), clock.secondsSince1970());
    EXPECT_EQ(shown(), QImage::fromData(kept));
}

TEST_F(NoStreetViewDiskCacheTest, OfflineWithNothingStoredTheSyncFailsAndTheBuiltInPictureShows)
{
    server.stop();
    EXPECT_FALSE(sync(true));
    // With nothing stored, a failed sync leaves the stamp at 0 so the next sync is not skipped.
    EXPECT_EQ(stamp(), 0) << "so the next call tries again";
    EXPECT_FALSE(QFile::exists(filePath()));
    EXPECT_EQ(shown(), builtIn());
}

// An HTML page served as the picture is never written to disk. With nothing stored the sync fails,
// and with a kept picture it succeeds and leaves that picture untouched.
TEST_F(NoStreetViewDiskCacheTest, AnAnswerThatIsNoPictureNeverLandsOnDisk)
{
    serveMeta(R"({"available":true,"version":"v2"})");
    server.onGet(picturePath, Answer::html(Fixtures::read(u"network/captive_portal.html"_s)));

    EXPECT_FALSE(sync(true)) << "nothing stored, nothing fetched";
    EXPECT_FALSE(QFile::exists(filePath()));
    EXPECT_FALSE(QFile::exists(manifestPath()));
    EXPECT_EQ(stamp(), 0);

    const QByteArray kept = picture(Qt::darkGreen);
    keep(kept, u"v1"_s);
    EXPECT_TRUE(sync(true)) << "the stored picture is still in place";
    EXPECT_EQ(stored(), kept);
    EXPECT_EQ(storedVersion(), u"v1"_s);
}

TEST_F(NoStreetViewDiskCacheTest, AFailedWriteKeepsThePreviousPictureAndItsVersion)
{
    serveMeta(R"({"available":true,"version":"v2"})");
    const QByteArray large = picture(Qt::darkYellow, QSize(96, 96));
    ASSERT_GT(large.size(), 8192);
    servePicture(large);

    {
        // Under the size limit the large picture cannot be written. Nothing is stored, and no
        // manifest is written without its picture.
        const FileSizeLimit limit(4096);
        EXPECT_FALSE(sync(true)) << "no picture could be stored";
    }
    EXPECT_FALSE(QFile::exists(filePath()));
    EXPECT_FALSE(cache.loadManifest().has_value()) << "no version without its picture";

    const QByteArray kept = picture(Qt::darkGreen);
    keep(kept, u"v1"_s);
    {
        const FileSizeLimit limit(4096);
        // The failed write leaves the kept picture and its v1 manifest in place. The next
        // unlimited sync therefore sees v1 differ from v2 and fetches the picture again.
        EXPECT_TRUE(sync(true));
    }
    EXPECT_EQ(stored(), kept);
    EXPECT_EQ(storedVersion(), u"v1"_s) << "so the next sync fetches v2 again";

    EXPECT_TRUE(sync(true));
    EXPECT_EQ(stored(), large);
    EXPECT_EQ(storedVersion(), u"v2"_s);
}
