/*
 * Paints the soft light around a disc as a radial gradient whose alpha follows the complementary
 * error function, the edge of a Gaussian-blurred disc; margin gives how far that gradient reaches,
 * so callers can leave room for it.
 */
#include "face/DiscGlow.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DiscGlow {

qreal margin(qreal blurRadius)
{
    // Three spreads of sigma = blurRadius / 2 make 1.5 × blurRadius: a radius of 8 gives 12; a
    // negative, NaN or infinite radius gives 0.
    return std::isfinite(blurRadius) ? 1.5 * std::max<qreal>(blurRadius, 0) : 0;
}

void paint(QPainter &painter, const QRectF &frame, const QColor &colour, qreal blurRadius)
{
    const qreal a = std::min(frame.width(), frame.height()) / 2;
    const qreal sigma = std::isfinite(blurRadius) ? blurRadius / 2 : 0;
    // An empty frame or no blur draws nothing, which also keeps sigma out of the division below
    // when it is zero.
    if (a <= 0 || sigma <= 0)
        return;
    const qreal reach = a + margin(blurRadius);
    // Full strength well inside, half at the rim, nearly nothing three
    // spreads outside.
    QRadialGradient glow(frame.center(), reach);
    constexpr int stops = 24;
    for (int i = 0; i <= stops; ++i) {
        const qreal d = reach * i / stops;
        // At d = a the erfc term is 1, so half strength; with a = 10 and sigma = 2, d = 0 gives
        // erfc(-3.54), nearly 2, so nearly full strength.
        const qreal strength = 0.5 * std::erfc((d - a) / (sigma * std::numbers::sqrt2));
        QColor c = colour;
        c.setAlphaF(float(colour.alphaF() * strength));
        glow.setColorAt(qreal(i) / stops, c);
    }
    // Save and restore keep the pen, brush and antialiasing hint from staying on the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(frame.center(), reach, reach);
    painter.restore();
}

} // namespace DiscGlow
