/*
 * Shows the analog dial as a Qt Quick item, split so that a frame of the second hand repaints
 * little. The painted item itself draws only the still dial through AnalogClock::dial, while each
 * hand and the cap are DialLayer children that hold a prepainted picture and are turned by setting
 * their rotation. placeLayers repaints those pictures when the size, scene scale, window or pixel
 * ratio changes, and showMoment sets the rotations, repainting the dial only when the day changes.
 * runFrames starts and stops the FrameBeat frame requests as the item is shown, hidden or sized,
 * and loadLogo fetches the dial logo from a file or over HTTP.
 */
#include "face/AnalogClockView.h"

#include "platform/Clock.h"
#include "ui/FrameBeat.h"
#include "ui/OnScreen.h"

#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>

#include <chrono>
#include <cmath>
#include <functional>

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

// The picture of one hand, or of the cap, shown through an image node:
// filtered smoothly where it turns, copied pixel for pixel where it never does.
class DialPicture : public QQuickItem
{
public:
    DialPicture(QQuickItem *parent, bool turns)
        : QQuickItem(parent)
        , m_turns(turns)
    {
        setFlag(ItemHasContents);
        setAntialiasing(true);
    }

    void show(QImage picture)
    {
        m_picture = std::move(picture);
        // The flag makes the next updatePaintNode upload a new texture; update() schedules that
        // call.
        m_pictureChanged = true;
        update();
    }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        // With no picture or no window the node is dropped, and nothing shows until show() gives a
        // picture again.
        if (m_picture.isNull() || !window()) {
            delete old;
            return nullptr;
        }
        auto *node = static_cast<QSGImageNode *>(old);
        if (!node) {
            node = window()->createImageNode();
            node->setOwnsTexture(true);
            // Filtering is set once, when the node is made; m_turns is fixed at construction, so
            // the cap, which never turns, keeps exact pixels.
            node->setFiltering(m_turns ? QSGTexture::Linear : QSGTexture::Nearest);
            // A new node has no texture, so the picture is uploaded even if it was already shown
            // on an earlier node.
            m_pictureChanged = true;
        }
        if (m_pictureChanged) {
            node->setTexture(
                window()->createTextureFromImage(m_picture, QQuickWindow::TextureHasAlphaChannel));
            m_pictureChanged = false;
        }
        // The rect follows the item's size on every update, so the texture covers whatever area
        // place() gave.
        node->setRect(boundingRect());
        return node;
    }

private:
    bool m_turns = true;
    QImage m_picture;
    bool m_pictureChanged = false;
};

// One hand, or the cap: a point on the dial centre that turns about itself,
// carrying a picture of just what the hand reaches from there, painted once
// for a size. The less the picture covers, the less of the dial a frame of
// the second hand repaints.
class DialLayer : public QQuickItem
{
public:
    using Paint = std::function<void(QPainter &, qreal side)>;
    using Reach = std::function<QRectF(qreal side)>;

    DialLayer(AnalogClockView *dial, Paint paint, Reach reach, bool turns = true)
        : QQuickItem(dial)
        , m_paint(std::move(paint))
        , m_reach(std::move(reach))
        , m_picture(new DialPicture(this, turns))
    {}

    // Places the layer on the dial centre and paints its picture at
    // `pixelScale` pixels a unit.
    void place(const QRectF &dialSquare, qreal pixelScale)
    {
        // Of no size, it turns about its own position.
        setPosition(dialSquare.center());
        const qreal side = dialSquare.width();
        // A pixel of room about the reach, for the picture's antialiased edge.
        const QRectF reach = m_reach(side).adjusted(-1, -1, 1, 1);
        m_picture->setPosition(reach.topLeft());
        m_picture->setSize(reach.size());

        // Rounding up keeps the whole reach inside the picture; the painter's scale then becomes
        // 20 / 9.6 ≈ 2.08, a little over pixelScale.
        const QSize pixels(int(std::ceil(reach.width() * pixelScale)),
                           int(std::ceil(reach.height() * pixelScale)));
        QImage picture;
        // A zero side or empty size leaves the picture null, which removes the node.
        if (side > 0 && !pixels.isEmpty()) {
            picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.scale(pixels.width() / reach.width(), pixels.height() / reach.height());
            // The hand is drawn about the dial centre, so shifting by the reach's corner puts that
            // centre at its place in the picture.
            painter.translate(-reach.topLeft());
            m_paint(painter, side);
        }
        m_picture->show(std::move(picture));
    }

private:
    Paint m_paint;
    Reach m_reach;
    DialPicture *m_picture = nullptr;
};

