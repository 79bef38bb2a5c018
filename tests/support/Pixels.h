#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdlib>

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

// Gold-ish: clearly yellow, not grey.
inline bool goldish(const QColor &c)
{
    return c.red() > 120 && c.green() > 80 && c.blue() < c.green() - 40;
}

} // namespace Pixels
