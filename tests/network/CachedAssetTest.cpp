/*
 * Checks the standalone helpers used for cached downloads. These are a cheap PNG-or-large-binary
 * test, a full image decode test, a djb2 string hash in hex, choosing a version string from
 * response headers, and writing a file atomically. Most tests feed fixed inputs and compare the
 * return value. The write test also caps the file size to force a write to fail, then checks that
 * the old file and folder are untouched.
 */
#include "network/CachedAsset.h"
#include "support/Fixtures.h"
#include "support/TempHome.h"

#include "DiskCacheFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using CachedAsset::VersionHeaders;

namespace {

// A 200 response carrying only the given headers, in the order given, so each case controls which
// headers exist.
Http::Response answerWith(QList<QPair<QByteArray, QByteArray>> headers)
{
    Http::Response response;
    response.status = 200;
    response.headers = std::move(headers);
    return response;
}

// Pads the head with spaces so the whole result is exactly size bytes, ending in "}}". For size
// 1000 and the 21-byte error head, that is 977 spaces. The size must be at least the head's size
// plus two.
QByteArray jsonOfSize(qsizetype size, const QByteArray &head)
{
    QByteArray bytes = head;
    bytes.append(QByteArray(size - head.size() - 2, ' '));
    bytes.append("}}");
    return bytes;
}

} // namespace

