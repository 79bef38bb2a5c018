/*
 * Turns the bundle's current weather into the values the weather and moon panel binds to. Each
 * getter looks at shown().weather. When there is none, it returns an empty string, 0 or false, and
 * the panel can show noWeatherText instead. refresh() only emits contentChanged, which makes every
 * content property read the bundle again. The showMoon setter also emits contentChanged, because
 * the title's label key depends on it. look() returns fixed sizes, fonts and theme colours that
 * depend on no state.
 */
#include "face/WeatherMoonPanelModel.h"

#include "face/Forecast.h"
#include "model/DisplayFormat.h"
#include "model/Theme.h"
#include "ui/TextStyles.h"

using namespace Qt::StringLiterals;
using TextStyles::Style;

WeatherMoonPanelModel::WeatherMoonPanelModel(QObject *parent)
    : BundleView(parent)
{}

void WeatherMoonPanelModel::setShowMoon(bool showMoon)
{
    if (showMoon == m_showMoon)
        return;
    // Two signals fire: showMoonChanged for the property itself, and contentChanged for title,
    // which picks its label from it.
    m_showMoon = showMoon;
    Q_EMIT showMoonChanged();
    Q_EMIT contentChanged();
}

QString WeatherMoonPanelModel::title() const
{
    return shown().label(m_showMoon ? u"weather_moon"_s : u"weather_word"_s);
}

QString WeatherMoonPanelModel::symbol() const
{
    const auto &weather = shown().weather;
    // The symbol depends on both the condition and whether it is day, so the same condition can
    // show a day or a night symbol.
    return weather ? Forecast::currentSymbol(weather->current.condition, weather->current.isDay)
                   : QString();
}

QString WeatherMoonPanelModel::temperatureText() const
{
    const auto &weather = shown().weather;
    return weather ? DisplayFormat::temperature(weather->current.temp, metric()) : QString();
}

QString WeatherMoonPanelModel::conditionText() const
{
    const auto &weather = shown().weather;
    if (!weather)
        return {};
    // The localized condition is preferred; without one, the raw condition text is shown as it is.
    return weather->current.conditionLocalized.value_or(weather->current.condition);
}

QString WeatherMoonPanelModel::windText() const
{
    const auto &weather = shown().weather;
    return weather ? DisplayFormat::wind(weather->current.wind, metric()) : QString();
}

bool WeatherMoonPanelModel::showHumidity() const
{
    const auto &weather = shown().weather;
    // Weather can arrive without a humidity, so this checks both levels and gates whether
    // humidity() is shown.
    return weather && weather->current.humidity.has_value();
}

int WeatherMoonPanelModel::humidity() const
{
    const auto &weather = shown().weather;
    // A missing humidity reads as 0, the same as a real 0%; only showHumidity tells the two apart.
    return weather ? int(weather->current.humidity.value_or(0)) : 0;
}

QString WeatherMoonPanelModel::noWeatherText() const
{
    // Read only through the bundle's labels, so it follows the bundle's language.
    return shown().label(u"weather_unavailable"_s);
}

QVariantMap WeatherMoonPanelModel::look() const
{
    // These values stay the same whatever the model's state; only the theme colour and the text
    // styles can differ between calls.
    return forScript({
        {u"symbolSize"_s, 40.0},
        {u"temperatureFont"_s, TextStyles::font(30, QFont::Bold)},
        {u"conditionFont"_s, TextStyles::font(Style::Caption)},
        {u"windFont"_s, TextStyles::font(Style::Caption)},
        {u"windIconSize"_s, 11.0},
        {u"humidityFont"_s, TextStyles::font(Style::Caption)},
        {u"conditionSpacing"_s, 2.0},
        {u"badgeRowSpacing"_s, 14.0},
        {u"moonSize"_s, 78.0},
        {u"moonRowSpacing"_s, 14.0},
        {u"moonLineSpacing"_s, 2.0},
        {u"nameFont"_s, TextStyles::font(Style::Subheadline, QFont::Bold)},
        {u"lineFont"_s, TextStyles::font(Style::Caption)},
        {u"dayFont"_s, TextStyles::font(Style::Caption, QFont::DemiBold)},
        {u"eclipseSymbolSize"_s, TextStyles::metrics(Style::Caption).pixelSize},
        {u"eclipseHeadingFont"_s, TextStyles::font(Style::Caption, QFont::DemiBold)},
        {u"eclipseDetailFont"_s, TextStyles::font(Style::Caption2)},
        {u"eclipseSpacing"_s, 5.0},
        {u"eclipseLineSpacing"_s, 2.0},
        {u"dividerColor"_s, Theme::line()},
        {u"noWeatherFont"_s, TextStyles::font(Style::Caption)},
    });
}
