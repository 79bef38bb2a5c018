#include "tools/QiblaMarks.h"

#include "model/Theme.h"
#include "ui/BlurredShadow.h"
#include "ui/Symbols.h"
#include "ui/TextStyles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString northSymbol = u"location.north.fill"_s;

// The symbol's outline filling a square of `side` centred on the origin.
QPainterPath symbolOutline(const QString &name, qreal side)
{
    QPainterPath outline;
    for (const Symbols::Shape &shape : Symbols::shapes(name))
        outline.addPath(shape.path);
    QTransform fit;
    fit.translate(-side / 2, -side / 2);
    fit.scale(side / 24, side / 24);
    return fit.map(outline);
}

// An angle that is no number draws as no turn at all.
qreal angleOrNone(qreal angle)
{
    return std::isfinite(angle) ? angle : 0;
}

} // namespace

namespace QiblaMarks {
QColor red()
{
    return QColor(0xFF, 0x45, 0x3A);
}
} // namespace QiblaMarks

NorthIndicator::NorthIndicator(QQuickItem *parent)
    : SharpPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(diameter, diameter);
}

void NorthIndicator::setTurn(qreal turn)
{
    turn = angleOrNone(turn);
    if (turn == m_turn)
        return;
    m_turn = turn;
    Q_EMIT turnChanged();
    update();
}

QColor NorthIndicator::discColour()
{
    return QColor::fromRgbF(0, 0, 0, 0.55f);
}

QColor NorthIndicator::arrowColour()
{
    return QiblaMarks::red();
}

QPointF NorthIndicator::letterOffset(qreal turn)
{
    return QTransform().rotate(turn).map(QPointF(0, -letterDistance));
}

void NorthIndicator::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2, height() / 2);
    painter->setPen(Qt::NoPen);
    painter->setBrush(discColour());
    painter->drawEllipse(centre, diameter / 2, diameter / 2);

    painter->save();
    painter->translate(centre);
    painter->rotate(m_turn);
    painter->fillPath(symbolOutline(northSymbol, Symbols::side(arrowTextSize)), arrowColour());
    painter->restore();

    // Moved up, then turned with the arrow about the centre: the letter
    // stays on a circle around it, on the side of north.
    painter->save();
    painter->translate(centre);
    painter->rotate(m_turn);
    painter->translate(0, -letterDistance);
    const QFont font = TextStyles::font(int(letterSize), QFont::Bold);
    painter->setFont(font);
    painter->setPen(Qt::white);
    const QFontMetricsF metrics(font);
    const QString letter = u"N"_s;
    painter->drawText(
        QPointF(-metrics.horizontalAdvance(letter) / 2, (metrics.ascent() - metrics.descent()) / 2),
        letter);
    painter->restore();
}

QiblaMapArrow::QiblaMapArrow(QQuickItem *parent)
    : SharpPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(side(), side());
}

void QiblaMapArrow::setBearing(qreal bearing)
{
    bearing = angleOrNone(bearing);
    if (bearing == m_bearing)
        return;
    m_bearing = bearing;
    Q_EMIT bearingChanged();
    update();
}

QColor QiblaMapArrow::colour()
{
    return Theme::green();
}

QColor QiblaMapArrow::shadowColour()
{
    return QColor::fromRgbF(0, 0, 0, 0.33f);
}

qreal QiblaMapArrow::side()
{
    return std::ceil(Symbols::side(textSize) + 2 * BlurredShadow::margin(shadowRadius));
}

void QiblaMapArrow::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(width() / 2, height() / 2);
    painter->rotate(m_bearing);
    const QPainterPath outline = symbolOutline(northSymbol, Symbols::side(textSize));
    BlurredShadow::paint(*painter, outline, shadowColour(), shadowRadius, {0, 0});
    painter->fillPath(outline, colour());
}
