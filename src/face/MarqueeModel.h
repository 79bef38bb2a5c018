#pragma once

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class OnScreen;
class QQuickItem;

// What the alerts ticker shows: whether its line scrolls and how far it has moved.
// The line moves at `speed` points a second from the moment this model was
// made, or its `key` last changed (a ticker whose text is news starts over),
// a pixel a step on the face's shared beat, and only while the strip is on
// screen.
class MarqueeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The strip whose visibility decides whether frames are asked for.
    Q_PROPERTY(QQuickItem *strip READ strip WRITE setStrip NOTIFY stripChanged)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(bool forceScroll MEMBER m_forceScroll WRITE setForceScroll NOTIFY inputsChanged)
    Q_PROPERTY(qreal speed MEMBER m_speed WRITE setSpeed NOTIFY inputsChanged)
    Q_PROPERTY(qreal gap MEMBER m_gap WRITE setGap NOTIFY inputsChanged)
    Q_PROPERTY(qreal textWidth MEMBER m_textWidth WRITE setTextWidth NOTIFY inputsChanged)
    Q_PROPERTY(
        qreal containerWidth MEMBER m_containerWidth WRITE setContainerWidth NOTIFY inputsChanged)

    Q_PROPERTY(bool scrolls READ scrolls NOTIFY scrollsChanged)
    Q_PROPERTY(qreal offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    // Window pixels one point of the strip covers: the moving line is drawn
    // once at that size and then only moved, pixel for pixel.
    Q_PROPERTY(qreal pixelScale READ pixelScale NOTIFY pixelScaleChanged)

public:
    explicit MarqueeModel(QObject *parent = nullptr);

    QQuickItem *strip() const;
    void setStrip(QQuickItem *strip);
    QString key() const { return m_key; }
    void setKey(const QString &key);
    void setForceScroll(bool force);
    void setSpeed(qreal speed);
    void setGap(qreal gap);
    void setTextWidth(qreal width);
    void setContainerWidth(qreal width);

    bool scrolls() const { return m_scrolls; }
    qreal offset() const { return m_offset; }
    bool animating() const { return m_animating; }
    qreal pixelScale() const { return m_pixelScale; }

    // Moves the line to where it stands now; called on every beat while animating.
    void step();
    // Milliseconds between steps at the strip's present scale on screen.
    int frameInterval() const;

Q_SIGNALS:
    void stripChanged();
    void keyChanged();
    void inputsChanged();
    void scrollsChanged();
    void offsetChanged();
    void animatingChanged();
    void pixelScaleChanged();

private:
    void refresh();

    OnScreen *m_onScreen = nullptr;

    QString m_key;
    bool m_forceScroll = false;
    qreal m_speed = 0;
    qreal m_gap = 0;
    qreal m_textWidth = 0;
    qreal m_containerWidth = 0;
    QDateTime m_startDate;

    bool m_scrolls = false;
    qreal m_offset = 0;
    bool m_animating = false;
    // The step interval last asked of the beat; 0 while none is.
    int m_askedInterval = 0;
    qreal m_pixelScale = 1;
};
