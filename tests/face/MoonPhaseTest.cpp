#include "face/MoonPhase.h"
#include "face/MoonPhaseView.h"
#include "model/Theme.h"
#include "support/OffscreenRender.h"
#include "support/Pixels.h"

#include <QPainter>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int side = 160;

QImage moon(double illumination, bool waxing, QList<MoonPhase::Crater> craters,
            QSize size = {side, side})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    MoonPhase::paint(painter, size, illumination, waxing, MoonColors::tint(std::nullopt), craters);
    return image;
}

QImage moon(double illumination, bool waxing)
{
    return moon(illumination, waxing, MoonPhase::defaultCraters());
}

// The disc is dark grey where unlit and bright where the sun falls.
bool lit(const QColor &c)
{
    return c.lightness() > 110;
}

bool dark(const QColor &c)
{
    return c.lightness() < 60;
}

// A point of the disc, in fractions of its radius from the centre.
QColor at(const QImage &image, double x, double y)
{
    const MoonPhase::Disc d = MoonPhase::disc(image.size());
    return image.pixelColor(
        QPointF(d.centre.x() + x * d.radius, d.centre.y() + y * d.radius).toPoint());
}

} // namespace

TEST(MoonPhase, TheDiscFitsTheSmallerSideTwoPointsIn)
{
    const MoonPhase::Disc square = MoonPhase::disc({78, 78});
    EXPECT_EQ(square.centre, QPointF(39, 39));
    EXPECT_EQ(square.radius, 37);
    const MoonPhase::Disc wide = MoonPhase::disc({100, 60});
    EXPECT_EQ(wide.centre, QPointF(50, 30));
    EXPECT_EQ(wide.radius, 28);
    EXPECT_EQ(MoonPhase::disc({3, 3}).radius, 0) << "too small for a disc";
}

