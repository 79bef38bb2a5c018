#pragma once

#include "face/AnalogClock.h"
#include "ui/SharpPaintedItem.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class OnScreen;
class QNetworkAccessManager;
class QNetworkReply;

// The analog dial of the centre column. Each frame shows the moment
// Clock::shared() gives, on the place's fixed offset; frames come only while
// the dial is on screen, and just often enough for the second hand to glide.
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

    bool animating() const { return m_frames.isActive(); }
    // The logo as the dial shows it now.
    const AnalogClock::Logo &logo() const { return m_logo; }
    // Milliseconds between frames at the dial's present size on screen.
    int frameInterval() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void tzOffsetHoursChanged();
    void logoUrlChanged();
    void animatingChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void nextFrame();
    void runFrames();
    void loadLogo();
    void dropLogoRequest();
    void showLogo(AnalogClock::Logo logo);
    QNetworkAccessManager *network();

    double m_tzOffsetHours = 0;
    QUrl m_logoUrl;
    AnalogClock::Logo m_logo;
    int m_logoGeneration = 0;
    QPointer<QNetworkReply> m_logoReply;
    QNetworkAccessManager *m_network = nullptr;

    OnScreen *m_onScreen = nullptr;
    QTimer m_frames;

    // The parts that stand still for a day, drawn once at the texture's size.
    struct DialCache {
        QImage image;
        int day = 0;
        int logoGeneration = -1;
    } m_dial;
};
