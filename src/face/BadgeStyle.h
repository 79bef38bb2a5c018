#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The weather badges' texts, colours, sizes and motion, as HumidityBadge.qml
// and WindBadge.qml bind to them.
class BadgeStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor dropColour READ dropColour CONSTANT)
    Q_PROPERTY(qreal dropSize READ dropSize CONSTANT)
    Q_PROPERTY(qreal humiditySpacing READ humiditySpacing CONSTANT)

    Q_PROPERTY(qreal windIconWidth READ windIconWidth CONSTANT)
    Q_PROPERTY(qreal windIconHeight READ windIconHeight CONSTANT)
    Q_PROPERTY(qreal windTextX READ windTextX CONSTANT)
    Q_PROPERTY(qreal windTextMinimumScale READ windTextMinimumScale CONSTANT)
    // Each: x, y, width, height; their opacities move with WindMotion.
    Q_PROPERTY(QVariantList streaks READ streaks CONSTANT)
    Q_PROPERTY(QColor streakColour READ streakColour CONSTANT)

public:
    using QObject::QObject;

    Q_INVOKABLE QString humidityText(qint64 pct) const;
    // The smallest pixel size a wind text of `pixelSize` may shrink to.
    Q_INVOKABLE int windTextMinimumSize(int pixelSize) const;

    QColor dropColour() const;
    qreal dropSize() const;
    qreal humiditySpacing() const;
    qreal windIconWidth() const;
    qreal windIconHeight() const;
    qreal windTextX() const;
    qreal windTextMinimumScale() const;
    QVariantList streaks() const;
    QColor streakColour() const;
};
