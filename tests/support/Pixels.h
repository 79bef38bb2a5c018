#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

// Small questions tests ask of rendered pictures.
namespace Pixels {

// Each channel within `tolerance` of the other's (0-255 scale).
inline bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance
           && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// The smallest rectangle holding every pixel that satisfies `test`; empty for none.
template<typename Test>
QRect boundsWhere(const QImage &image, Test test, QRect within = {})
{
    if (within.isNull())
        within = image.rect();
    QRect bounds;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (test(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

template<typename Test>
int countWhere(const QImage &image, Test test, QRect within = {})
{
    if (within.isNull())
        within = image.rect();
    int count = 0;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

// How many pixels differ by more than `tolerance` in some channel.
inline int differing(const QImage &a, const QImage &b, int tolerance = 8)
{
    if (a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            if (!near(x.pixelColor(col, row), y.pixelColor(col, row), tolerance))
                ++count;
        }
    }
    return count;
}

// The first pixel lying wholly inside a rounded box, `edge` pixels in from
// its border (past its outline and the antialiased rim), whose colour passes
// `test`; none when no pixel does. `box` is where the box covers the picture
// and `radius` its corners' radius, both in pixels.
template<typename Test>
std::optional<QPoint> firstInRoundedBox(const QImage &image, const QRectF &box, qreal radius,
                                        qreal edge, Test test)
{
    const QRectF inner = box.adjusted(edge, edge, -edge, -edge);
    if (inner.isEmpty())
        return std::nullopt;
    const qreal r = std::clamp(radius - edge, 0.0, std::min(inner.width(), inner.height()) / 2);
    const auto within = [&](qreal x, qreal y) {
        if (x < inner.left() || x > inner.right() || y < inner.top() || y > inner.bottom())
            return false;
        const qreal cx = std::clamp(x, inner.left() + r, inner.right() - r);
        const qreal cy = std::clamp(y, inner.top() + r, inner.bottom() - r);
        return std::hypot(x - cx, y - cy) <= r;
    };
    const QRect pixels = inner.toAlignedRect() & image.rect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (within(x, y) && within(x + 1, y) && within(x, y + 1) && within(x + 1, y + 1)
                && test(image.pixelColor(x, y)))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// `top` laid over `below`, as the window shows it.
inline QColor over(const QColor &top, const QColor &below)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a),
                            top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
}

// One side of a box's outline.
enum class Side { Top, Bottom, Left, Right };

// Every side of a box, with its name for a failure's message.
struct NamedSide {
    Side side;
    const char *name;
};
inline constexpr NamedSide everySide[] = {
    {Side::Top, "top"}, {Side::Bottom, "bottom"}, {Side::Left, "left"}, {Side::Right, "right"}};

// How much outline a line of pixels across one side of a box shows, in
// pixels of full `stroke` (a colour laid over what lies behind the box). The
// line crosses the side at its middle, from three pixels within the box,
// where it shows its fill, to three pixels out, where it shows what lies
// behind; each pixel between is read as a mix of the fill, the stroke and
// what lies behind, and the shares of the stroke are summed. Where the
// stroke's colour lies on the line from what is behind to the fill (a gold
// outline about a paler gold), a pixel's share is what it stands out past
// the fill, which leaves out whatever share of an outline falls on a pixel
// of its own against what lies behind. An outline `w` pixels thick shows
// about `w`; a side the fill runs to the edge of, or that is cut off,
// shows none. `box` is where the box covers the picture, in pixels.
inline qreal outlineInk(const QImage &image, const QRectF &box, Side side, const QColor &stroke)
{
    const bool across = side == Side::Left || side == Side::Right;
    const bool far = side == Side::Bottom || side == Side::Right;
    const int along = int(std::floor(across ? box.center().y() : box.center().x()));
    const int edge = int(std::floor(across ? (far ? box.right() : box.left())
                                           : (far ? box.bottom() : box.top())));
    const int inward = far ? -1 : 1;
    const auto at = [&](int step) {
        const int k = edge + step * inward;
        const QPoint p = across ? QPoint(k, along) : QPoint(along, k);
        return image.rect().contains(p) ? image.pixelColor(p) : QColor();
    };
    const QColor fill = at(3);
    const QColor behind = at(-3);
    if (!fill.isValid() || !behind.isValid())
        return 0;
    const QColor shown = over(stroke, behind);
    const auto from = [&](const QColor &c) {
        return std::array<qreal, 3>{c.redF() - behind.redF(), c.greenF() - behind.greenF(),
                                    c.blueF() - behind.blueF()};
    };
    const auto dot = [](const std::array<qreal, 3> &a, const std::array<qreal, 3> &b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    const auto u = from(fill);
    const auto v = from(shown);
    const qreal uu = dot(u, u), uv = dot(u, v), vv = dot(v, v);
    if (!(vv > 0))
        return 0;
    const qreal det = uu * vv - uv * uv;
    // Apart by more than about nine degrees as seen from what lies behind.
    const bool apart = det > 0.025 * uu * vv;
    const qreal fillAlong = uv / vv;
    // A stroke no paler than the fill, on that line, shows nothing of its own.
    if (!apart && !(fillAlong < 0.95))
        return 0;
    qreal ink = 0;
    for (int step = -2; step <= 2; ++step) {
        const auto w = from(at(step));
        const qreal t = apart ? (uu * dot(w, v) - uv * dot(w, u)) / det
                              : (dot(w, v) / vv - fillAlong) / (1 - fillAlong);
        ink += std::clamp(t, 0.0, 1.0);
    }
    return ink;
}

// Gold-ish: clearly yellow, not grey.
inline bool goldish(const QColor &c)
{
    return c.red() > 120 && c.green() > 80 && c.blue() < c.green() - 40;
}

} // namespace Pixels
