/*
 * Checks the symbol table and its painter: that each name the views use resolves to shapes, that
 * font glyphs exist in the installed icon fonts, that outlines centre in their 24-unit square,
 * that layered symbols keep apart, and how multicolour and emoji marks paint. The helper `symbol`
 * paints one name onto a black square, and `painted` counts the pixels lighter than that black, so
 * tests compare amounts of ink. The pool-thread test compares outlines prepared ahead with ones
 * made while painting. The last test lays out the whole table through SymbolView on an offscreen
 * stage and saves the picture.
 */
#include "ui/Symbols.h"
#include "model/Theme.h"
#include "support/OffscreenRender.h"
#include "support/Pixels.h"
#include "ui/AppFonts.h"
#include "ui/SymbolView.h"

#include <QFont>
#include <QPainter>
#include <QQuickWindow>
#include <QRawFont>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

// The opaque black fill gives every test a known background, so ink shows as lighter pixels; the
// default side of 96 puts the centre pixel at (48, 48), which the emoji test reads.
QImage symbol(const QString &name, QColor colour, bool multicolour, bool colourEmoji, int side = 96)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    Symbols::paint(painter, QRectF(0, 0, side, side), name, colour, multicolour, colourEmoji);
    return image;
}

// Black has lightness 0, so any pixel above 40 counts as ink; very dark antialiased edges are left
// out.
int painted(const QImage &image)
{
    return Pixels::countWhere(image, [](QColor c) { return c.lightness() > 40; });
}

} // namespace

TEST(Symbols, EveryNameTheViewsUseIsInTheTable)
{
    // The face and its panels, the ringing screen, the start screens, the
    // tools, the reader and the settings panes name these.
    const char *const names[] = {
        "moon.stars.fill",
        "gearshape.fill",
        "play.fill",
        "text.book.closed.fill",
        "book.fill",
        "calendar",
        "sparkles",
        "circle.grid.3x3.fill",
        "location.north.line",
        "exclamationmark.triangle.fill",
        "speaker.wave.3.fill",
        "checkmark.shield.fill",
        "bell.badge.fill",
        "stop.fill",
        "drop.fill",
        "wind",
        "sun.max.fill",
        "moon.circle.fill",
        "sun.max.circle.fill",
        "cloud.fill",
        "cloud.sun.fill",
        "cloud.moon.fill",
        "cloud.fog.fill",
        "cloud.drizzle.fill",
        "cloud.rain.fill",
        "cloud.sleet.fill",
        "cloud.snow.fill",
        "cloud.bolt.rain.fill",
        "location.north.fill",
        "safari",
        "map",
        "eye.slash",
        "chevron.left",
        "chevron.right",
        "chevron.left.2",
        "chevron.right.2",
        "chevron.left.circle.fill",
        "chevron.right.circle.fill",
        "arrow.up.left.and.arrow.down.right",
        "list.bullet.rectangle",
        "textformat.size.smaller",
        "textformat.size.larger",
        "book.closed",
        "mappin.circle.fill",
        "mappin.and.ellipse",
        "globe",
        "speaker.wave.2.fill",
        "chevron.left.forwardslash.chevron.right",
        "person.crop.circle",
        "doc.text.fill",
        "hand.raised.fill",
        "🔴",
        "🟠",
        "〰️",
    };
    // Each name must both find an entry and yield at least one shape, since an entry whose layers
    // give no outline would pass the lookup yet draw nothing.
    for (const char *name : names) {
        const QString n = QString::fromUtf8(name);
        EXPECT_NE(Symbols::find(n), nullptr) << name;
        EXPECT_FALSE(Symbols::shapes(n).isEmpty()) << name << " draws nothing";
    }
    // A name absent from the table gives nullptr rather than some fallback entry.
    EXPECT_EQ(Symbols::find(QStringLiteral("no.such.symbol")), nullptr);
}

TEST(Symbols, EveryGlyphIsInTheInstalledFont)
{
    const struct {
        Symbols::Source source;
        QString family;
    } fonts[] = {
        {Symbols::Source::MaterialIcons, AppFonts::materialIconsFamily},
        {Symbols::Source::MaterialDesignIcons, AppFonts::materialDesignIconsFamily},
    };
    for (const auto &font : fonts) {
        QFont f(font.family);
        // Without font merging, Qt cannot fill missing glyphs from another family, so
        // supportsCharacter reflects this font alone, and the family check fails if the font was
        // not installed and another one resolved.
        f.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont raw = QRawFont::fromFont(f);
        ASSERT_EQ(raw.familyName(), font.family);
        for (const Symbols::Symbol &s : Symbols::table()) {
            for (const Symbols::Layer &layer : s.layers) {
                // Only layers taken from this font are checked; a layer of another source has no
                // code point to look up here.
                if (layer.source == font.source) {
                    EXPECT_TRUE(raw.supportsCharacter(layer.codePoint))
                        << s.name.toStdString() << " U+" << std::hex << uint(layer.codePoint);
                }
            }
        }
    }
    // The emblem of the dial is our own drawing.
    const Symbols::Symbol *emblem = Symbols::find(QStringLiteral("moon.stars.fill"));
    ASSERT_NE(emblem, nullptr);
    // value(0) returns a default Layer for an empty list instead of reading out of range.
    EXPECT_EQ(emblem->layers.value(0).source, Symbols::Source::Drawing);
}