namespace {

DialLayer *handLayer(AnalogClockView *dial, AnalogClock::Hand (*hand)(qreal side))
{
    // Both lambdas rebuild the Hand for the side given, so the painted hand and its reach always
    // agree.
    return new DialLayer(
        dial,
        [hand](QPainter &painter, qreal side) { AnalogClock::paintHand(painter, hand(side)); },
        [hand](qreal side) { return AnalogClock::handReach(hand(side)); });
}

} // namespace

AnalogClockView::AnalogClockView(QQuickItem *parent)
    : SharpPaintedItem(parent)
    , m_onScreen(new OnScreen(this))
    , m_hour(handLayer(this, AnalogClock::hourHand))
    , m_minute(handLayer(this, AnalogClock::minuteHand))
    , m_second(handLayer(this, AnalogClock::secondHand))
    , m_cap(new DialLayer(
          this, [](QPainter &painter, qreal side) { AnalogClock::paintCap(painter, side); },
          [](qreal side) {
              // The cap has no shadow, so its reach is just its circle.
              const qreal r = AnalogClock::capDiameter(side) / 2;
              return QRectF(-r, -r, 2 * r, 2 * r);
          },
          false))
{
    setAntialiasing(true);
    // Frames run only while the item is on screen.
    connect(m_onScreen, &OnScreen::shownChanged, this, &AnalogClockView::runFrames);
    // Turns every hand and sets the day before the first frame.
    refresh();
}

AnalogClockView::~AnalogClockView()
{
    // Stops any logo download still running, so its finished handler cannot reach this item.
    dropLogoRequest();
}

void AnalogClockView::setTzOffsetHours(double hours)
{
    // NaN never equals itself, so without the second test setting NaN again would emit and refresh
    // each time.
    if (hours == m_tzOffsetHours || (std::isnan(hours) && std::isnan(m_tzOffsetHours)))
        return;
    m_tzOffsetHours = hours;
    Q_EMIT tzOffsetHoursChanged();
    refresh();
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
    // The dial's side in device pixels: item units × scene scale × the window's pixel ratio (1
    // with no window).
    return AnalogClock::frameInterval(AnalogClock::dialRect(size()).width() * sceneScale()
                                      * pixelRatio);
}

AnalogClock::HandAngles AnalogClockView::shownAngles() const
{
    return {m_hour->rotation(), m_minute->rotation(), m_second->rotation()};
}

void AnalogClockView::refresh()
{
    // Turns every hand even by an amount too small to see, as after a zone change.
    showMoment(true);
}

void AnalogClockView::showMoment(bool everyHand)
{
    const QDateTime now = Clock::shared().now();
    const AnalogClock::Calendar calendar = AnalogClock::cal(m_tzOffsetHours);
    const AnalogClock::HandAngles angles
        = AnalogClock::angles(AnalogClock::handComps(now, calendar));
    const qreal side = AnalogClock::dialRect(size()).width() * sceneScale()
                       * (window() ? window()->effectiveDevicePixelRatio() : 1);
    const auto turn = [&](DialLayer *layer, AnalogClock::Hand (*hand)(qreal), double angle) {
        // The hour and minute hands move only once their tip would shift a quarter pixel, so most
        // frames leave them and the area they cover untouched; the second hand moves every frame.
        if (everyHand || AnalogClock::visibleTurn(layer->rotation(), angle, hand(side).length))
            layer->setRotation(angle);
    };
    turn(m_hour, AnalogClock::hourHand, angles.hour);
    turn(m_minute, AnalogClock::minuteHand, angles.minute);
    m_second->setRotation(angles.second);
    const int day = calendar.date(now).day();
    // The still dial shows the day, so it is repainted only when the day changes.
    if (day != m_day) {
        m_day = day;
        update();
    }
}

