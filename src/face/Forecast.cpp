/*
 * Holds the weather views' rules as free functions. Condition names map to symbol names through a
 * lookup table built once. Bundle data become the days, title and grid shape of the forecast
 * strip, and each day becomes a Card of ready text. cardLook measures every line a card can show,
 * using the cards' real texts in the chosen fonts, and derives one shared scale so every card fits
 * its row height. lineHeight and fitScale are the measuring pieces it relies on.
 */
#include "face/Forecast.h"

#include "face/FaceFormat.h"
#include "ui/FaceLook.h"
#include "face/WeatherBadges.h"
#include "model/DisplayFormat.h"
#include "ui/Symbols.h"
#include "ui/TextStyles.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Forecast {

namespace {

const QHash<QString, QString> &forecastTable()
{
    // Built once on first use. Each row lists the conditions that share one symbol and is
    // flattened into one key-to-symbol entry per condition.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const std::pair<QStringList, QString> rows[] = {
            {{u"clear"_s, u"mainly_clear"_s}, u"sun.max.fill"_s},
            {{u"partly_cloudy"_s}, u"cloud.sun.fill"_s},
            {{u"overcast"_s}, u"cloud.fill"_s},
            {{u"fog"_s, u"rime_fog"_s}, u"cloud.fog.fill"_s},
            {{u"light_drizzle"_s, u"drizzle"_s, u"dense_drizzle"_s, u"freezing_drizzle"_s},
             u"cloud.drizzle.fill"_s},
            {{u"light_rain"_s, u"rain"_s, u"heavy_rain"_s, u"rain_showers"_s,
              u"violent_rain_showers"_s},
             u"cloud.rain.fill"_s},
            {{u"freezing_rain"_s}, u"cloud.sleet.fill"_s},
            {{u"light_snow"_s, u"snow"_s, u"heavy_snow"_s, u"snow_grains"_s, u"snow_showers"_s},
             u"cloud.snow.fill"_s},
            {{u"thunderstorm"_s, u"thunderstorm_hail"_s}, u"cloud.bolt.rain.fill"_s},
        };
        for (const auto &[keys, name] : rows) {
            for (const QString &key : keys)
                t.insert(key, name);
        }
        return t;
    }();
    return table;
}

} // namespace

QString symbol(const QString &condition)
{
    return forecastTable().value(condition, u"cloud.fill"_s);
}

QString currentSymbol(const QString &condition, bool isDay)
{
    // Only clear and partly cloudy skies change at night; every other condition uses the day
    // table.
    if (!isDay && (condition == u"clear"_s || condition == u"mainly_clear"_s))
        return u"moon.stars.fill"_s;
    if (!isDay && condition == u"partly_cloudy"_s)
        return u"cloud.moon.fill"_s;
    return symbol(condition);
}

QList<DailyWeather> shownDays(const ClockBundle &bundle)
{
    if (!bundle.weather)
        return {};
    // mid stops at 16 days and returns fewer when the bundle has fewer.
    return bundle.weather->daily.mid(0, 16);
}

QString title(qsizetype days, const ClockBundle &bundle)
{
    // Zero or negative counts use the plain label, without any number.
    if (days < 1)
        return bundle.label(u"forecast_word"_s);
    return QString::number(days) + u' ' + bundle.label(u"forecast_days_word"_s);
}

QString unavailableText(const ClockBundle &bundle)
{
    return bundle.label(u"forecast_unavailable"_s);
}

int rows(qsizetype days)
{
    // Rounds up to whole rows of four, with at least one: 0 days gives 4/4 = 1, 5 gives 8/4 = 2,
    // and 16 gives 19/4 = 4.
    return int(std::max<qsizetype>(days + 3, 4) / columns);
}

qreal rowHeight(qreal height, int rows)
{
    const int n = std::max(rows, 1);
    // The gaps come out first: 330 points over 4 rows leave (330 − 24) / 4 = 76.5 points each.
    const qreal each = (height - gridSpacing * (n - 1)) / n;
    // Also when the height is not a number.
    return each > 1 ? each : 1;
}

