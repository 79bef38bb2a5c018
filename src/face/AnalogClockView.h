#pragma once

#include "face/AnalogClock.h"
#include "ui/SharpPaintedItem.h"

#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class DialLayer;
class OnScreen;
class QNetworkAccessManager;
class QNetworkReply;

// The analog dial of the centre column, showing the moment Clock::shared()
// gives on the place's fixed offset. The dial itself is painted once for a
// size, a day and a logo; each hand and the cap are painted once for a size
// into pictures of their own, and a frame only turns the hand pictures, so the
// scene graph moves them (smoothly filtered) without painting a pixel. Frames come only while the
// dial is on screen, and just often enough for the second hand to glide.
class AnalogClockView : public SharpPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(
        double tzOffsetHours READ tzOffsetHours WRITE setTzOffsetHours NOTIFY tzOffsetHoursChanged)
    // A local file or a remote address; empty for the moon-and-stars emblem.
    Q_PROPERTY(QUrl logoUrl READ logoUrl WRITE setLogoUrl NOTIFY logoUrlChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)

public:
    explicit AnalogClockView(QQuickItem *parent = nullptr);
    ~AnalogClockView() override;

    double tzOffsetHours() const { return m_tzOffsetHours; }
    void setTzOffsetHours(double hours);
    QUrl logoUrl() const { return m_logoUrl; }
    void setLogoUrl(const QUrl &url);

    bool animating() const { return m_animating; }
    // The logo as the dial shows it now.
    const AnalogClock::Logo &logo() const { return m_logo; }
    // Milliseconds between frames at the dial's present size on screen.
    int frameInterval() const;
    // The day in the date window and the hands' angles, as last shown.
    int shownDay() const { return m_day; }
    AnalogClock::HandAngles shownAngles() const;

    // Shows the present moment now rather than at the next frame.
    void refresh();

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void tzOffsetHoursChanged();
    void logoUrlChanged();
    void animatingChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void sceneScaleChanged() override;

private:
    // The present moment; the hour and minute hands only where their tips
    // move visibly, unless `everyHand`.
    void showMoment(bool everyHand);
    void nextFrame();
    void runFrames();
    void placeLayers();
    void loadLogo();
    void dropLogoRequest();
    void showLogo(AnalogClock::Logo logo);
    QNetworkAccessManager *network();

    double m_tzOffsetHours = 0;
    QUrl m_logoUrl;
    AnalogClock::Logo m_logo;
    QPointer<QNetworkReply> m_logoReply;
    QNetworkAccessManager *m_network = nullptr;

    OnScreen *m_onScreen = nullptr;
    bool m_animating = false;
    // The frame interval last asked of the beat; 0 while none is.
    int m_askedInterval = 0;
    int m_day = 0;
    DialLayer *m_hour = nullptr;
    DialLayer *m_minute = nullptr;
    DialLayer *m_second = nullptr;
    DialLayer *m_cap = nullptr;
};
