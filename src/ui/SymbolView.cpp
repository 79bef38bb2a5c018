/*
 * Paints one named symbol through Symbols at the sharp resolution the base item provides. Each
 * setter ignores an unchanged value; otherwise it emits its signal and schedules a repaint. A new
 * text size also resets the implicit size to Symbols::side of that size.
 */
#include "ui/SymbolView.h"

#include "ui/Symbols.h"

#include <QPainter>

SymbolView::SymbolView(QQuickItem *parent)
    : SharpPaintedItem(parent)
{
    setAntialiasing(true);
    // With the default text size of 13, the natural size is a 15.6-unit square.
    const qreal side = Symbols::side(m_textSize);
    setImplicitSize(side, side);
}

void SymbolView::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    update();
}

void SymbolView::setTextSize(qreal size)
{
    if (size == m_textSize)
        return;
    m_textSize = size;
    const qreal side = Symbols::side(size);
    setImplicitSize(side, side);
    Q_EMIT textSizeChanged();
    update();
}

void SymbolView::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void SymbolView::setMulticolour(bool multicolour)
{
    if (multicolour == m_multicolour)
        return;
    m_multicolour = multicolour;
    Q_EMIT multicolourChanged();
    update();
}

void SymbolView::paint(QPainter *painter)
{
    // A square in the middle of whatever room the layout gives.
    const qreal side = std::min(width(), height());
    // In a 40 × 20 item, the symbol takes a 20-unit square starting at x = 10.
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    Symbols::paint(*painter, box, m_name, m_color, m_multicolour);
}