TEST(Symbols, GlyphsSitInTheMiddleOfTheirSquare)
{
    // Symmetric glyphs of both fonts centre on the 24-unit square.
    for (const char *name : {"drop.fill", "gearshape.fill", "stop.fill", "globe"}) {
        const QList<Symbols::Shape> shapes = Symbols::shapes(QString::fromLatin1(name));
        ASSERT_EQ(shapes.size(), 1) << name;
        const QRectF bounds = shapes[0].path.boundingRect();
        // The tolerance across is 0.3 units but 1.0 down, allowing for the fonts' vertical
        // placement; a height of at least 12 and under 24 means the glyph was scaled into the
        // square without filling or overflowing it.
        EXPECT_NEAR(bounds.center().x(), 12, 0.3) << name;
        EXPECT_NEAR(bounds.center().y(), 12, 1.0) << name;
        EXPECT_GE(bounds.height(), 12) << name;
        EXPECT_LT(bounds.height(), 24) << name;
    }
}

TEST(Symbols, LayersLeaveAGapOrAHoleBetweenThem)
{
    // A cloud in front of the sun: two shapes that do not touch.
    const QList<Symbols::Shape> cloudSun = Symbols::shapes(QStringLiteral("cloud.sun.fill"));
    ASSERT_EQ(cloudSun.size(), 2);
    // An empty bounding rectangle of the intersection means the two paths share no area; the
    // second check also requires the centre of the second layer's bounds to lie outside the first.
    EXPECT_TRUE(cloudSun[0].path.intersected(cloudSun[1].path).boundingRect().isEmpty());
    EXPECT_FALSE(cloudSun[0].path.contains(cloudSun[1].path.boundingRect().center()));

    // A moon cut out of a disc: one shape, with the crescent missing.
    const QList<Symbols::Shape> moonDisc = Symbols::shapes(QStringLiteral("moon.circle.fill"));
    ASSERT_EQ(moonDisc.size(), 1);
    // A point near the top of the disc must be filled, while one left of centre lies in the
    // cut-out crescent.
    EXPECT_TRUE(moonDisc[0].path.contains(QPointF(12, 2.5)));
    EXPECT_FALSE(moonDisc[0].path.contains(QPointF(9.5, 12))) << "inside the crescent";

    // The badge on the bell stands clear of it.
    const QList<Symbols::Shape> bell = Symbols::shapes(QStringLiteral("bell.badge.fill"));
    ASSERT_EQ(bell.size(), 2);
    EXPECT_TRUE(bell[0].path.intersected(bell[1].path).boundingRect().isEmpty());
}

TEST(Symbols, MulticolourShowsTheirOwnColours)
{
    const QColor gold = Theme::gold();
    // Both pictures allow colour emoji, so only the multicolour flag differs between them.
    const QImage mono = symbol(QStringLiteral("cloud.sun.fill"), gold, false, true);
    const QImage multi = symbol(QStringLiteral("cloud.sun.fill"), gold, true, true);
    // One colour: everything painted is gold. Multicolour: a white cloud.
    EXPECT_EQ(Pixels::countWhere(
                  mono, [](QColor c) { return c.lightness() > 200 && c.saturation() < 40; }),
              0);
    // More than 500 of the 9216 pixels must be near-white and unsaturated, which gold ink never
    // gives.
    EXPECT_GT(Pixels::countWhere(
                  multi, [](QColor c) { return c.lightness() > 200 && c.saturation() < 40; }),
              500);
    // A symbol without colours of its own takes the caller's in both.
    EXPECT_EQ(symbol(QStringLiteral("gearshape.fill"), gold, true, true),
              symbol(QStringLiteral("gearshape.fill"), gold, false, true));
}

