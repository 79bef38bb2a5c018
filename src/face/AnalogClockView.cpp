#include "face/AnalogClockView.h"

#include "platform/Clock.h"
#include "ui/OnScreen.h"

#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickWindow>

#include <chrono>
#include <cmath>

namespace {

// A logo that has not come in this long will not come.
constexpr std::chrono::seconds logoTimeout{30};

AnalogClock::Logo pictureOrFailure(QImage picture)
{
    if (picture.isNull())
        return {AnalogClock::Logo::Kind::Failed, {}};
    return {AnalogClock::Logo::Kind::Picture, std::move(picture)};
}

} // namespace

AnalogClockView::AnalogClockView(QQuickItem *parent)
    : SharpPaintedItem(parent)
    , m_onScreen(new OnScreen(this))
{
    setAntialiasing(true);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, &AnalogClockView::nextFrame);
    connect(m_onScreen, &OnScreen::shownChanged, this, &AnalogClockView::runFrames);
}

AnalogClockView::~AnalogClockView()
{
    dropLogoRequest();
}

void AnalogClockView::setTzOffsetHours(double hours)
{
    if (hours == m_tzOffsetHours || (std::isnan(hours) && std::isnan(m_tzOffsetHours)))
        return;
    m_tzOffsetHours = hours;
    Q_EMIT tzOffsetHoursChanged();
    update();
}

void AnalogClockView::setLogoUrl(const QUrl &url)
{
    if (url == m_logoUrl)
        return;
    m_logoUrl = url;
    Q_EMIT logoUrlChanged();
    loadLogo();
}

int AnalogClockView::frameInterval() const
{
    const qreal pixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1;
    return AnalogClock::frameInterval(AnalogClock::dialRect(size()).width() * sceneScale()
                                      * pixelRatio);
}

void AnalogClockView::paint(QPainter *painter)
{
    const QSizeF itemSize = size();
    const QDateTime now = Clock::shared().now();
    const AnalogClock::Calendar calendar = AnalogClock::cal(m_tzOffsetHours);
    const int day = calendar.date(now).day();

    // The painter is scaled from item units to the texture's pixels; the
    // still parts are kept at exactly that many pixels.
    const QSize pixels(painter->device()->width(), painter->device()->height());
    if (m_dial.image.size() != pixels || m_dial.day != day
        || m_dial.logoGeneration != m_logoGeneration) {
        m_dial.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_dial.image.fill(Qt::transparent);
        QPainter still(&m_dial.image);
        still.scale(pixels.width() / itemSize.width(), pixels.height() / itemSize.height());
        AnalogClock::dial(still, itemSize, day, m_logo);
        m_dial.day = day;
        m_dial.logoGeneration = m_logoGeneration;
    }
    painter->drawImage(QRectF(QPointF(0, 0), itemSize), m_dial.image);
    AnalogClock::hands(*painter, itemSize,
                       AnalogClock::angles(AnalogClock::handComps(now, calendar)));
}

void AnalogClockView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    SharpPaintedItem::geometryChange(newGeometry, oldGeometry);
    runFrames();
}

void AnalogClockView::nextFrame()
{
    update();
    // The dial's size on screen may have moved with the window's scale.
    const int interval = frameInterval();
    if (interval != m_frames.interval())
        m_frames.setInterval(interval);
}

void AnalogClockView::runFrames()
{
    const bool run = m_onScreen->shown() && !AnalogClock::dialRect(size()).isEmpty();
    if (run == m_frames.isActive())
        return;
    if (run) {
        m_frames.start(frameInterval());
        update();
    } else {
        m_frames.stop();
    }
    Q_EMIT animatingChanged();
}

void AnalogClockView::dropLogoRequest()
{
    if (!m_logoReply)
        return;
    QNetworkReply *reply = m_logoReply;
    m_logoReply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void AnalogClockView::loadLogo()
{
    dropLogoRequest();
    using Kind = AnalogClock::Logo::Kind;
    if (m_logoUrl.isEmpty()) {
        showLogo({Kind::Emblem, {}});
    } else if (m_logoUrl.isLocalFile()) {
        showLogo(pictureOrFailure(QImageReader(m_logoUrl.toLocalFile()).read()));
    } else if (m_logoUrl.scheme() == u"https" || m_logoUrl.scheme() == u"http") {
        showLogo({Kind::Loading, {}});
        QNetworkRequest request(m_logoUrl);
        request.setTransferTimeout(int(std::chrono::milliseconds(logoTimeout).count()));
        QNetworkReply *reply = network()->get(request);
        m_logoReply = reply;
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            m_logoReply = nullptr;
            QImage picture;
            if (reply->error() == QNetworkReply::NoError)
                picture = QImageReader(reply).read();
            showLogo(pictureOrFailure(std::move(picture)));
        });
    } else {
        showLogo({Kind::Failed, {}});
    }
}

void AnalogClockView::showLogo(AnalogClock::Logo logo)
{
    m_logo = std::move(logo);
    ++m_logoGeneration;
    update();
}

QNetworkAccessManager *AnalogClockView::network()
{
    if (QQmlEngine *engine = qmlEngine(this))
        return engine->networkAccessManager();
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return m_network;
}
