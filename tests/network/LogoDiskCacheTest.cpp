/*
 * Tests LogoDiskCache, which syncs a branding document and the logo pictures it lists from the
 * fake server into a directory of logo_NN.png files plus a manifest of the branding, each slot's
 * version and the time of the sync. The fixture class scripts server answers, seeds the disk as an
 * earlier sync would, and reads files, versions and the sync stamp back. The tests follow sync's
 * choices, which are whether the stored copy is fresh and which slots to fetch, check with HEAD,
 * keep or delete, then dialFileURL's choice of a file to show, and the order in which the cache
 * runs its calls.
 */
#include "network/LogoDiskCache.h"
#include "network/CachedAsset.h"
#include "network/NetworkDiscipline.h"
#include "platform/Preferences.h"
#include "support/Fixtures.h"

#include "DiskCacheFixture.h"

#include <QDir>
#include <QFile>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;

namespace {

LogoSlot slot(qint64 number, std::optional<QString> version = std::nullopt)
{
    // Every slot points at /v1/logo/<number> on the fake server; leaving the version out makes the
    // cache check that slot by HEAD.
    return LogoSlot{.slot = number,
                    .url = u"/v1/logo/"_s + QString::number(number),
                    .version = std::move(version)};
}

Branding branding(QList<LogoSlot> logos, std::optional<bool> rotate = std::nullopt,
                  std::optional<qint64> active = std::nullopt)
{
    // logoAvailable and logoUrl are fixed, so only the list, rotation and active slot vary; tests
    // wanting no logo switch logoAvailable off afterwards.
    Branding b;
    b.logoAvailable = true;
    b.logoUrl = u"/v1/logo/1"_s;
    b.activeLogo = active;
    b.rotateLogos = rotate;
    b.logos = std::move(logos);
    return b;
}

QColor colourOf(qint64 slot)
{
    // A distinct hue per slot, slot 4 giving 4 * 33 % 360 = 132, gives each slot different picture
    // bytes, so a file landing under the wrong slot fails the comparison.
    return QColor::fromHsv(int(slot * 33 % 360), 160, 200);
}

class LogoDiskCacheTest : public DiskCacheFixture
{
protected:
    LogoDiskCache cache;

    void serveBranding(const Branding &b)
    {
        server.onGet(u"/v1/branding"_s, Answer::json(*Json::encode(b)));
    }
    void serveLogo(qint64 number, const QByteArray &bytes, const QByteArray &etag = {})
    {
        Answer answer = Answer::bytes(bytes, "image/png");
        // Without a tag the answer carries no ETag header.
        if (!etag.isEmpty())
            answer.with("ETag", etag);
        server.onGet(u"/v1/logo/"_s + QString::number(number), answer);
    }
    // A picture and its version on disk, as an earlier sync left them.
    void keep(const QList<std::pair<qint64, QString>> &stored, const Branding &b)
    {
        // The manifest starts empty, so keep() replaces any earlier one and records only the slots
        // given; fileURL is dereferenced, so each stored slot must be one it accepts.
        LogoDiskCache::Manifest manifest{.branding = b};
        for (const auto &[number, version] : stored) {
            ASSERT_TRUE(
                CachedAsset::writeAtomically(*cache.fileURL(number), picture(colourOf(number))));
            manifest.slotVersions.insert(QString::number(number), version);
        }
        ASSERT_TRUE(cache.saveManifest(manifest));
    }
    std::optional<QByteArray> fileOf(qint64 number) const
    {
        return CachedAsset::readFile(*cache.fileURL(number));
    }
    QStringList filesOnDisk() const
    {
        // Only logo_*.png names are listed, sorted, which leaves the manifest out of the
        // comparison.
        return QDir(cache.directoryURL()).entryList({u"logo_*.png"_s}, QDir::Files, QDir::Name);
    }
    QMap<QString, QString> versions() const
    {
        const auto manifest = cache.loadManifest();
        // A missing or unreadable manifest reads as no versions.
        return manifest ? manifest->slotVersions : QMap<QString, QString>{};
    }
    static double stamp()
    {
        // The stamp under this key tracks when sync last got through to the server; the tests
        // compare it with the clock.
        return NetworkDiscipline::stamp(u"branding.logos"_s);
    }
    std::optional<Branding> sync(bool force, qint64 hours = 6)
    {
        // hours is the maximum age handed to sync; force makes it ask whatever the age.
        return run(cache.sync(force, hours));
    }
    std::optional<LogoDiskCache::DialPick> dial(const Branding &b, qint64 index)
    {
        return run(cache.dialFileURL(b, index));
    }
};

} // namespace

