#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>
#include <optional>

class OnScreen;
class QQuickItem;

// The motion of WindBadge.qml: the symbol's swing and the streaks' opacities,
// reckoned from the moment the badge was first shown and stepped on the
// face's shared beat while it is on screen.
class WindMotion : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickItem *badge READ badge WRITE setBadge NOTIFY badgeChanged)
    Q_PROPERTY(qreal swing READ swing NOTIFY moved)
    // The symbol's pose for the swing: turned about its centre, and shifted.
    Q_PROPERTY(qreal symbolRotation READ symbolRotation NOTIFY moved)
    Q_PROPERTY(QPointF symbolShift READ symbolShift NOTIFY moved)
    Q_PROPERTY(QVariantList streakOpacities READ streakOpacities NOTIFY moved)
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)

public:
    explicit WindMotion(QObject *parent = nullptr);

    QQuickItem *badge() const;
    void setBadge(QQuickItem *badge);

    qreal swing() const { return m_swing; }
    qreal symbolRotation() const;
    QPointF symbolShift() const;
    QVariantList streakOpacities() const { return m_streakOpacities; }
    bool moving() const { return m_moving; }

    // Moves everything to where it stands now.
    void step();

Q_SIGNALS:
    void badgeChanged();
    void moved();
    void movingChanged();

private:
    void follow();

    OnScreen *m_onScreen = nullptr;
    std::optional<QDateTime> m_firstShown;
    bool m_moving = false;
    qreal m_swing = 0;
    QVariantList m_streakOpacities;
};