CardLook cardLook(qreal rowHeight, bool rightToLeft, const QList<Card> &cards)
{
    using TextStyles::Style;
    // This 88-point threshold alone picks every size below.
    const bool roomy = rowHeight >= 88;
    CardLook l{};
    l.roomy = roomy;
    l.spacing = roomy ? 3 : 2;
    l.sideInset = roomy ? 4 : 2;
    l.radius = 10;
    l.weekdayFont = TextStyles::font(roomy ? 11 : 9, QFont::DemiBold);
    l.symbolSize = TextStyles::metrics(roomy ? Style::Body : Style::Callout).pixelSize;
    l.temperatureFont = TextStyles::font(roomy ? 10 : 9);
    l.temperatureMinimumScale = 0.7;
    l.detailSpacing = 2;
    l.windSpacing = 3;
    l.windSymbolSize = roomy ? 8 : 7;
    l.windFont = TextStyles::font(roomy ? 9 : 8, QFont::Medium);
    l.windMinimumScale = 0.55;
    l.humidityFont = TextStyles::font(roomy ? 9 : 8);
    l.precipitationFont = TextStyles::font(roomy ? 9 : 8);
    // Right-to-left fonts are adjusted before measuring, so the heights match what is drawn.
    for (QFont *font :
         {&l.weekdayFont, &l.temperatureFont, &l.windFont, &l.humidityFont, &l.precipitationFont})
        *font = FaceLook::forScript(*font, rightToLeft);

    // The tallest line each of the cards' texts makes.
    const auto line = [&cards](const QFont &font, QString (*text)(const Card &)) {
        // Starts from the font's own line, so a strip with no cards or with empty texts still gets
        // a height.
        qreal tallest = lineHeight(font);
        for (const Card &c : cards)
            tallest = std::max(tallest, lineHeight(font, text(c)));
        return tallest;
    };
    const qreal weekdayLine = line(l.weekdayFont, [](const Card &c) { return c.weekday; });
    const qreal temperatureLine
        = line(l.temperatureFont, [](const Card &c) { return c.temperatures; });
    const qreal windLine = std::max(Symbols::side(l.windSymbolSize),
                                    line(l.windFont, [](const Card &c) { return c.wind; }));
    const qreal humidityLine
        = std::max(Symbols::side(WeatherBadges::dropSize),
                   line(l.humidityFont,
                        [](const Card &c) { return WeatherBadges::humidityText(c.humidity); }));
    const qreal precipitationLine
        = line(l.precipitationFont, [](const Card &c) { return c.precipitation; });
    // The six lines, the extra gap between wind and humidity, and four spacings make the height
    // that sets the shared scale.
    l.fullHeight = weekdayLine + Symbols::side(l.symbolSize) + temperatureLine + windLine
                   + l.detailSpacing + humidityLine + precipitationLine + 4 * l.spacing;
    l.scale = fitScale(l.fullHeight, rowHeight);
    return l;
}

qreal lineHeight(const QFont &font, const QString &text)
{
    // The font's own height is the floor; the laid-out line can be taller when fallback fonts draw
    // some of the letters.
    qreal height = QFontMetricsF(font).height();
    if (!text.isEmpty()) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (line.isValid())
            height = std::max(height, line.height());
    }
    // Rounded up as a Text rounds its height, so 17.2 becomes 18.
    return std::ceil(height);
}

qreal fitScale(qreal contentHeight, qreal cardHeight)
{
    // A point is kept above and below: a 76.5-point card leaves 74.5, so content of 100 scales by
    // 0.745 and content of 60 stays at 1.
    const qreal room = cardHeight - 2;
    if (!(contentHeight > 0) || !(room > 0))
        return 1;
    return std::min<qreal>(1, room / contentHeight);
}

Card card(const DailyWeather &day, bool metric, const DayTextFormat &days)
{
    Card c;
    c.date = day.date;
    c.weekday = days.format(day.date, u"EEE"_s);
    c.symbol = symbol(day.condition);
    c.temperatures = DisplayFormat::temperature(day.tmax, metric) + u'/'
                     + DisplayFormat::temperature(day.tmin, metric);
    c.wind = DisplayFormat::wind(day.windMax, metric);
    // Humidity that is absent or under 1 is hidden, and the value falls back to 0.
    c.showHumidity = day.humidity && *day.humidity >= 1;
    c.humidity = day.humidity.value_or(0);
    // The precipitation text is filled only for a positive percentage; otherwise it stays empty.
    c.showPrecipitation = day.precipPct && *day.precipPct > 0;
    if (c.showPrecipitation)
        c.precipitation = QString::number(*day.precipPct) + u'%';
    return c;
}

} // namespace Forecast