TEST_F(LogoDiskCacheTest, TheFirstSyncDownloadsEveryListedSlotAndAFreshOneAsksNothing)
{
    // Slot 4 has a listed version and slot 9 none, so the first sync records 4's from the branding
    // and 9's from its ETag with the quotes stripped.
    const Branding listed = branding({slot(4, u"e4"_s), slot(9)}, true, 4);
    serveBranding(listed);
    serveLogo(4, picture(colourOf(4)), "\"tag-4\"");
    serveLogo(9, picture(colourOf(9)), "\"tag-9\"");

    EXPECT_EQ(sync(false), listed);
    EXPECT_EQ(fileOf(4), picture(colourOf(4)));
    EXPECT_EQ(fileOf(9), picture(colourOf(9)));
    EXPECT_EQ(versions(), (QMap<QString, QString>{{u"4"_s, u"e4"_s}, {u"9"_s, u"tag-9"_s}}))
        << "the branding's version first, else the entity tag";
    EXPECT_EQ(cache.loadManifest()->branding, listed);
    // The manifest time counts seconds since 2001 and the stamp seconds since 1970, both taken at
    // the virtual clock's now.
    EXPECT_DOUBLE_EQ(cache.loadManifest()->updatedAt, CachedAsset::secondsSince2001(clock.now()));
    EXPECT_DOUBLE_EQ(stamp(), clock.secondsSince1970());
    EXPECT_EQ(requests(),
              (QStringList{u"GET /v1/branding"_s, u"GET /v1/logo/4"_s, u"GET /v1/logo/9"_s}));

    server.clearLog();
    // One second short of six hours the copy is still fresh.
    clock.advance(6h - 1s);
    EXPECT_EQ(sync(false, 6), listed);
    EXPECT_TRUE(requests().isEmpty()) << "fresh: one look at the disk only";

    // Reaching exactly six hours makes it stale, so the boundary counts as expired.
    clock.advance(1s);
    EXPECT_EQ(sync(false, 6), listed);
    EXPECT_EQ(requests(), (QStringList{u"GET /v1/branding"_s, u"HEAD /v1/logo/9"_s}))
        << "slot 4's listed version is compared at home; slot 9 has none, so its headers are";
}

TEST_F(LogoDiskCacheTest, SlotsNoLongerListedAreDeletedWithTheirVersions)
{
    QList<std::pair<qint64, QString>> all;
    // Ten slots with versions v1 to v10 are stored under a branding that lists none.
    for (qint64 n = 1; n <= 10; ++n)
        all.append({n, u"v"_s + QString::number(n)});
    keep(all, branding({}));
    const Branding listed = branding({slot(2, u"v2"_s), slot(5, u"v5"_s)});
    serveBranding(listed);

    EXPECT_EQ(sync(true), listed);
    // Files for slots 1, 3, 4 and 6 to 10 are gone; names use two digits, as in logo_02.png.
    EXPECT_EQ(filesOnDisk(), (QStringList{u"logo_02.png"_s, u"logo_05.png"_s}));
    EXPECT_EQ(versions(), (QMap<QString, QString>{{u"2"_s, u"v2"_s}, {u"5"_s, u"v5"_s}}));
    EXPECT_EQ(requests(), QStringList{u"GET /v1/branding"_s})
        << "versions equal to the recorded ones cost no request";
}

