/*
 * Paints the moon and a glow behind it, both sized from the view's own frame. MoonPhaseView stores
 * illumination, waxing, tint and craters and paints through MoonPhase::paint. It owns a MoonGlow
 * child, which reads the view's size and tint whenever it paints. A tint change repaints both
 * items, because the glow uses the tint. A size change resizes the glow; illumination, waxing and
 * craters repaint only the moon.
 */
#include "face/MoonPhaseView.h"

#include <QPainter>

#include <cmath>

// The glow sits behind the moon in an item of its own, larger than the moon's
// frame, so it can fade out past the frame's edges instead of being cut off.
class MoonGlow : public SharpPaintedItem
{
public:
    explicit MoonGlow(MoonPhaseView *moon)
        : SharpPaintedItem(moon)
        , m_moon(moon)
    {
        // A negative z stacks this child below its parent's own painting, so the glow lies behind
        // the moon.
        setZ(-1);
        setAntialiasing(true);
    }

    void follow(const QSizeF &frame)
    {
        const qreal margin = MoonPhase::glowMargin();
        // For example, with a margin of 20, a 100 × 100 moon gets a 140 × 140 glow at (−20, −20).
        // paint then places the moon's frame at (20, 20) in glow coordinates, which is exactly the
        // moon's own frame.
        setPosition({-margin, -margin});
        setSize(frame + QSizeF(2 * margin, 2 * margin));
    }

    void paint(QPainter *painter) override
    {
        const qreal margin = MoonPhase::glowMargin();
        MoonPhase::paintGlow(*painter, QRectF(QPointF(margin, margin), m_moon->size()),
                             m_moon->tint());
    }

private:
    MoonPhaseView *m_moon;
};

MoonPhaseView::MoonPhaseView(QQuickItem *parent)
    : SharpPaintedItem(parent)
    , m_glow(new MoonGlow(this))
{
    setAntialiasing(true);
}

void MoonPhaseView::setIllumination(double illumination)
{
    // NaN never equals itself, so without the second test every NaN assignment would signal and
    // repaint.
    if (illumination == m_illumination || (std::isnan(illumination) && std::isnan(m_illumination)))
        return;
    m_illumination = illumination;
    Q_EMIT illuminationChanged();
    update();
}

void MoonPhaseView::setWaxing(bool waxing)
{
    if (waxing == m_waxing)
        return;
    m_waxing = waxing;
    Q_EMIT waxingChanged();
    update();
}

void MoonPhaseView::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    Q_EMIT tintChanged();
    update();
    m_glow->update();
}

void MoonPhaseView::setCraters(const QList<MoonPhase::Crater> &craters)
{
    // No comparison or signal: every call repaints.
    m_craters = craters;
    update();
}

void MoonPhaseView::paint(QPainter *painter)
{
    MoonPhase::paint(*painter, size(), m_illumination, m_waxing, m_tint, m_craters);
}

void MoonPhaseView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    SharpPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only a size change matters; a moved view carries its child glow along.
    if (newGeometry.size() != oldGeometry.size()) {
        m_glow->follow(newGeometry.size());
        m_glow->update();
    }
}