TEST(MoonPhase, TheTerminatorRunsFromTheLitLimbToTheFarOne)
{
    const qreal r = 50;
    const struct {
        double illumination;
        qreal semiAxis;
    } cases[] = {
        {0, 50},  {0.25, 25}, {0.5, 0},   {0.75, -25},
        {1, -50}, {-0.3, 50}, {1.4, -50}, {std::numeric_limits<double>::quiet_NaN(), 50},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(MoonPhase::terminatorSemiAxis(r, c.illumination), c.semiAxis)
            << c.illumination;

    // 146 points: the limb from top to bottom through the lit side, then
    // the terminator back up; its middle point is the semi-axis from the centre.
    const QPolygonF waxing = MoonPhase::litPolygon({104, 104}, 0.25, true);
    ASSERT_EQ(waxing.size(), 146);
    EXPECT_NEAR(waxing[0].x(), 52, 1e-9);
    EXPECT_NEAR(waxing[0].y(), 2, 1e-9);
    EXPECT_NEAR(waxing[36].x(), 102, 1e-9) << "the lit limb is on the right";
    EXPECT_NEAR(waxing[72].y(), 102, 1e-9);
    EXPECT_NEAR(waxing[73 + 36].x(), 52 + 25, 1e-9) << "a crescent bulges to the lit side";
    const QPolygonF waning = MoonPhase::litPolygon({104, 104}, 0.25, false);
    EXPECT_NEAR(waning[36].x(), 2, 1e-9);
    EXPECT_NEAR(waning[73 + 36].x(), 52 - 25, 1e-9);
}

TEST(MoonPhase, LightsExactlyThePartTheSunFallsOn)
{
    const struct {
        double illumination;
        bool waxing;
        // Probes along the equator, in fractions of the radius.
        QList<double> litAt;
        QList<double> darkAt;
    } cases[] = {
        {0, true, {}, {-0.9, -0.5, 0, 0.5, 0.9}},
        {-0.2, true, {}, {-0.9, 0, 0.9}},
        {1, true, {-0.9, -0.5, 0, 0.5, 0.9}, {}},
        {1.3, false, {-0.9, 0, 0.9}, {}},
        {0.5, true, {0.04, 0.5, 0.95}, {-0.95, -0.5, -0.04}},
        {0.5, false, {-0.95, -0.5, -0.04}, {0.04, 0.5, 0.95}},
        // A crescent whose inner edge stands half the radius out.
        {0.25, true, {0.55, 0.8, 0.95}, {-0.5, 0, 0.45}},
        {0.25, false, {-0.55, -0.8, -0.95}, {0.5, 0, -0.45}},
        // Gibbous: the terminator bulges the other way.
        {0.75, true, {-0.45, 0, 0.9}, {-0.55, -0.9}},
    };
    for (const auto &c : cases) {
        const QImage image = moon(c.illumination, c.waxing, {});
        const std::string name
            = std::to_string(c.illumination) + (c.waxing ? " waxing" : " waning");
        for (double x : c.litAt)
            EXPECT_TRUE(lit(at(image, x, 0))) << name << " at " << x;
        for (double x : c.darkAt)
            EXPECT_TRUE(dark(at(image, x, 0))) << name << " at " << x;
    }

    // At half, the edge is the vertical diameter from pole to pole.
    const QImage half = moon(0.5, true, {});
    for (double y : {-0.9, -0.5, 0.0, 0.5, 0.9}) {
        EXPECT_TRUE(lit(at(half, 0.05, y))) << y;
        EXPECT_TRUE(dark(at(half, -0.05, y))) << y;
    }
}

TEST(MoonPhase, CratersShowOnlyWhereItIsLit)
{
    // The first crater sits at (-0.30, -0.25), on the left half.
    const auto crater = [](const QImage &image) { return at(image, -0.30, -0.25); };
    const auto beside = [](const QImage &image) { return at(image, -0.30, -0.05); };

    const QImage full = moon(1, true);
    EXPECT_LT(crater(full).lightness(), beside(full).lightness() - 10);

    // New moon, or the crater on the unlit half: nothing shows.
    EXPECT_EQ(Pixels::differing(moon(0, true), moon(0, true, {}), 0), 0);
    const QList<MoonPhase::Crater> first = {{-0.30, -0.25, 0.13}};
    EXPECT_EQ(Pixels::differing(moon(0.5, true, {}), moon(0.5, true, first), 0), 0);
    // Waning, the left half is lit and the same crater shows.
    EXPECT_GT(Pixels::differing(moon(0.5, false, {}), moon(0.5, false, first), 2), 0);
}

TEST(MoonPhase, EachNamedMoonHasItsTint)
{
    const QColor fallback = QColor::fromRgbF(0.98f, 0.93f, 0.80f);
    const struct {
        std::optional<QString> key;
        QColor tint;
    } cases[] = {
        {QStringLiteral("moon_wolf"), QColor::fromRgbF(0.80f, 0.86f, 1.00f)},
        {QStringLiteral("moon_strawberry"), QColor::fromRgbF(1.00f, 0.45f, 0.42f)},
        {QStringLiteral("moon_harvest"), QColor::fromRgbF(1.00f, 0.66f, 0.30f)},
        {QStringLiteral("moon_cold"), QColor::fromRgbF(0.80f, 0.90f, 1.00f)},
        {std::nullopt, fallback},
        {QString(), fallback},
        {QStringLiteral("MOON_WOLF"), fallback},
        {QStringLiteral("moon_blue"), fallback},
        {QStringLiteral(" moon_wolf"), fallback},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MoonColors::tint(c.key), c.tint)
            << c.key.value_or(QStringLiteral("(none)")).toStdString();
}

TEST(MoonPhaseView, GlowsPastItsFrameAndFadesOut)
{
    OffscreenRender::Stage stage({200, 200}, Theme::panel());
    auto *view = stage.put(new MoonPhaseView);
    view->setPosition({61, 61});
    view->setSize({78, 78});
    view->setIllumination(0.62);
    view->setWaxing(true);
    view->setTint(MoonColors::tint(QStringLiteral("moon_harvest")));
    const QImage shot = stage.grab();

    // Just outside the frame the glow still tints the panel; far out it is gone.
    const QColor nearFrame = shot.pixelColor(100, 61 - 3);
    EXPECT_GT(nearFrame.red(), Theme::panel().red() + 4) << nearFrame.name().toStdString();
    EXPECT_TRUE(Pixels::near(shot.pixelColor(100, 61 - 30), Theme::panel(), 1));
    EXPECT_TRUE(Pixels::near(shot.pixelColor(2, 2), Theme::panel(), 1));
    // A square frame's corner is no edge: the glow fades in a circle.
    const QColor corner = shot.pixelColor(62, 62);
    EXPECT_LT(std::abs(corner.red() - shot.pixelColor(61 - 1, 62).red()), 6);

    // The drawn moon inside is the drawing itself.
    EXPECT_TRUE(lit(shot.pixelColor(100 + 30, 100)));
    EXPECT_TRUE(dark(shot.pixelColor(100 - 30, 100)));
}

TEST(MoonPhaseView, PhasesSideBySide)
{
    // A strip to look at: new, crescents, half, gibbous and full, both ways,
    // at the panel's size and at the side panel's.
    const struct {
        double illumination;
        bool waxing;
        const char *key;
    } phases[] = {
        {0, true, nullptr},           {0.12, true, "moon_wolf"},    {0.25, true, "moon_snow"},
        {0.5, true, "moon_pink"},     {0.75, true, "moon_harvest"}, {1, true, "moon_strawberry"},
        {0.75, false, "moon_hunter"}, {0.5, false, "moon_cold"},    {0.25, false, "moon_flower"},
        {0.06, false, nullptr},
    };
    for (qreal moonSide : {78.0, 150.0}) {
        const qreal pitch = moonSide + 40;
        OffscreenRender::Stage stage({pitch * 10, pitch}, Theme::panel(), 2);
        int i = 0;
        for (const auto &p : phases) {
            auto *view = stage.put(new MoonPhaseView);
            view->setPosition({20 + pitch * i++, 20});
            view->setSize({moonSide, moonSide});
            view->setIllumination(p.illumination);
            view->setWaxing(p.waxing);
            view->setTint(
                MoonColors::tint(p.key ? std::optional(QString::fromLatin1(p.key)) : std::nullopt));
        }
        const QImage shot = stage.grab();
        OffscreenRender::save(shot, QStringLiteral("moon-phases-%1@2x.png").arg(int(moonSide)));
        EXPECT_EQ(shot.size(), QSize(int(pitch * 20), int(pitch * 2)));
    }
}