TEST_F(LogoDiskCacheTest, ASlotWithoutAListedVersionIsCheckedWithOneHead)
{
    keep({{3, u"old"_s}}, branding({slot(3)}));
    serveBranding(branding({slot(3)}));
    const QByteArray newer = picture(Qt::darkMagenta);
    struct Case {
        const char *name;
        Answer head;
        bool replaced;
    };
    // A 200 with no headers: a success that carries no version.
    Answer bare;
    bare.status = 200;
    // Only a 200 whose ETag differs from the recorded version leads to a GET; a 404, no tag or the
    // same tag keep the stored picture.
    const Case cases[] = {
        {"404", Answer::html("", 404), false},
        {"200 without any version header", bare, false},
        {"200 with the recorded tag", Answer(bare).with("ETag", "\"old\""), false},
        {"200 with another tag", Answer(bare).with("ETag", "\"new\""), true},
    };
    for (const Case &c : cases) {
        // The log is cleared and both routes registered again each round, so the counts cover one
        // case; the replacing case comes last because it changes the recorded version the others
        // compare against.
        server.clearLog();
        server.onHead(u"/v1/logo/3"_s, c.head);
        server.onGet(u"/v1/logo/3"_s, Answer::bytes(newer, "image/png").with("ETag", "\"new\""));
        sync(true);
        EXPECT_EQ(server.count(u"/v1/logo/3"_s, "HEAD"), 1) << c.name;
        EXPECT_EQ(server.count(u"/v1/logo/3"_s, "GET"), c.replaced ? 1 : 0) << c.name;
        EXPECT_EQ(fileOf(3) == newer, c.replaced) << c.name;
        EXPECT_EQ(versions().value(u"3"_s), c.replaced ? u"new"_s : u"old"_s) << c.name;
    }
}

TEST_F(LogoDiskCacheTest, AnAnswerThatIsNoPictureNeverReplacesAGoodOne)
{
    // Version a is stored while the branding now lists b, so each sync wants to replace slot 1 and
    // must reject what it gets.
    keep({{1, u"a"_s}}, branding({slot(1, u"a"_s)}));
    const QByteArray good = *fileOf(1);
    serveBranding(branding({slot(1, u"b"_s)}));
    struct Case {
        const char *name;
        Answer answer;
    };
    // Each answer must be rejected: an HTML page, JSON, real picture bytes under status 500, the
    // first 300 bytes of a picture, and no bytes.
    const Case cases[] = {
        {"a captive portal's page with 200",
         Answer::html(Fixtures::read(u"network/captive_portal.html"_s))},
        {"a small JSON error", Answer::json(R"({"error":"gone"})")},
        {"a picture with status 500", Answer::bytes(picture(Qt::red), "image/png", 500)},
        {"a picture cut short", Answer::bytes(picture(Qt::red).left(300), "image/png")},
        {"an empty body", Answer::bytes({}, "image/png")},
    };
    for (const Case &c : cases) {
        server.onGet(u"/v1/logo/1"_s, c.answer);
        sync(true);
        EXPECT_EQ(fileOf(1), good) << c.name;
        EXPECT_EQ(versions().value(u"1"_s), u"a"_s) << c.name;
    }
    EXPECT_EQ(cache.loadManifest()->branding.logos->first().version, u"b"_s)
        << "the branding is still the one received";
}

TEST_F(LogoDiskCacheTest, AFailedWriteKeepsThePreviousPictureAndItsVersion)
{
    keep({{6, u"a"_s}}, branding({slot(6, u"a"_s)}));
    const QByteArray good = *fileOf(6);
    serveBranding(branding({slot(6, u"b"_s)}));
    const QByteArray large = picture(Qt::darkYellow, QSize(96, 96));
    // The picture must exceed 8192 bytes, twice the 4096-byte limit below, so the write cannot
    // succeed.
    ASSERT_GT(large.size(), 8192);
    serveLogo(6, large);
    {
        // The block limits the file size for the first sync only; the second sync runs after it
        // and must succeed.
        const FileSizeLimit limit(4096);
        sync(true);
    }
    // The download took place; only the write failed, leaving the old file and version a.
    EXPECT_EQ(server.count(u"/v1/logo/6"_s, "GET"), 1);
    EXPECT_EQ(fileOf(6), good);
    EXPECT_EQ(versions().value(u"6"_s), u"a"_s) << "so the next sync tries again";

    sync(true);
    EXPECT_EQ(fileOf(6), large);
    EXPECT_EQ(versions().value(u"6"_s), u"b"_s);
}

