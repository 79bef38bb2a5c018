/*
 * Renders a path into an offscreen premultiplied mask at the painter's device resolution. The mask
 * covers the path's bounds, moved by the offset and widened by margin(). It is blurred with three
 * row-and-column box passes and drawn back over the same area.
 */
#include "ui/BlurredShadow.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace BlurredShadow {

namespace {

// One pass of a running-sum box blur of `half` pixels to each side, along
// rows (or columns), over all four premultiplied channels alike.
void boxPass(QImage &image, int half, bool alongRows)
{
    const int lines = alongRows ? image.height() : image.width();
    const int length = alongRows ? image.width() : image.height();
    // Every output pixel is divided by the full window, even near the ends. Pixels past the edge
    // count as transparent, so the blur fades out at the borders.
    const int window = 2 * half + 1;
    // The line is copied first, because writing the results in place would feed already-blurred
    // pixels into later sums.
    std::vector<QRgb> line(size_t(length), 0);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> QRgb & {
            return alongRows ? reinterpret_cast<QRgb *>(image.scanLine(l))[i]
                             : reinterpret_cast<QRgb *>(image.scanLine(i))[l];
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        // The sums are held as alpha, red, green, blue; qRgba below takes red, green, blue, then
        // alpha.
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const QRgb p = line[size_t(i)];
            sum[0] += sign * qAlpha(p);
            sum[1] += sign * qRed(p);
            sum[2] += sign * qGreen(p);
            sum[3] += sign * qBlue(p);
        };
        // Primes the sum with pixels -half to half-1, so that adding i+half next gives the window
        // centred on i.
        for (int i = -half; i < half; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            add(i + half, 1);
            at(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - half, -1);
        }
    }
}

} // namespace

qreal margin(qreal radius)
{
    // Three spreads of radius/2 come to 1.5 × radius; for example, radius 8 gives 12. A negative
    // or non-finite radius gives 0.
    return std::isfinite(radius) ? 1.5 * std::max<qreal>(radius, 0) : 0;
}

void paint(QPainter &painter, const QPainterPath &path, const QColor &colour, qreal radius,
           QPointF offset)
{
    if (path.isEmpty())
        return;
    const QTransform device = painter.deviceTransform();
    // The square root of the determinant gives the linear scale; for example, a uniform 2×
    // transform has determinant 4 and scale 2. The floor of 0.01 keeps the mask from collapsing to
    // zero size.
    const qreal scale = std::max<qreal>(std::sqrt(std::abs(device.determinant())), 0.01);
    const qreal reach = margin(radius);
    const QRectF area
        = path.boundingRect().translated(offset).adjusted(-reach, -reach, reach, reach);
    const QSize pixels(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)));
    if (pixels.isEmpty())
        return;

    QImage mask(pixels, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        // The scope ends this painter before the mask is blurred and drawn.
        QPainter shape(&mask);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.scale(scale, scale);
        // Maps each path point p to p + offset − area's top-left, so the shifted shape lands
        // inside the mask.
        shape.translate(-area.topLeft() + offset);
        shape.fillPath(path, colour);
    }
    // Three box passes come close to a Gaussian of the same spread.
    const qreal sigma = std::isfinite(radius) ? std::max<qreal>(radius, 0) / 2 * scale : 0;
    // For example, radius 8 at scale 1 gives sigma 4: (√65 − 1)/2 ≈ 3.53, which rounds to half =
    // 4, a window of 9 pixels.
    const int half = int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    if (half > 0) {
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(mask, half, true);
            boxPass(mask, half, false);
        }
    }
    // Saving and restoring keeps the smooth-transform hint from reaching later drawing.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The mask is drawn into the logical area, so the painter's transform maps its device-sized
    // pixels back down.
    painter.drawImage(area, mask);
    painter.restore();
}

} // namespace BlurredShadow
