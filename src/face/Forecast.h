#pragma once

#include "model/BundleModels.h"

#include <QFont>
#include <QList>
#include <QString>

class DayTextFormat;

// The weather views' rules: the symbol of each condition, the days of the
// forecast strip, its grid and the look of its cards.
namespace Forecast {

// The forecast table, the same by day and by night; "cloud.fill" for a
// condition it does not list.
QString symbol(const QString &condition);
// The current weather's table: clear and partly cloudy skies have a night
// form, everything else is the forecast's.
QString currentSymbol(const QString &condition, bool isDay);

// The first 16 days of the bundle's forecast; none without weather.
QList<DailyWeather> shownDays(const ClockBundle &bundle);
// "16 day forecast"; "Forecast" with no days to show (offline at the first
// start), never "0 day forecast".
QString title(qsizetype days, const ClockBundle &bundle);
// What the panel says in place of its cards when it has no days to show.
QString unavailableText(const ClockBundle &bundle);

constexpr int columns = 4;
constexpr qreal gridSpacing = 8;
// Rows of four for n days, at least one.
int rows(qsizetype days);
// Each row's height when `rows` rows share `height`; never under 1 point.
qreal rowHeight(qreal height, int rows);

// The cards of the scrolling row.
constexpr qreal rowCardWidth = 76;
constexpr qreal rowCardHeight = 72;
constexpr qreal rowSpacing = 10;

// A card's type and spacing follow its height alone: 88 points and more
// make a roomy card.
struct CardLook {
    bool roomy;
    qreal spacing;
    qreal sideInset;
    qreal radius;
    QFont weekdayFont;
    qreal symbolSize;
    QFont temperatureFont;
    qreal temperatureMinimumScale;
    qreal detailSpacing; // between the wind and the humidity
    qreal windSpacing;   // between the wind symbol and its text
    qreal windSymbolSize;
    QFont windFont;
    qreal windMinimumScale;
    QFont humidityFont;
    QFont precipitationFont;
    // The height of a card's content with every line present, and how much
    // smaller it is drawn so that it fits the card: the same for every card
    // of the strip, so their type matches.
    qreal fullHeight;
    qreal scale;
};
// One day's card, as the strip shows it.
struct Card {
    QString date; // the row's identity
    QString weekday;
    QString symbol;
    QString temperatures; // "86°F/68°F"
    QString wind;
    bool showHumidity = false;
    qint64 humidity = 0;
    bool showPrecipitation = false;
    QString precipitation; // "80%"
};
Card card(const DailyWeather &day, bool metric, const DayTextFormat &days);

// Right to left, its type is set larger (FaceLook::forScript). Each line of
// the full height is as tall as a Text lays out the tallest of `cards`' texts
// on it (an Arabic weekday, drawn in Amiri, stands taller than a Latin one);
// without cards, as tall as a line of the font's own letters.
CardLook cardLook(qreal rowHeight, bool rightToLeft = false, const QList<Card> &cards = {});
// The height a Text gives one line of `text` in `font`: that of the tallest
// of the fonts its letters are drawn from, and never less than the font's
// own, rounded up to a whole pixel as a Text rounds its height.
qreal lineHeight(const QFont &font, const QString &text = {});
// Content taller than its card is drawn smaller to fit, with a point to
// spare above and below; never larger than it is.
qreal fitScale(qreal contentHeight, qreal cardHeight);

} // namespace Forecast
