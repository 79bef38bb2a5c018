#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>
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

// Gold-ish: clearly yellow, not grey.
inline bool goldish(const QColor &c)
{
    return c.red() > 120 && c.green() > 80 && c.blue() < c.green() - 40;
}

} // namespace Pixels
