#pragma once

#include "face/MoonPhase.h"
#include "ui/SharpPaintedItem.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

class MoonGlow;

// The drawn moon of the moon panels: illumination is the lit fraction (the
// moon record's percentage / 100), tint the colour of its named moon
// (MoonColors::tint). It redraws only when one of them, or its size, changes.
// The glow behind it reaches a little past the item's own frame.
class MoonPhaseView : public SharpPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(
        double illumination READ illumination WRITE setIllumination NOTIFY illuminationChanged)
    Q_PROPERTY(bool waxing READ waxing WRITE setWaxing NOTIFY waxingChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY tintChanged)

public:
    explicit MoonPhaseView(QQuickItem *parent = nullptr);

    double illumination() const { return m_illumination; }
    void setIllumination(double illumination);
    bool waxing() const { return m_waxing; }
    void setWaxing(bool waxing);
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);
    QList<MoonPhase::Crater> craters() const { return m_craters; }
    void setCraters(const QList<MoonPhase::Crater> &craters);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void illuminationChanged();
    void waxingChanged();
    void tintChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    double m_illumination = 0;
    bool m_waxing = true;
    QColor m_tint = MoonColors::tint(std::nullopt);
    QList<MoonPhase::Crater> m_craters = MoonPhase::defaultCraters();
    MoonGlow *m_glow = nullptr;
};
