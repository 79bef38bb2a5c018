#pragma once

#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The round compass of the Qibla sheet: a dark disc and rings, a rose of 72
// ticks and the four cardinal letters turned against the device heading, a
// fixed mark at the top where the device points, a hub, and, once the
// bearing is known, the arrow and the Kaaba on it. The picture depends on the
// four properties alone, and every change is drawn at once.
class QiblaCompassDial : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // Degrees clockwise from north; null while no place is known.
    Q_PROPERTY(QVariant bearing READ bearingOrNull WRITE setBearing NOTIFY inputsChanged)
    // The rose's unwrapped angle; null while no heading is known (north up).
    Q_PROPERTY(
        QVariant roseHeading READ roseHeadingOrNull WRITE setRoseHeading NOTIFY inputsChanged)
    Q_PROPERTY(qreal diameter READ diameter WRITE setDiameter NOTIFY inputsChanged)
    Q_PROPERTY(bool aimed READ aimed WRITE setAimed NOTIFY inputsChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY inputsChanged)

public:
    explicit QiblaCompassDial(QQuickItem *parent = nullptr);

    std::optional<double> bearing() const { return m_bearing; }
    void setBearing(const QVariant &bearing);
    std::optional<double> roseHeading() const { return m_roseHeading; }
    void setRoseHeading(const QVariant &roseHeading);
    qreal diameter() const { return m_diameter; }
    void setDiameter(qreal diameter);
    bool aimed() const { return m_aimed; }
    void setAimed(bool aimed);
    QString accessibleName() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void inputsChanged();

private:
    QVariant bearingOrNull() const;
    QVariant roseHeadingOrNull() const;
    void inputChanged();

    void paintDisc(QPainter &painter) const;
    void paintRose(QPainter &painter) const;
    void paintKaaba(QPainter &painter) const;
    void paintFacingMarkAndHub(QPainter &painter) const;

    std::optional<double> m_bearing;
    std::optional<double> m_roseHeading;
    qreal m_diameter = 300;
    bool m_aimed = false;
};
