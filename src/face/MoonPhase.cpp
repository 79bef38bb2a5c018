/*
 * Draws the moon from a frame size alone. disc fixes the centre and radius, and terminatorSemiAxis
 * turns the lit fraction into the terminator's width. litPolygon joins the limb and the terminator
 * into one outline. paint layers a dark disc, the lit outline under a highlight gradient, and
 * craters clipped to that outline. The glow is handed to DiscGlow with a fixed blur and opacity,
 * and MoonColors maps a named moon's key to its tint.
 */
#include "face/MoonPhase.h"

#include "face/DiscGlow.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace MoonPhase {

namespace {

// Segments per half of the outline; each loop below adds limbSteps + 1 points, which the reserve
// counts on.
constexpr int limbSteps = 72;
constexpr qreal glowOpacity = 0.22;
constexpr qreal glowBlurRadius = 14;

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

QColor grey(double g)
{
    return QColor::fromRgbF(float(g), float(g), float(g));
}

} // namespace

QList<Crater> defaultCraters()
{
    return {
        {-0.30, -0.25, 0.13}, {0.25, 0.10, 0.10},  {0.05, 0.40, 0.08},
        {0.40, -0.35, 0.06},  {-0.15, 0.30, 0.05}, {-0.45, 0.15, 0.05},
    };
}

Disc disc(const QSizeF &size)
{
    // For example, a 100 × 80 frame gives centre (50, 40) and radius 38. Frames under 4 units on a
    // side give radius 0, never a negative one.
    return {{size.width() / 2, size.height() / 2},
            std::max<qreal>(0, std::min(size.width(), size.height()) / 2 - 2)};
}

double litFraction(double illumination)
{
    // std::clamp passes NaN through unchanged, so NaN is caught first.
    if (std::isnan(illumination))
        return 0;
    return std::clamp(illumination, 0.0, 1.0);
}

qreal terminatorSemiAxis(qreal radius, double illumination)
{
    // For example, radius 40 at a quarter lit gives 40 × (1 − 0.5) = 20, half way from the lit
    // limb to the centre.
    return radius * (1 - 2 * litFraction(illumination));
}

QPolygonF litPolygon(const QSizeF &size, double illumination, bool waxing)
{
    const Disc d = disc(size);
    const qreal e = terminatorSemiAxis(d.radius, illumination);
    const qreal s = waxing ? 1 : -1;
    QPolygonF polygon;
    polygon.reserve(2 * (limbSteps + 1));
    // Angle 0 is the top, π/2 the lit side (x = centre + s·R) and π the bottom.
    for (int j = 0; j <= limbSteps; ++j) {
        const qreal a = std::numbers::pi * j / limbSteps;
        polygon << QPointF(d.centre.x() + s * d.radius * std::sin(a),
                           d.centre.y() - d.radius * std::cos(a));
    }
    // The same heights run back from bottom to top with x scaled by e, tracing a half ellipse with
    // semi-axes |e| and R. At new moon e = R, so it lies on the limb and the shape has no area. At
    // full, e = −R, so it lies on the far limb and the whole disc is covered.
    for (int j = 0; j <= limbSteps; ++j) {
        const qreal a = std::numbers::pi * (1 - qreal(j) / limbSteps);
        polygon << QPointF(d.centre.x() + s * e * std::sin(a),
                           d.centre.y() - d.radius * std::cos(a));
    }
    return polygon;
}

void paint(QPainter &painter, const QSizeF &size, double illumination, bool waxing,
           const QColor &tint, const QList<Crater> &craters)
{
    const Disc d = disc(size);
    // An empty frame draws nothing, and save/restore are never reached.
    if (d.radius <= 0)
        return;
    // Paired with restore at the end, so the pen, brush, hint and crater clip do not leak to the
    // caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QRadialGradient dark(d.centre, d.radius);
    dark.setColorAt(0, grey(0.16));
    dark.setColorAt(1, grey(0.05));
    painter.setBrush(dark);
    painter.drawEllipse(d.centre, d.radius, d.radius);

    const qreal s = waxing ? 1 : -1;
    QPainterPath lit;
    lit.addPolygon(litPolygon(size, illumination, waxing));
    lit.closeSubpath();
    lit.setFillRule(Qt::WindingFill);
    // The highlight sits toward the lit limb and a little above centre. Its radius of 1.5 R lets
    // the tint fall only to 0.4 opacity at the disc's far edge.
    QRadialGradient light(d.centre + QPointF(s * 0.35 * d.radius, -0.2 * d.radius), 1.5 * d.radius);
    light.setColorAt(0.0, withAlpha(tint, 1.0));
    light.setColorAt(0.5, withAlpha(tint, 0.65));
    light.setColorAt(1.0, withAlpha(tint, 0.4));
    painter.setBrush(light);
    painter.drawPath(lit);

    // Clipping to the lit outline makes craters vanish on the dark side.
    painter.setClipPath(lit);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.14f));
    for (const Crater &c : craters) {
        // Fractions scale with the disc. For example, at R = 40 the crater (−0.30, −0.25, 0.13) is
        // centred 12 left and 10 up, with radius 5.2.
        painter.drawEllipse(d.centre + QPointF(d.radius * c.x, d.radius * c.y), d.radius * c.r,
                            d.radius * c.r);
    }
    painter.restore();
}

qreal glowMargin()
{
    return DiscGlow::margin(glowBlurRadius);
}

void paintGlow(QPainter &painter, const QRectF &frame, const QColor &tint)
{
    DiscGlow::paint(painter, frame, withAlpha(tint, glowOpacity), glowBlurRadius);
}

} // namespace MoonPhase

namespace MoonColors {

QColor tint(const std::optional<QString> &nameKey)
{
    static const struct {
        const char *key;
        float red, green, blue;
    } named[] = {
        {"moon_wolf", 0.80f, 0.86f, 1.00f},    {"moon_snow", 0.88f, 0.92f, 1.00f},
        {"moon_worm", 0.85f, 0.74f, 0.60f},    {"moon_pink", 1.00f, 0.72f, 0.82f},
        {"moon_flower", 0.78f, 0.95f, 0.78f},  {"moon_strawberry", 1.00f, 0.45f, 0.42f},
        {"moon_buck", 0.98f, 0.80f, 0.55f},    {"moon_sturgeon", 0.98f, 0.88f, 0.62f},
        {"moon_harvest", 1.00f, 0.66f, 0.30f}, {"moon_hunter", 0.96f, 0.45f, 0.28f},
        {"moon_beaver", 0.84f, 0.88f, 0.96f},  {"moon_cold", 0.80f, 0.90f, 1.00f},
    };
    // A linear scan with exact, case-sensitive comparison.
    if (nameKey) {
        for (const auto &n : named) {
            if (*nameKey == QLatin1String(n.key))
                return QColor::fromRgbF(n.red, n.green, n.blue);
        }
    }
    return QColor::fromRgbF(0.98f, 0.93f, 0.80f);
}

} // namespace MoonColors
