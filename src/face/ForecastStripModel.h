#pragma once

#include "engine/BundleView.h"
#include "face/FaceListModel.h"
#include "face/Forecast.h"

#include <QVariantMap>

// What ForecastStrip.qml shows: up to sixteen days of forecast as cards,
// either as a grid of four columns that fills a height (`vertical`, in the
// wide layout) or as a row of fixed cards that scrolls sideways. With no
// `fitHeight` (0 or less) the grid fills `availableHeight`, the height the
// panel is offered.
class ForecastStripModel : public BundleView
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool vertical READ vertical WRITE setVertical NOTIFY layoutChanged)
    Q_PROPERTY(qreal fitHeight READ fitHeight WRITE setFitHeight NOTIFY layoutChanged)
    Q_PROPERTY(
        qreal availableHeight READ availableHeight WRITE setAvailableHeight NOTIFY layoutChanged)

    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    // No days to show (no forecast yet): the panel says so in place of its
    // cards, in `unavailableFont`.
    Q_PROPERTY(bool hasDays READ hasDays NOTIFY contentChanged)
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY contentChanged)
    // The panel takes the height it is offered.
    Q_PROPERTY(bool fill READ fill NOTIFY layoutChanged)
    Q_PROPERTY(qreal gridHeight READ gridHeight NOTIFY layoutChanged)
    Q_PROPERTY(int columns READ columns CONSTANT)
    Q_PROPERTY(int rows READ rows NOTIFY layoutChanged)
    Q_PROPERTY(qreal gridSpacing READ gridSpacing CONSTANT)
    Q_PROPERTY(qreal rowSpacing READ rowSpacing CONSTANT)
    Q_PROPERTY(qreal cardHeight READ cardHeight NOTIFY layoutChanged)
    // The row's cards are this wide; the grid's share its width.
    Q_PROPERTY(qreal cardWidth READ cardWidth CONSTANT)
    // The cards' type, spacing and insets; see Forecast::CardLook.
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)
    // The grid's cells, four a row (the last row filled with blanks), or the
    // row's cards. Roles: blank, date, weekday, symbol, temperatures, wind,
    // showHumidity, humidity, showPrecipitation, precipitation.
    Q_PROPERTY(QAbstractItemModel *cells READ cells CONSTANT)

public:
    explicit ForecastStripModel(QObject *parent = nullptr);

    bool vertical() const { return m_vertical; }
    void setVertical(bool vertical);
    qreal fitHeight() const { return m_fitHeight; }
    void setFitHeight(qreal height);
    qreal availableHeight() const { return m_availableHeight; }
    void setAvailableHeight(qreal height);

    QString title() const;
    bool hasDays() const { return !Forecast::shownDays(shown()).isEmpty(); }
    QString unavailableText() const;
    bool fill() const;
    qreal gridHeight() const;
    int columns() const;
    int rows() const;
    qreal gridSpacing() const;
    qreal rowSpacing() const;
    qreal cardHeight() const;
    qreal cardWidth() const;
    QVariantMap look() const { return m_look; }
    FaceListModel *cells() { return &m_cells; }

Q_SIGNALS:
    void layoutChanged();
    void contentChanged();

protected:
    void refresh() override;

private:
    void relayout();

    bool m_vertical = true;
    qreal m_fitHeight = 0;
    qreal m_availableHeight = 0;
    // The days shown, whose texts the cards' lines are measured by.
    QList<Forecast::Card> m_cards;
    // Made again only when the layout or the days change: every card reads it.
    QVariantMap m_look;
    FaceListModel m_cells;
};