TEST_F(LogoDiskCacheTest, OnlyHttpAddressesAndSlotsOneToTenAreFollowed)
{
    const QByteArray logo = picture(Qt::darkGreen);
    server.onGet(u"/cdn/logo-a.png"_s, Answer::bytes(logo, "image/png"));
    // Slot 1 uses an absolute http address on the fake server, slots 2 and 3 other schemes, and 0,
    // 11 and -3 numbers outside 1 to 10; only slots 1 and 4 qualify.
    Branding listed = branding({
        LogoSlot{.slot = 1, .url = server.baseUrl().toString() + u"/cdn/logo-a.png"_s},
        LogoSlot{.slot = 2, .url = u"file:///etc/passwd"_s},
        LogoSlot{.slot = 3, .url = u"ftp://127.0.0.1/logo.png"_s},
        slot(0),
        slot(11),
        slot(-3),
        slot(4),
    });
    serveBranding(listed);
    // Routes exist for the rejected numbers too, so a zero count below means the cache never
    // asked.
    for (qint64 n : {0, 11, -3, 4})
        serveLogo(n, logo);

    EXPECT_EQ(sync(true), listed);
    EXPECT_EQ(fileOf(1), logo) << "an absolute https or http address is followed";
    EXPECT_EQ(filesOnDisk(), (QStringList{u"logo_01.png"_s, u"logo_04.png"_s}));
    // Three files: the two logos and the manifest, nothing for the rejected slots.
    EXPECT_EQ(QDir(cache.directoryURL()).entryList(QDir::Files).size(), 3) << "and the manifest";
    for (qint64 n : {0, 11, -3})
        EXPECT_EQ(server.count(u"/v1/logo/"_s + QString::number(n)), 0) << n;
    EXPECT_FALSE(cache.fileURL(0).has_value());
    EXPECT_FALSE(cache.fileURL(11).has_value());
    EXPECT_FALSE(cache.fileURL(-3).has_value());
    EXPECT_EQ(cache.fileURL(10), cache.directoryURL() + u"/logo_10.png"_s);
    // slotAddress gives an empty QUrl for a scheme it refuses.
    EXPECT_EQ(LogoDiskCache::slotAddress(u"javascript:alert(1)"_s), QUrl());
}

TEST_F(LogoDiskCacheTest, OfflineOrWithoutALogoTheStoredBrandingIsServedAndNothingChanges)
{
    const Branding stored = branding({slot(2, u"x"_s)});
    keep({{2, u"x"_s}}, stored);
    // The stamp is set now and seven hours pass, so a plain sync finds the copy stale and asks.
    NetworkDiscipline::touch(u"branding.logos"_s);
    const double stampBefore = stamp();
    clock.advance(7h);

    Branding off = branding({slot(5, u"y"_s)});
    off.logoAvailable = false;
    serveBranding(off);
    // With logoAvailable false the fetched branding is not adopted, and the stored one comes back.
    EXPECT_EQ(sync(false), stored) << "the server says no logo";
    // With the server stopped even a forced sync falls back to the stored branding.
    server.stop();
    EXPECT_EQ(sync(true), stored) << "the server is gone";
    EXPECT_EQ(filesOnDisk(), QStringList{u"logo_02.png"_s});
    EXPECT_EQ(versions(), (QMap<QString, QString>{{u"2"_s, u"x"_s}}));
    EXPECT_DOUBLE_EQ(stamp(), stampBefore) << "so the next call tries again at once";
}

TEST_F(LogoDiskCacheTest, NothingStoredAndNoServerGivesNothing)
{
    server.stop();
    EXPECT_FALSE(sync(false).has_value());
    EXPECT_FALSE(run(cache.cachedBranding()).has_value());
    // The failed sync leaves the stamp at 0.
    EXPECT_EQ(stamp(), 0);
}