TEST(CachedAsset, ThePictureTestTakesSignaturesLargeBodiesAndRefusesSmallOrErrorReplies)
{
    const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    QByteArray binary300(300, '\0');
    for (int i = 0; i < binary300.size(); ++i)
        binary300[i] = char(0xC0 | (i % 2)); // never valid UTF-8
    struct Case {
        const char *name;
        QByteArray bytes;
        bool accepted;
    };
    // The full 8-byte signature is accepted on its own and before any trailing text, but 7 bytes
    // are not. Other binary needs more than 256 bytes (257 passes, 256 fails). JSON that starts
    // with an "error" key is refused even at 1000 bytes, while an "error" key deeper in is not.
    const Case cases[] = {
        {"the bare PNG signature", signature, true},
        {"a PNG signature before an error text", signature + "\"error\"", true},
        {"seven bytes of the signature", signature.left(7), false},
        {"300 bytes of binary that is not a PNG", binary300, true},
        {"256 bytes of binary", binary300.left(256), false},
        {"257 bytes of binary", binary300.left(257), true},
        {"a 1000-byte JSON error reply", jsonOfSize(1000, R"({"error":{"code":404,)"), false},
        {"a 1000-byte JSON reply with the error later on",
         jsonOfSize(1000, R"({"status":"missing-asset", "x":{"error":1,)"), true},
        {"a small JSON reply", R"({"ok":true})", false},
        {"nothing", QByteArray(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CachedAsset::isPNG(c.bytes), c.accepted) << c.name;
}

TEST(CachedAsset, OnlyBytesThatDecodeAreAPicture)
{
    // Any format that fully decodes passes, JPG as well as PNG. HTML fails, and so do the first 60
    // bytes of a real PNG.
    EXPECT_TRUE(CachedAsset::decodesAsPicture(picture(Qt::darkBlue)));
    EXPECT_TRUE(CachedAsset::decodesAsPicture(picture(Qt::darkRed, QSize(32, 32), "JPG")));
    EXPECT_FALSE(CachedAsset::decodesAsPicture(Fixtures::read(u"network/captive_portal.html"_s)));
    EXPECT_FALSE(CachedAsset::decodesAsPicture(picture(Qt::darkBlue).left(60)))
        << "a download cut short";
    EXPECT_FALSE(CachedAsset::decodesAsPicture(QByteArray()));
}

TEST(CachedAsset, TheStableHashIsDjb2InLowerCaseHex)
{
    // djb2 traced: 5381*33+97=177670, *33+98=5863208, *33+99=193485963, which is b885c8b in hex.
    EXPECT_EQ(CachedAsset::stableHash("abc"), u"b885c8b"_s);
    EXPECT_EQ(CachedAsset::stableHash(""), u"1505"_s) << "5381, the start value";
    // Long input wraps around 64 bits instead of overflowing.
    const QString hash = CachedAsset::stableHash(QByteArray(10'000, '\xff'));
    // At most 16 hex digits, so the value never exceeds 64 bits.
    EXPECT_LE(hash.size(), 16);
    EXPECT_EQ(hash, hash.toLower());
}

TEST(CachedAsset, TheVersionComesFromTheHeadersInTheirOrder)
{
    struct Case {
        const char *name;
        QList<QPair<QByteArray, QByteArray>> headers;
        std::optional<QString> standard;
        std::optional<QString> assetFirst;
    };
    // In Standard mode the ETag is read with a leading quote and a trailing quote each removed
    // only where present. So W/"abc" loses only its closing quote. An empty tag falls to "len-"
    // plus Content-Length, or to length-date when Last-Modified is also present. AssetVersionFirst
    // first takes a non-empty X-Asset-Version verbatim. Header names match in any case.
    const Case cases[] = {
        {"a quoted entity tag", {{"ETag", "\"abc\""}}, u"abc"_s, u"abc"_s},
        {"a weak tag loses only its closing quote",
         {{"ETag", "W/\"abc\""}},
         u"W/\"abc"_s,
         u"W/\"abc"_s},
        {"inner quotes stay", {{"etag", "\"a\"b\""}}, u"a\"b"_s, u"a\"b"_s},
        {"the asset version beats the tag, quotes and all",
         {{"ETag", "\"abc\""}, {"X-Asset-Version", "\"2025-04\""}},
         u"abc"_s,
         u"\"2025-04\""_s},
        {"an empty asset version is passed over",
         {{"X-Asset-Version", ""}, {"ETag", "t1"}},
         u"t1"_s,
         u"t1"_s},
        {"an empty tag falls through to the length",
         {{"ETag", ""}, {"Content-Length", "1234"}},
         u"len-1234"_s,
         u"len-1234"_s},
        {"length and modification date",
         {{"content-length", "1234"}, {"Last-Modified", "Tue, 01 Apr 2025 10:00:00 GMT"}},
         u"1234-Tue, 01 Apr 2025 10:00:00 GMT"_s,
         u"1234-Tue, 01 Apr 2025 10:00:00 GMT"_s},
        {"a modification date alone is no version",
         {{"Last-Modified", "Tue, 01 Apr 2025 10:00:00 GMT"}},
         std::nullopt,
         std::nullopt},
        {"no headers at all", {}, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const Http::Response response = answerWith(c.headers);
        EXPECT_EQ(CachedAsset::versionFromHeaders(response, VersionHeaders::Standard), c.standard)
            << c.name;
        EXPECT_EQ(CachedAsset::versionFromHeaders(response, VersionHeaders::AssetVersionFirst),
                  c.assetFirst)
            << c.name;
    }
}

TEST(CachedAsset, AFailedWriteLeavesTheOldFileWhole)
{
    TempHome home;
    const QString path = home.path() + u"/pictures/one.png"_s;
    const QByteArray first = picture(Qt::darkGreen);
    // The missing "pictures" folder is created before writing.
    ASSERT_TRUE(CachedAsset::writeAtomically(path, first)) << "the folder is made on the way";
    EXPECT_EQ(CachedAsset::readFile(path), first);

    const QByteArray second = picture(Qt::darkCyan, QSize(96, 96));
    // The second picture must be well over the 4096-byte limit so the capped write fails partway
    // through.
    ASSERT_GT(second.size(), 8192);
    {
        // The cap lasts only for this block, so later writes run unlimited.
        const FileSizeLimit limit(4096);
        EXPECT_FALSE(CachedAsset::writeAtomically(path, second));
    }
    EXPECT_EQ(CachedAsset::readFile(path), first);
    // After the failed write, the target keeps its old bytes and no temporary file is left in the
    // folder.
    EXPECT_EQ(QDir(home.path() + u"/pictures"_s).entryList(QDir::Files), QStringList{u"one.png"_s})
        << "no half-written temporary file is left behind";

    // A plain file where a folder is needed makes both writing and reading beneath it fail.
    const QString blocked = home.path() + u"/file-not-folder"_s;
    QFile(blocked).open(QIODevice::WriteOnly);
    EXPECT_FALSE(CachedAsset::writeAtomically(blocked + u"/x.png"_s, first));
    EXPECT_FALSE(CachedAsset::readFile(blocked + u"/x.png"_s).has_value());
}
