/*
 * Checks the Qibla compass dial in two ways. First, the pure functions of QiblaDialGeometry and
 * QiblaArrow are compared against exact measures for given diameters. Second, a QiblaCompassDial
 * is rendered offscreen in a window exactly its own size and probed at chosen pixels. Colour
 * predicates sort those pixels into white, gold, green, red and dark. maskAround turns a square of
 * pixels into a one-bit mask, so that letters can be counted, measured in height and compared
 * between two renders.
 */
#include "tools/QiblaCompassDial.h"
#include "model/Theme.h"
#include "support/OffscreenRender.h"
#include "tools/QiblaArrow.h"
#include "tools/QiblaDialGeometry.h"

#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace Geometry = QiblaDialGeometry;

namespace {

// The defaults draw a 300 dial with no arrow, north up and not aimed; each test overrides only the
// fields it needs.
struct DialInputs {
    qreal diameter = 300;
    std::optional<double> bearing;
    std::optional<double> roseHeading;
    bool aimed = false;
};

// The dial alone in a window of its own size, drawn offscreen and saved.
QImage renderDial(const DialInputs &inputs, const QString &name)
{
    QQuickWindow window;
    window.setColor(Theme::bg());
    // The window matches the dial, so image coordinates are dial coordinates, with the centre at
    // (d/2, d/2).
    window.resize(int(inputs.diameter), int(inputs.diameter));
    QiblaCompassDial dial(window.contentItem());
    dial.setDiameter(inputs.diameter);
    dial.setSize({inputs.diameter, inputs.diameter});
    // An empty optional becomes an invalid QVariant. NoBearingNoArrowAndNoKaaba shows that this
    // draws no arrow.
    dial.setBearing(inputs.bearing ? QVariant(*inputs.bearing) : QVariant());
    dial.setRoseHeading(inputs.roseHeading ? QVariant(*inputs.roseHeading) : QVariant());
    dial.setAimed(inputs.aimed);
    window.show();
    // Returns a null image if the window never appears, so the callers' size assertions fail
    // instead of probing.
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    const QImage image = OffscreenRender::grab(&window);
    OffscreenRender::save(image, name);
    return image;
}

QColor at(const QImage &image, qreal x, qreal y)
{
    // The coordinates are floored, so (149.5, y) reads pixel column 149; half-pixel arguments name
    // the pixel that contains that point.
    return image.pixelColor(int(std::floor(x)), int(std::floor(y)));
}

bool isWhite(const QColor &c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}
bool isGold(const QColor &c)
{
    // Requiring red above blue by more than 80 keeps white and grey out of gold.
    return c.red() > 150 && c.green() > 110 && c.blue() < 100 && c.red() > c.blue() + 80;
}
bool isGreen(const QColor &c)
{
    return c.green() > 140 && c.red() < 100;
}
bool isRed(const QColor &c)
{
    // Red is told from gold by its low green, below 120 here against above 110 for gold. The gap
    // is narrow, so both tests also bound blue.
    return c.red() > 180 && c.green() < 120 && c.blue() < 120;
}
bool isDark(const QColor &c)
{
    // Blue may go a little higher than red and green, to 70, which lets a bluish dark background
    // count as dark.
    return c.red() < 60 && c.green() < 60 && c.blue() < 70;
}

// The pixels of one kind inside a square box around a point.
QImage maskAround(const QImage &image, QPointF centre, int half, bool (*kind)(const QColor &))
{
    // The box runs from centre − half to centre + half − 1 on each axis. With half = 14 that is a
    // 28 × 28 mask of 784 pixels, set to 1 where kind holds.
    QImage mask(2 * half, 2 * half, QImage::Format_Mono);
    for (int y = 0; y < 2 * half; ++y)
        for (int x = 0; x < 2 * half; ++x)
            mask.setPixel(x, y, kind(at(image, centre.x() - half + x, centre.y() - half + y)));
    return mask;
}

int countOf(const QImage &mask)
{
    int count = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            count += mask.pixelIndex(x, y);
    return count;
}

int differences(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixelIndex(x, y) != b.pixelIndex(x, y);
    return count;
}

// Rows from the top to the bottom of the marked pixels.
int markedHeight(const QImage &mask)
{
    // Starting with top past the end and bottom at −1 means an empty mask gives a negative height,
    // for example −28 for 28 rows, so a missing letter fails a check for a height near 14.
    int top = mask.height(), bottom = -1;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (mask.pixelIndex(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom - top + 1;
}

} // namespace

TEST(QiblaArrow, OutlineRunsThroughItsSevenPoints)
{
    // In a 20 × 100 box, the tip is at the top middle. The head's base is 22 down, across the full
    // width. The shaft runs from 6.8 to 13.2, so it is 6.4 wide, down to the bottom edge.
    const QPainterPath path = QiblaArrow::path(QRectF(0, 0, 20, 100));
    const QList<QPointF> expected{{10, 0},    {20, 22},  {13.2, 22}, {13.2, 100},
                                  {6.8, 100}, {6.8, 22}, {0, 22}};
    // A move to the first point, six lines to the other points, and one line back to the start
    // make eight elements.
    ASSERT_EQ(path.elementCount(), 8) << "seven points and the closing line";
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(path.elementAt(i).x, expected[i].x(), 1e-9) << i;
        EXPECT_NEAR(path.elementAt(i).y, expected[i].y(), 1e-9) << i;
    }
    EXPECT_EQ(QPointF(path.elementAt(7)), expected[0]);
}

TEST(QiblaDialGeometry, MeasuresOfTheFullSizeDial)
{
    // Designated initialisers name each field, so the two cases read as a table: a major tick at
    // 30° and a minor one at 355°.
    const Geometry::Tick expected[] = {
        {.major = true,
         .width = 2,
         .length = 16.5,
         .centreDistance = 134,
         .opacity = 0.9,
         .angle = 30},
        {.major = false,
         .width = 1,
         .length = 9,
         .centreDistance = 136,
         .opacity = 0.35,
         .angle = 355},
    };
    for (const Geometry::Tick &want : expected) {
        // The tick index is the angle over 5: 30° is index 6 and 355° is index 71.
        const Geometry::Tick tick = Geometry::tick(int(want.angle / 5), 300);
        EXPECT_EQ(tick.major, want.major) << want.angle;
        EXPECT_EQ(tick.width, want.width) << want.angle;
        EXPECT_DOUBLE_EQ(tick.length, want.length) << want.angle;
        EXPECT_DOUBLE_EQ(tick.centreDistance, want.centreDistance) << want.angle;
        EXPECT_DOUBLE_EQ(tick.opacity, want.opacity) << want.angle;
        EXPECT_EQ(tick.angle, want.angle);
    }

    // At 300, each measure scales with the diameter: 19.5 = 0.065 d, 108 = 0.36 d, 13.5 = 0.045 d,
    // 138 = 0.46 d, 48 = 0.16 d, 21 = 0.07 d and 102 = 0.34 d.
    EXPECT_DOUBLE_EQ(Geometry::letterSize(300), 19.5);
    EXPECT_DOUBLE_EQ(Geometry::letterDistance(300), 108);
    EXPECT_EQ(Geometry::facingMarkSize(300), QSizeF(3, 13.5));
    EXPECT_DOUBLE_EQ(Geometry::facingMarkDistance(300), 138);
    EXPECT_DOUBLE_EQ(Geometry::hubDiameter(300), 48);
    EXPECT_EQ(Geometry::arrowSize(300), QSizeF(21, 138));
    EXPECT_DOUBLE_EQ(Geometry::arrowCentreDistance(300), 48);
    EXPECT_DOUBLE_EQ(Geometry::kaabaDistance(300), 102);
    // The tip 0.39 d out along the bearing, the tail 0.07 d past the centre.
    EXPECT_DOUBLE_EQ(Geometry::arrowCentreDistance(300) + Geometry::arrowSize(300).height() / 2,
                     0.39 * 300);
    EXPECT_DOUBLE_EQ(Geometry::arrowSize(300).height() / 2 - Geometry::arrowCentreDistance(300),
                     0.07 * 300);
}

TEST(QiblaDialGeometry, SmallDialKeepsReadableMinimums)
{
    // 13 is 0.065 × 200, but at 100 the same factor gives 6.5, and 12 comes out. Likewise the
    // mark's 0.045 × 200 = 9 becomes 10. Both show a floor under the scaled size.
    EXPECT_DOUBLE_EQ(Geometry::letterSize(200), 13);
    EXPECT_EQ(Geometry::facingMarkSize(200), QSizeF(3, 10)) << "0.045 × 200 is below 10";
    EXPECT_DOUBLE_EQ(Geometry::letterSize(100), 12);
}

TEST(QiblaDialGeometry, CardinalLettersKeepTheirOrientationWhereverTheRoseTurns)
{
    // With no heading, N sits 108 above the centre at (150, 42). A rose heading of 90 moves it to
    // the left edge at (42, 150). 450 places letters the same as 90. In every case the tilt equals
    // the letter's own angle whatever the heading.
    const struct {
        std::optional<double> roseHeading;
        qreal angle;
        QPointF centre;
        qreal tilt;
    } cases[] = {
        {std::nullopt, 0, {150, 42}, 0}, {std::nullopt, 90, {258, 150}, 90},
        {90, 0, {42, 150}, 0},           {90, 90, {150, 42}, 90},
        {90, 180, {258, 150}, 180},      {450, 270, {150, 258}, 270},
    };
    for (const auto &c : cases) {
        const QPointF centre = Geometry::letterCentre(300, c.angle, c.roseHeading);
        EXPECT_NEAR(centre.x(), c.centre.x(), 1e-9) << c.angle;
        EXPECT_NEAR(centre.y(), c.centre.y(), 1e-9) << c.angle;
        // The tilt is reduced with fmod, so a result one full turn away still matches.
        EXPECT_NEAR(std::fmod(Geometry::letterTilt(c.angle, c.roseHeading), 360), c.tilt, 1e-9);
    }
}

TEST(QiblaCompassDial, FullSizeDialShowsThePartsWhereTheyBelong)
{
    // Bearing 90 points the arrow straight right along the row y = 150.
    const QImage image = renderDial({.diameter = 300, .bearing = 90}, "qibla-dial-300.png");
    ASSERT_EQ(image.size(), QSize(300, 300));

    // With a 3-wide ring, pixel 298 at the right edge is gold and pixel 296 is not.
    EXPECT_TRUE(isGold(at(image, 150, 1))) << "outer ring at the top";
    EXPECT_TRUE(isGold(at(image, 298, 150))) << "outer ring at the right";
    EXPECT_FALSE(isGold(at(image, 296, 150))) << "3 wide when not aimed";

    // The major tick at 180 degrees: 16.5 long, centred 134 below the centre.
    for (qreal y = 150 + 126; y < 150 + 142; ++y)
        EXPECT_TRUE(isWhite(at(image, 149.5, y))) << y;
    EXPECT_TRUE(isDark(at(image, 149.5, 150 + 124.5)));
    EXPECT_TRUE(isDark(at(image, 149.5, 150 + 143.5)));

    // The hub: 48 across, a gold ring round a dark centre.
    EXPECT_TRUE(isGold(at(image, 150, 150 + 24))) << "hub ring";
    EXPECT_TRUE(isDark(at(image, 150, 150 + 15))) << "inside the hub";

    // The arrow along 90 degrees: a narrow shaft, then a head as wide as the frame.
    EXPECT_TRUE(isGold(at(image, 150 + 30, 150))) << "shaft out of the hub";
    EXPECT_TRUE(isGold(at(image, 150 + 85, 150 + 2)));
    EXPECT_FALSE(isGold(at(image, 150 + 60, 150 + 5))) << "the shaft is 6.7 wide";
    EXPECT_TRUE(isGold(at(image, 150 + 88, 150 + 8))) << "the head is 21 wide";
    // The Kaaba block centred 102 out: black, with its gold band towards the tip.
    EXPECT_TRUE(isDark(at(image, 150 + 101, 150)));
    EXPECT_TRUE(isGold(at(image, 150 + 104, 150)));

    // The red N, 19.5 high, centred 108 above the centre.
    const QImage north = maskAround(image, {150, 42}, 14, isRed);
    EXPECT_GT(countOf(north), 40);
    EXPECT_NEAR(markedHeight(north), 14, 2) << "the cap height of a 19.5 letter";
    // Red found only at N, not at the S position, shows that the other letters are drawn in
    // another colour.
    EXPECT_EQ(countOf(maskAround(image, {150, 258}, 14, isRed)), 0) << "only N is red";
}

TEST(QiblaCompassDial, SmallDialKeepsItsMinimums)
{
    const QImage image = renderDial({.diameter = 200, .bearing = 90}, "qibla-dial-200.png");
    ASSERT_EQ(image.size(), QSize(200, 200));
    // At 200, the letter distance is 0.36 × 200 = 72 and the Kaaba distance is 0.34 × 200 = 68.
    // The hub is 32 across, so 20 out is past its radius of 16.
    const QImage north = maskAround(image, {100, 100 - 72}, 10, isRed);
    EXPECT_NEAR(markedHeight(north), 9, 2) << "the cap height of a 13 letter";
    EXPECT_TRUE(isGold(at(image, 100 + 20, 100))) << "shaft out of the 32 wide hub";
    EXPECT_TRUE(isDark(at(image, 100 + 68, 100))) << "Kaaba block 68 out";
}

TEST(QiblaCompassDial, TheFacingMarkStaysAtTheTopWhileTheRoseTurns)
{
    // Turned so that no tick runs under the mark. The mark's rounded ends
    // cover most, not all, of their rows.
    const struct {
        qreal diameter;
        int top;    // the row of the upper end
        int bottom; // the row of the lower end
    } cases[] = {
        {300, 5, 18}, // 13.5 high, centred 138 above the centre: 5.25 to 18.75
        {200, 3, 12}, // 10 high, centred 92 above the centre: 3 to 13
    };
    for (const auto &c : cases) {
        const QImage image = renderDial({.diameter = c.diameter, .roseHeading = 2.5},
                                        QStringLiteral("qibla-dial-%1-turned.png").arg(c.diameter));
        const qreal x = c.diameter / 2;
        // The rows strictly between the ends must be fully white. The end rows are only partly
        // covered, so they only need red above 120, which a dark background pixel does not reach.
        for (int y = c.top + 1; y < c.bottom; ++y)
            EXPECT_TRUE(isWhite(at(image, x, y))) << c.diameter << " row " << y;
        EXPECT_GT(at(image, x, c.top).red(), 120) << c.diameter;
        EXPECT_GT(at(image, x, c.bottom).red(), 120) << c.diameter;
        // The row just past the lower end must be background, so the mark is no longer than given.
        EXPECT_TRUE(isDark(at(image, x, c.bottom + 1))) << c.diameter;
    }
    // 0.045 × 200 would end mid-row at 12.5; the 10-point minimum fills row 12.
    const QImage small
        = renderDial({.diameter = 200, .roseHeading = 2.5}, "qibla-dial-200-turned.png");
    // 9 high and centred 92 above the centre would span rows 3.5 to 12.5. The 10 minimum spans 3
    // to 13, so row 12 is fully covered and reads as nearly white.
    EXPECT_GT(at(small, 100, 12).red(), 170);
}

TEST(QiblaCompassDial, AnEastHeadingTurnsTheRoseAndKeepsTheLettersUpright)
{
    const QImage northUp = renderDial({}, "qibla-dial-north-up.png");
    const QImage east = renderDial({.roseHeading = 90}, "qibla-dial-heading-90.png");

    // Heading 90 puts N at the left edge and leaves no red at the top.
    EXPECT_GT(countOf(maskAround(east, {42, 150}, 14, isRed)), 40) << "N at the left edge";
    EXPECT_EQ(countOf(maskAround(east, {150, 42}, 14, isRed)), 0);
    // The same letters, moved but not turned: N upright, E on its side.
    EXPECT_LE(differences(maskAround(east, {42, 150}, 14, isRed),
                          maskAround(northUp, {150, 42}, 14, isRed)),
              4);
    // E at the top of the turned rose matches E at the right of the north-up one.
    EXPECT_LE(differences(maskAround(east, {150, 42}, 14, isWhite),
                          maskAround(northUp, {258, 150}, 14, isWhite)),
              4);
    // The differing S shows that this white-mask comparison can tell glyphs apart, so the match
    // above is not between two blank or alike masks.
    EXPECT_GT(differences(maskAround(east, {150, 42}, 14, isWhite),
                          maskAround(northUp, {150, 258}, 14, isWhite)),
              10)
        << "E at the top is not drawn like the S";
}

TEST(QiblaCompassDial, NoBearingNoArrowAndNoKaaba)
{
    const QImage without = renderDial({}, "qibla-dial-no-bearing.png");
    // The ring between radii 30 and 125 leaves out the hub ring at 24 and the outer ticks and
    // ring. Anywhere between them, gold could only come from the arrow or the Kaaba band.
    int gold = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            if (const qreal r = std::hypot(x + 0.5 - 150, y + 0.5 - 150); r > 30 && r < 125)
                gold += isGold(without.pixelColor(x, y));
    EXPECT_EQ(gold, 0);
    // Row 12 is 138 above the centre, inside the top tick's span of 125.75 to 142.25. Row 174 is
    // 150 + 24, on the hub ring.
    EXPECT_TRUE(isWhite(at(without, 150, 12))) << "the rest is still drawn";
    EXPECT_TRUE(isGold(at(without, 150, 174)));
}

TEST(QiblaCompassDial, AimedTurnsTheRingsAndTheArrowGreen)
{
    const QImage image = renderDial({.bearing = 90, .aimed = true}, "qibla-dial-aimed.png");
    // Aimed makes the ring 4 wide, so pixel 296 turns green, where it is background on the 3-wide
    // gold ring.
    EXPECT_TRUE(isGreen(at(image, 298, 150)));
    EXPECT_TRUE(isGreen(at(image, 296.5, 150))) << "4 wide when aimed";
    EXPECT_TRUE(isGreen(at(image, 150, 174))) << "hub ring";
    EXPECT_TRUE(isGreen(at(image, 150 + 30, 150))) << "arrow";
}

TEST(QiblaCompassDial, SaysWhetherItFollowsTheDevice)
{
    // A default dial has no rose heading, so it is north up, and its implicit width is the full
    // size of 300.
    QiblaCompassDial dial;
    EXPECT_EQ(dial.accessibleName(), u"Qibla compass, north up");
    dial.setRoseHeading(12.0);
    EXPECT_EQ(dial.accessibleName(), u"Qibla compass following device heading");
    // NaN clears the heading instead of being stored.
    dial.setRoseHeading(std::nan(""));
    EXPECT_FALSE(dial.roseHeading()) << "not a number is no heading";
    EXPECT_EQ(dial.implicitWidth(), 300);
}