TEST_F(LogoDiskCacheTest, ACorruptManifestCountsAsNoneAndTheNextSyncRepairsIt)
{
    const Branding listed = branding({slot(7, u"v7"_s)});
    keep({{7, u"v7"_s}}, listed);
    const QString manifestPath = cache.directoryURL() + u"/manifest.json"_s;
    // Three kinds of damage: JSON cut off, a complete document with an empty logo_url, and four
    // zero bytes; each must load as no manifest.
    for (const QByteArray &damage :
         {QByteArray(R"({"branding":{"logo_available":true)"),
          QByteArray(R"({"branding":{"logo_available":true,"logo_url":""},"updatedAt":1})"),
          QByteArray("\0\0\0\0", 4)}) {
        ASSERT_TRUE(CachedAsset::writeAtomically(manifestPath, damage));
        EXPECT_FALSE(cache.loadManifest().has_value());
        EXPECT_FALSE(run(cache.cachedBranding()).has_value());

        server.clearLog();
        serveBranding(listed);
        serveLogo(7, picture(colourOf(7)));
        // The stamp is fresh, so only the unusable manifest can send sync(false) to the server.
        NetworkDiscipline::touch(u"branding.logos"_s);
        EXPECT_EQ(sync(false), listed) << "a fresh stamp without a usable manifest asks anew";
        EXPECT_EQ(server.count(u"/v1/logo/7"_s, "GET"), 1) << "every listed slot again";
        EXPECT_EQ(versions().value(u"7"_s), u"v7"_s);
    }
}

TEST_F(LogoDiskCacheTest, ADamagedPictureIsFetchedAgainWhateverItsVersion)
{
    keep({{8, u"v8"_s}}, branding({slot(8, u"v8"_s)}));
    // The file keeps only the first 500 bytes of slot 8's picture while the manifest records v8,
    // the listed version.
    ASSERT_TRUE(CachedAsset::writeAtomically(*cache.fileURL(8), picture(colourOf(8)).left(500)));
    serveBranding(branding({slot(8, u"v8"_s)}));
    serveLogo(8, picture(colourOf(8)));
    // Matching versions alone would cost no request; the damaged file forces a GET.
    sync(true);
    EXPECT_EQ(server.count(u"/v1/logo/8"_s, "GET"), 1);
    EXPECT_EQ(fileOf(8), picture(colourOf(8)));
}

TEST_F(LogoDiskCacheTest, TheMaximumAgeIsAtLeastAnHourAndForceAlwaysAsks)
{
    const Branding listed = branding({slot(1, u"v"_s)});
    serveBranding(listed);
    serveLogo(1, picture(Qt::darkBlue));
    // Zero, negative and one hour must all act as one hour: 59 minutes after a sync nothing is
    // asked.
    for (const qint64 hours : {0, -5, 1}) {
        // Each round opens with a forced sync, so the 59 minutes count from a new manifest.
        sync(true);
        server.clearLog();
        clock.advance(59min);
        sync(false, hours);
        EXPECT_TRUE(requests().isEmpty()) << hours;
        EXPECT_EQ(sync(true, hours), listed);
        EXPECT_EQ(server.count(u"/v1/branding"_s), 1) << "forced, within the hour: " << hours;
        // The forced sync just above restarted the age, so exactly one hour from it makes the
        // plain sync stale.
        clock.advance(1h);
        sync(false, hours);
        EXPECT_EQ(server.count(u"/v1/branding"_s), 2) << "stale after one hour: " << hours;
    }
}

TEST_F(LogoDiskCacheTest, RotationStartsAtTheIndexCountingBackFromTheEnd)
{
    // Files exist for slots 3, 5 and 8, the three rotated over in that order.
    keep({{3, u"a"_s}, {5, u"b"_s}, {8, u"c"_s}}, branding({}));
    const Branding three = branding({slot(3), slot(5), slot(8)}, true);
    struct Case {
        qint64 index;
        qint64 slot;
        qint64 next;
    };
    // Each case gives index, slot shown and next index. The index is taken modulo three with
    // negatives brought into range: -1 and -4 become 2 (slot 8), -3 becomes 0 (slot 3), 7 becomes
    // 1 (slot 5); next is the following position, 2 wrapping to 0.
    const Case cases[] = {
        {-1, 8, 0}, {7, 5, 2}, {0, 3, 1}, {2, 8, 0}, {-3, 3, 1}, {-4, 8, 0},
    };
    for (const Case &c : cases) {
        const auto pick = dial(three, c.index);
        ASSERT_TRUE(pick.has_value()) << c.index;
        EXPECT_EQ(pick->url, *cache.fileURL(c.slot)) << c.index;
        EXPECT_EQ(pick->nextIndex, c.next) << c.index;
    }

    // Index 7 lands on slot 5, now without a file, and moves on to slot 8; next is 0, one past 8's
    // position.
    QFile::remove(*cache.fileURL(5));
    EXPECT_EQ(dial(three, 7), (LogoDiskCache::DialPick{*cache.fileURL(8), 0}))
        << "a missing file passes the turn on";
}