void AnalogClockView::paint(QPainter *painter)
{
    // Hands and cap are not painted here; the layers show them over this.
    AnalogClock::dial(*painter, size(), m_day, m_logo);
}

void AnalogClockView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    SharpPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The pictures depend on the size, so they are repainted only when it changes; a move alone
    // keeps them.
    if (newGeometry.size() != oldGeometry.size())
        placeLayers();
    // An empty dial stops the frames and a non-empty one may start them.
    runFrames();
}

void AnalogClockView::itemChange(ItemChange change, const ItemChangeData &value)
{
    SharpPaintedItem::itemChange(change, value);
    // A new window may have another pixel ratio.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        placeLayers();
}

void AnalogClockView::sceneScaleChanged()
{
    placeLayers();
}

void AnalogClockView::placeLayers()
{
    const QRectF square = AnalogClock::dialRect(size());
    const qreal pixelScale = sceneScale() * (window() ? window()->effectiveDevicePixelRatio() : 1);
    for (DialLayer *layer : {m_hour, m_minute, m_second, m_cap})
        layer->place(square, pixelScale);
}

void AnalogClockView::nextFrame()
{
    showMoment(false);
    // The dial's size on screen may have moved with the window's scale.
    const int interval = frameInterval();
    // Asks again only when the interval changed; runFrames resets m_askedInterval to 0 and the
    // interval is never below 17, so the first frame after a start always asks.
    if (interval != m_askedInterval) {
        m_askedInterval = interval;
        FrameBeat::shared().want(this, std::chrono::milliseconds(interval), [this] { nextFrame(); });
    }
}

void AnalogClockView::runFrames()
{
    // Runs only while shown and with a non-empty dial.
    const bool run = m_onScreen->shown() && !AnalogClock::dialRect(size()).isEmpty();
    if (run == m_animating)
        return;
    m_animating = run;
    m_askedInterval = 0;
    // Leaving FrameBeat stops the frames until the item runs again.
    if (run)
        nextFrame();
    else
        FrameBeat::shared().leave(this);
    Q_EMIT animatingChanged();
}

void AnalogClockView::dropLogoRequest()
{
    if (!m_logoReply)
        return;
    QNetworkReply *reply = m_logoReply;
    // The member is cleared and the reply disconnected before abort, which can emit finished;
    // otherwise the handler would show a failed logo.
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
        // A local file is read at once; a missing or unreadable file shows Failed.
        showLogo(pictureOrFailure(QImageReader(m_logoUrl.toLocalFile()).read()));
    } else if (m_logoUrl.scheme() == u"https" || m_logoUrl.scheme() == u"http") {
        // The logo is blank until the reply finishes or the 30-second transfer timeout ends it.
        showLogo({Kind::Loading, {}});
        QNetworkRequest request(m_logoUrl);
        request.setTransferTimeout(int(std::chrono::milliseconds(logoTimeout).count()));
        QNetworkReply *reply = network()->get(request);
        m_logoReply = reply;
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            // Clearing the member keeps dropLogoRequest from aborting a reply that is already
            // done.
            m_logoReply = nullptr;
            QImage picture;
            // A network error or a body that is no image leaves the picture null, giving Failed.
            if (reply->error() == QNetworkReply::NoError)
                picture = QImageReader(reply).read();
            showLogo(pictureOrFailure(std::move(picture)));
        });
    } else {
        // Any other scheme is not fetched and shows Failed.
        showLogo({Kind::Failed, {}});
    }
}

void AnalogClockView::showLogo(AnalogClock::Logo logo)
{
    m_logo = std::move(logo);
    // The logo is part of the still dial, so the whole painted item is redrawn.
    update();
}

QNetworkAccessManager *AnalogClockView::network()
{
    // The QML engine's manager is used when the item lives in an engine, else one made on first
    // need and owned by this item.
    if (QQmlEngine *engine = qmlEngine(this))
        return engine->networkAccessManager();
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return m_network;
}