TEST(Symbols, EmojiMarksAreDrawnWhenTheColourFontIsMissing)
{
    for (const char *name : {"🔴", "🟠"}) {
        const QString n = QString::fromUtf8(name);
        // With colour emoji off, the mark is drawn as a shape; with it on, the colour font is
        // used.
        const QImage drawnDot = symbol(n, Qt::white, false, false);
        const QImage emoji = symbol(n, Qt::white, false, true);
        // The stand-in is a dot of the mark's own colour, whatever the caller's.
        const QColor centre = drawnDot.pixelColor(48, 48);
        EXPECT_GT(centre.red(), 200) << name;
        EXPECT_LT(centre.blue(), 80) << name;
        // A pixel near the left edge stays exactly black, so the drawn dot does not fill the
        // square.
        EXPECT_TRUE(Pixels::near(drawnDot.pixelColor(2, 48), Qt::black, 0)) << name;
        // With the colour font the emoji itself shows, in colour too.
        const QColor emojiCentre = emoji.pixelColor(48, 48);
        EXPECT_GT(emojiCentre.red(), 150) << name;
        EXPECT_LT(emojiCentre.blue(), 100) << name;
        // The two pictures must differ, so the emoji really came from the font and not from the
        // drawn dot.
        EXPECT_GT(Pixels::differing(drawnDot, emoji, 10), 0) << name;
    }
    EXPECT_TRUE(AppFonts::hasColourEmoji()) << "the setup script installs the colour emoji font";
}

TEST(Symbols, AnUnknownNameDrawsNothing)
{
    // Nothing may be painted for an unknown name, while a known one gives over a thousand lit
    // pixels, so the zero is not just an empty canvas.
    EXPECT_EQ(painted(symbol(QStringLiteral("no.such.symbol"), Qt::white, false, true)), 0);
    EXPECT_GT(painted(symbol(QStringLiteral("gearshape.fill"), Qt::white, false, true)), 1000);
}

TEST(Symbols, OutlinesMadeAheadOnAPoolThreadDrawWhilePaintingGoesOn)
{
    // The start-up makes the outlines on a pool thread while the face may
    // already paint the same symbols here.
    QThreadPool pool;
    // Outline preparation is queued on the pool, and the painting below runs on this thread while
    // it may still be working.
    Symbols::prepareAhead(pool);
    QList<QImage> during;
    for (const Symbols::Symbol &each : Symbols::table())
        during.append(symbol(each.name, Qt::white, true, false));
    // After waitForDone the prepared outlines are complete, so each later picture must equal the
    // one painted during preparation.
    pool.waitForDone();
    for (qsizetype i = 0; i < during.size(); ++i) {
        // during was filled in table order, so index i names the same symbol.
        const QString &name = Symbols::table()[i].name;
        EXPECT_GT(painted(during[i]), 50) << name.toStdString();
        EXPECT_EQ(during[i], symbol(name, Qt::white, true, false)) << name.toStdString();
    }
}

TEST(Symbols, TheWholeTableToLookAt)
{
    // Every symbol in gold at a caption size and large, and the weather
    // symbols in their own colours, on a panel.
    const QList<Symbols::Symbol> &all = Symbols::table();
    const int columns = 10;
    // Rounds up: 54 entries would give (54 + 9) / 10 = 6 rows.
    const int rows = int((all.size() + columns - 1) / columns);
    // Each symbol gets a 64-point cell, plus 40 points below; scale 2 makes the saved picture
    // twice the size, hence its @2x name.
    OffscreenRender::Stage stage({columns * 64.0, rows * 64.0 + 40}, Theme::panel(), 2);
    for (int i = 0; i < all.size(); ++i) {
        auto *large = stage.put(new SymbolView);
        large->setName(all[i].name);
        large->setTextSize(32);
        // Names starting with cloud or sun are white, so their multicolour layers show; the rest
        // are gold.
        large->setColor(all[i].name.startsWith(u"cloud") || all[i].name.startsWith(u"sun")
                            ? Qt::white
                            : Theme::gold());
        large->setMulticolour(true);
        large->setSize({large->implicitWidth(), large->implicitHeight()});
        // The large symbol sits at (12, 4) in its cell and the small one at (26, 46), below it.
        large->setPosition({(i % columns) * 64.0 + 12, (i / columns) * 64.0 + 4});
        auto *small = stage.put(new SymbolView);
        small->setName(all[i].name);
        small->setTextSize(10);
        small->setColor(Theme::textMuted());
        small->setSize({small->implicitWidth(), small->implicitHeight()});
        small->setPosition({(i % columns) * 64.0 + 26, (i / columns) * 64.0 + 46});
    }
    const QImage shot = stage.grab();
    OffscreenRender::save(shot, QStringLiteral("symbols@2x.png"));
    // At least 10000 lit pixels, so a blank or failed grab fails the test.
    EXPECT_GT(painted(shot), 10000);
}