TEST_F(LogoDiskCacheTest, WithoutRotationTheActiveSlotThenTheListThenAnyStoredSlotIsShown)
{
    keep({{1, u"a"_s}, {4, u"b"_s}, {6, u"c"_s}}, branding({}));
    struct Case {
        const char *name;
        Branding branding;
        std::optional<qint64> slot;
    };
    Branding off = branding({slot(4)});
    // off has logoAvailable false, so dial must give nothing although files exist.
    off.logoAvailable = false;
    // Every case asks with index 42, which must come back unchanged since none of them rotates;
    // slot 1 is picked in two cases although neither lists it.
    const Case cases[] = {
        {"the active slot", branding({slot(4), slot(6)}, false, 6), 6},
        {"slot 1 without an active slot", branding({slot(6)}), 1},
        {"one listed slot does not rotate", branding({slot(4)}, true), 1},
        {"the list when the active slot has no file", branding({slot(2), slot(4)}, false, 9), 4},
        {"any stored slot when the list has no file", branding({slot(2)}, false, 9), 1},
        {"no logo", off, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto pick = dial(c.branding, 42);
        ASSERT_EQ(pick.has_value(), c.slot.has_value()) << c.name;
        if (pick) {
            EXPECT_EQ(pick->url, *cache.fileURL(*c.slot)) << c.name;
            EXPECT_EQ(pick->nextIndex, 42) << c.name;
        }
    }

    // With slots 1 and 6 removed only slot 4's file is left for the fallback scan to reach.
    QFile::remove(*cache.fileURL(1));
    QFile::remove(*cache.fileURL(6));
    EXPECT_EQ(dial(branding({slot(2)}), 0)->url, *cache.fileURL(4))
        << "the scan of slots 1 to 10 finds slot 4";
    EXPECT_FALSE(dial(branding({slot(2), slot(3)}, true), 0).has_value())
        << "rotation over listed slots without files finds nothing, even with slot 4 stored";
}

TEST_F(LogoDiskCacheTest, TheStoredBrandingNeedsAPictureOfItsOwnOnDisk)
{
    keep({{2, u"a"_s}}, branding({slot(2), slot(3)}));
    EXPECT_EQ(run(cache.cachedBranding()), branding({slot(2), slot(3)})) << "unfiltered";

    keep({{2, u"a"_s}}, branding({slot(3)}, false, 2));
    EXPECT_EQ(run(cache.cachedBranding()), branding({slot(3)}, false, 2)) << "the active slot";

    // Neither listed slot 3 nor active slot 5 has a file; slot 2's file does not count, so no
    // stored branding is offered.
    keep({{2, u"a"_s}}, branding({slot(3)}, false, 5));
    EXPECT_FALSE(run(cache.cachedBranding()).has_value());

    Branding off = branding({slot(2)});
    off.logoAvailable = false;
    // A branding without a logo is not offered, even with a picture on disk.
    keep({{2, u"a"_s}}, off);
    EXPECT_FALSE(run(cache.cachedBranding()).has_value());
}

TEST_F(LogoDiskCacheTest, CallsRunOneAtATimeInTheOrderMade)
{
    const Branding listed = branding({slot(2, u"v"_s)}, false, 2);
    serveBranding(listed);
    serveLogo(2, picture(colourOf(2)));

    // The pick is asked for while the sync is still under way; it waits its turn.
    auto syncing = cache.sync(true, 1);
    auto picking = cache.dialFileURL(listed, 0);
    const auto pick = run(std::move(picking));
    ASSERT_TRUE(pick.has_value());
    EXPECT_EQ(pick->url, *cache.fileURL(2));
    // Awaiting the sync afterwards still returns its branding.
    EXPECT_EQ(run(std::move(syncing)), listed);
}
