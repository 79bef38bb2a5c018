#pragma once

#include "engine/BundleView.h"
#include "face/FaceListModel.h"

#include <QVariantMap>

class OnScreen;
class QQuickItem;

// What EventsStrip.qml shows: a chip for each coming Islamic date of the
// bundle, in its order, and which of them the strip centres. While the strip
// is on screen and holds two chips or more, it moves on to the next chip
// every 3.5 seconds of the clock's time, from the last back to the first.
class EventsStripModel : public BundleView
{
    Q_OBJECT
    QML_ELEMENT

    // The strip whose visibility decides whether the chips move on.
    Q_PROPERTY(QQuickItem *strip READ strip WRITE setStrip NOTIFY stripChanged)

    Q_PROPERTY(bool hasEvents READ hasEvents NOTIFY contentChanged)
    // The title of the bar the strip stands in.
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    // Roles: id, name, detail, countdown.
    Q_PROPERTY(QAbstractItemModel *events READ events CONSTANT)
    // The chip the strip centres: the last one moved to, within the list
    // (a list shorter than the one it was moved in counts round again).
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
    // From a beat until its move has had time to ease in: only then does the
    // strip glide to its chip. A new bundle, a new width or text that lays
    // out puts it there at once, so the strip never slides into place.
    Q_PROPERTY(bool stepping READ stepping NOTIFY steppingChanged)
    Q_PROPERTY(qreal stripHeight READ stripHeight CONSTANT)
    Q_PROPERTY(int scrollDuration READ scrollDuration CONSTANT)
    // rowSpacing, sideMargin, chipSpacing, chipHPadding, chipVPadding,
    // chipRadius, chipColor, lineSpacing, symbolSize, nameFont,
    // nameMaximumWidth (a longer name is cut), detailFont, countdownFont.
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)

public:
    explicit EventsStripModel(QObject *parent = nullptr);
    ~EventsStripModel() override;

    QQuickItem *strip() const;
    void setStrip(QQuickItem *strip);

    bool hasEvents() const { return !shown().events.isEmpty(); }
    QString title() const;
    FaceListModel *events() { return &m_events; }
    int index() const;
    bool moving() const { return m_moving; }
    bool stepping() const { return m_stepping; }
    qreal stripHeight() const;
    int scrollDuration() const;
    QVariantMap look() const;

    // Where the strip's content stands so the chip at `chipX`, `chipWidth`
    // wide, is centred in a view `viewWidth` wide, within the content's ends.
    Q_INVOKABLE qreal scrollTarget(qreal chipX, qreal chipWidth, qreal viewWidth,
                                   qreal contentWidth) const;

    // One beat of the strip's timer: on to the next chip.
    void tick();

Q_SIGNALS:
    void stripChanged();
    void contentChanged();
    void indexChanged();
    void movingChanged();
    void steppingChanged();

protected:
    void refresh() override;

private:
    void updateMoving();
    void arm();

    OnScreen *m_onScreen = nullptr;
    FaceListModel m_events;
    int m_index = 0;
    bool m_moving = false;
    bool m_stepping = false;
    // Each beat; the end of an earlier beat's move does nothing.
    quint64 m_step = 0;
    // Each arming of the timer; a beat of an earlier one does nothing.
    quint64 m_generation = 0;
};
