/*
 * Feeds the forecast strip's QML from the shown bundle. refresh() turns each shown day into a Card
 * and a row of the cells model, pads a vertical grid with blank cells, then calls relayout().
 * relayout() derives the card look from the current card height, the script direction and the
 * cards kept in m_cards, and caches it as a map for the delegates. The card height is either a
 * fixed strip card or the grid's height split over its rows, so the vertical flag and both heights
 * trigger relayout when they change.
 */
#include "face/ForecastStripModel.h"

#include "face/FaceFormat.h"
#include "ui/FaceLook.h"
#include "face/Forecast.h"
#include "model/Theme.h"
#include "ui/TextStyles.h"

using namespace Qt::StringLiterals;

ForecastStripModel::ForecastStripModel(QObject *parent)
    : BundleView(parent)
    , m_cells({"blank", "date", "weekday", "symbol", "temperatures", "wind", "showHumidity",
               "humidity", "showPrecipitation", "precipitation"})
{
    refresh();
}

void ForecastStripModel::setVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    relayout();
    // Blank padding exists only in vertical mode, so the cells are rebuilt as well as the look.
    refresh();
}

void ForecastStripModel::setFitHeight(qreal height)
{
    if (height == m_fitHeight)
        return;
    m_fitHeight = height;
    relayout();
}

void ForecastStripModel::setAvailableHeight(qreal height)
{
    if (height == m_availableHeight)
        return;
    m_availableHeight = height;
    relayout();
}

void ForecastStripModel::relayout()
{
    // Uses m_cards from the last refresh, so the line heights that depend on text follow the
    // current days.
    const Forecast::CardLook l = Forecast::cardLook(cardHeight(), rightToLeft(), m_cards);
    // Sized for the script already: the fitting of the cards depends on it.
    m_look = QVariantMap{
        {u"roomy"_s, l.roomy},
        {u"spacing"_s, l.spacing},
        {u"sideInset"_s, l.sideInset},
        {u"radius"_s, l.radius},
        {u"weekdayFont"_s, l.weekdayFont},
        {u"symbolSize"_s, l.symbolSize},
        {u"temperatureFont"_s, l.temperatureFont},
        {u"temperatureMinimumPixelSize"_s,
         FaceLook::minimumPixelSize(l.temperatureFont.pixelSize(), l.temperatureMinimumScale)},
        {u"detailSpacing"_s, l.detailSpacing},
        {u"windSpacing"_s, l.windSpacing},
        {u"windSymbolSize"_s, l.windSymbolSize},
        {u"windFont"_s, l.windFont},
        {u"windMinimumPixelSize"_s,
         FaceLook::minimumPixelSize(l.windFont.pixelSize(), l.windMinimumScale)},
        {u"humidityFont"_s, l.humidityFont},
        {u"precipitationFont"_s, l.precipitationFont},
        {u"scale"_s, l.scale},
        {u"unavailableFont"_s, FaceLook::forScript(TextStyles::font(TextStyles::Style::Caption),
                                                   rightToLeft())},
        {u"unavailableColor"_s, Theme::textMuted()},
    };
    Q_EMIT layoutChanged();
    Q_EMIT lookChanged();
}

void ForecastStripModel::refresh()
{
    const QList<DailyWeather> days = Forecast::shownDays(shown());
    const DayTextFormat format(shown().lang);
    const bool metric = this->metric();
    QList<QVariantList> cells;
    // m_cards is rebuilt in step with the cells, so relayout measures the same days the strip
    // shows.
    m_cards.clear();
    for (const DailyWeather &day : days) {
        const Forecast::Card c = Forecast::card(day, metric, format);
        m_cards.append(c);
        cells.append({false, c.date, c.weekday, c.symbol, c.temperatures, c.wind, c.showHumidity,
                      c.humidity, c.showPrecipitation, c.precipitation});
    }
    // Without days there is nothing to lay out in a grid: the panel says so.
    if (m_vertical && !days.isEmpty()) {
        // Pads to a full grid: 14 days make 4 rows of 4, so 2 blank cells follow, with the blank
        // role true and empty values.
        const qsizetype grid = qsizetype(Forecast::rows(days.size())) * Forecast::columns;
        while (cells.size() < grid) {
            cells.append({true, QString(), QString(), QString(), QString(), QString(), false,
                          qint64(0), false, QString()});
        }
    }
    m_cells.setRows(cells);
    Q_EMIT contentChanged();
    // The number of rows follows the number of days.
    relayout();
}

QString ForecastStripModel::title() const
{
    return Forecast::title(Forecast::shownDays(shown()).size(), shown());
}

QString ForecastStripModel::unavailableText() const
{
    return Forecast::unavailableText(shown());
}

bool ForecastStripModel::fill() const
{
    // The grid fills its space when no positive fit height is set; NaN counts as none.
    return m_vertical && !(m_fitHeight > 0);
}

qreal ForecastStripModel::gridHeight() const
{
    // A positive fit height wins; otherwise the available height is used, with a negative one
    // taken as 0.
    return m_fitHeight > 0 ? m_fitHeight : std::max<qreal>(m_availableHeight, 0);
}

int ForecastStripModel::columns() const
{
    return Forecast::columns;
}

int ForecastStripModel::rows() const
{
    return Forecast::rows(Forecast::shownDays(shown()).size());
}

qreal ForecastStripModel::gridSpacing() const
{
    return Forecast::gridSpacing;
}

qreal ForecastStripModel::rowSpacing() const
{
    return Forecast::rowSpacing;
}

qreal ForecastStripModel::cardHeight() const
{
    // Vertical cards share the grid, so 330 points over 4 rows gives 76.5-point cards; horizontal
    // cards stay at 72.
    return m_vertical ? Forecast::rowHeight(gridHeight(), rows()) : Forecast::rowCardHeight;
}

qreal ForecastStripModel::cardWidth() const
{
    return Forecast::rowCardWidth;
}
