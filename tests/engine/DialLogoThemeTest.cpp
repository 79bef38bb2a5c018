// The dial logo picked from the logo cache, and the theme merged into the bundle.

#include "engine/EngineFixture.h"

#include "network/LogoDiskCache.h"
#include "network/ThemeCache.h"

#include <QFile>
#include <QImage>

using namespace Qt::StringLiterals;

namespace {

// Writes logos into the shared logo cache and reads back the file URLs that the engine's dial logo
// is compared against.
class DialLogoThemeTest : public EngineTest
{
protected:
    // Logos on disk for the slots, and the branding that lists them.
    Branding keepLogos(const QList<qint64> &numbers, bool rotate)
    {
        LogoDiskCache &cache = LogoDiskCache::shared();
        cache.ensureDirectory();
        Branding branding;
        branding.logoAvailable = true;
        branding.rotateLogos = rotate;
        // value(index, fallback) returns the fallback when the index is out of range, so the
        // active logo is the second listed slot, or the first when only one is given: 5 for {4, 5,
        // 6} and 3 for {3}.
        branding.activeLogo = numbers.value(1, numbers.value(0));
        QList<LogoSlot> listed;
        for (const qint64 slot : numbers) {
            QImage image(8, 8, QImage::Format_RGB32);
            // Each slot gets its own hue (slot times 30), so every slot's file holds a different
            // image.
            image.fill(QColor::fromHsv(int(slot) * 30, 200, 200));
            image.save(*cache.fileURL(slot), "PNG");
            listed.append({.slot = slot, .url = u"/v1/logo/%1"_s.arg(slot), .version = u"v1"_s});
        }
        branding.logos = listed;
        // The manifest records the branding with no slot versions, so the engine finds the listed
        // logos only through this branding.
        cache.saveManifest({.branding = branding, .slotVersions = {}, .updatedAt = 1});
        return branding;
    }
    QUrl logoFile(qint64 slot) const
    {
        // Turns the cache path of a slot into a local-file URL, the same form as dialLogoURL.
        return QUrl::fromLocalFile(*LogoDiskCache::shared().fileURL(slot));
    }
    // Runs the asynchronous pick to completion; force is handed on as it stands.
    void pick(bool force) { run(engine.pickLogoForSessionAsync(*settings, force)); }
};

} // namespace

TEST_F(DialLogoThemeTest, RotationShowsTheNextLogoAtEachOpening)
{
    keepLogos({4, 5, 6}, true);
    // Each pair is the slot expected on screen and the rotate index stored afterwards: the first
    // pick shows 4 and stores 1, and after 6 the index wraps to 0, so the fourth pick shows 4
    // again.
    const std::pair<qint64, int> expected[] = {{4, 1}, {5, 2}, {6, 0}, {4, 1}};
    for (const auto &[slot, nextIndex] : expected) {
        pick(false);
        EXPECT_EQ(engine.dialLogoURL(), logoFile(slot));
        EXPECT_EQ(settings->logoRotateIndex(), nextIndex);
        // Clearing the session flag lets the next unforced pick choose again; with the flag left
        // set, an unforced pick keeps the logo already shown.
        engine.setLogoSessionPicked(false); // the window opened fresh
    }

    settings->setLogoRotateIndex(-1);
    pick(false);
    EXPECT_EQ(engine.dialLogoURL(), logoFile(6)) << "-1 starts at the last listed logo";
}

TEST_F(DialLogoThemeTest, OneLogoPerOpeningUnlessForcedAndTheIndexStillsWithoutRotation)
{
    keepLogos({1, 2}, false);
    // With rotation off, the stored index of 7 is expected to stay as it is through every pick.
    settings->setLogoRotateIndex(7);
    pick(false);
    EXPECT_EQ(engine.dialLogoURL(), logoFile(2)) << "the active logo";
    EXPECT_EQ(settings->logoRotateIndex(), 7);

    // Without slot 2's file, only a forced pick moves away from it, and it falls back to slot 1,
    // the one file still on disk.
    QFile::remove(*LogoDiskCache::shared().fileURL(2));
    pick(false);
    EXPECT_EQ(engine.dialLogoURL(), logoFile(2)) << "an unforced pick keeps the logo shown";
    pick(true);
    EXPECT_EQ(engine.dialLogoURL(), logoFile(1));
    EXPECT_EQ(settings->logoRotateIndex(), 7);
}

TEST_F(DialLogoThemeTest, TheCachedBrandingGoesIntoTheBundleAndNoBrandingClearsOnlyWhenForced)
{
    // A bundle must be present for the cached branding to be merged into it.
    engine.setBundle(BundleRef(bundleAt(-4, u"2026-03-14"_s, {})));
    const Branding branding = keepLogos({3}, false);
    pick(false);
    EXPECT_EQ(engine.bundle()->branding, branding);
    EXPECT_EQ(engine.dialLogoURL(), logoFile(3));

    // An empty manifest and no bundle: an unforced pick leaves the URL alone, while a forced one
    // clears it.
    LogoDiskCache::shared().saveManifest({});
    engine.setBundle({});
    pick(false);
    EXPECT_EQ(engine.dialLogoURL(), logoFile(3)) << "left as it was";
    pick(true);
    EXPECT_TRUE(engine.dialLogoURL().isEmpty());
}

TEST_F(DialLogoThemeTest, AForcedSyncBeforeTheTermsAsksNothingAndPicksFromTheCache)
{
    keepLogos({2}, false);
    // Even with the session already marked as picked, the forced sync still picks from the cache,
    // and the fake server records no request.
    engine.setLogoSessionPicked(true);
    run(engine.syncDialLogos(*settings, true));
    EXPECT_EQ(engine.dialLogoURL(), logoFile(2)) << "the cached branding still serves";
    EXPECT_TRUE(server.received().isEmpty()) << "no server before the terms are accepted";
}

TEST_F(DialLogoThemeTest, TheThemeComesFromTheServerElseTheCacheElseTheDefault)
{
    // Without a bundle there is nothing to merge the theme into, so the bundle stays invalid.
    run(engine.syncTheme(true));
    EXPECT_FALSE(engine.bundle().isValid()) << "no bundle, nothing published";

    engine.setBundle(BundleRef(bundleAt(-4, u"2026-03-14"_s, {})));
    run(engine.syncTheme(true));
    EXPECT_EQ(engine.bundle()->theme, ThemeCache::defaults()) << "terms not accepted, no cache";
    EXPECT_EQ(engine.bundle()->theme->moonSize, 120);
    EXPECT_EQ(engine.bundle()->theme->sunInClock, true);

    // A cached moon size of 90 tells the cached theme apart from the defaults, whose moon size is
    // 120.
    ThemeConfig cached = ThemeCache::defaults();
    cached.moonSize = 90;
    ThemeCache::store(cached);
    run(engine.syncTheme(true));
    EXPECT_EQ(engine.bundle()->theme, cached);

    // Once the terms are accepted, the theme served at /v1/theme by the fixture replaces the
    // cached one.
    acceptTerms();
    run(engine.syncTheme(true));
    EXPECT_EQ(engine.bundle()->theme,
              Json::decode<ThemeConfig>(Fixtures::read(u"network/theme.json"_s)));
}
