#pragma once

#include "face/NasaSunImageModel.h"

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The sun picture as its phase shows it: the picture scaled to fill the item
// (cropped, never stretched), a black fill while loading, or the drawn
// placeholder sun on its orange-to-red glow. A pure function of its properties.
class NasaSunPicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(NasaSunImageModel::Phase phase READ phase WRITE setPhase NOTIFY phaseChanged)
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    // The view's diameter: the placeholder's glow and sun are measured by it.
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    // Cut to the circle inscribed in the item, as the sky panels show it.
    Q_PROPERTY(bool round READ round WRITE setRound NOTIFY roundChanged)

public:
    explicit NasaSunPicture(QQuickItem *parent = nullptr);

    NasaSunImageModel::Phase phase() const { return m_phase; }
    void setPhase(NasaSunImageModel::Phase phase);
    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    bool round() const { return m_round; }
    void setRound(bool round);

    void paint(QPainter *painter) override;

    // The placeholder's colours: the system orange, red and yellow of a dark
    // appearance.
    static QColor glowCentre();
    static QColor glowEdge();
    static QColor sunColour();

Q_SIGNALS:
    void phaseChanged();
    void imageChanged();
    void sizeChanged();
    void roundChanged();

private:
    void paintPicture(QPainter *painter) const;
    void paintPlaceholder(QPainter *painter) const;

    NasaSunImageModel::Phase m_phase = NasaSunImageModel::Loading;
    QImage m_image;
    qreal m_size = 120;
    bool m_round = false;
};

// A three-quarter ring; the view turns it while something loads.
class LoadingArc : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)

public:
    explicit LoadingArc(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void colorChanged();
    void lineWidthChanged();

private:
    QColor m_color = Qt::white;
    qreal m_lineWidth = 2;
};
