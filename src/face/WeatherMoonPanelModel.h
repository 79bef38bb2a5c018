#pragma once

#include "engine/BundleView.h"

#include <QVariantMap>

// What WeatherMoonPanel.qml shows of the weather now: the condition's symbol
// (by day or by night), the temperature, the condition in words, the wind
// and the humidity; or, without weather, that it is not available yet. The moon part above it, when
// `showMoon` asks for it, takes its words from SkyFactsModel.
class WeatherMoonPanelModel : public BundleView
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool showMoon READ showMoon WRITE setShowMoon NOTIFY showMoonChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(bool hasWeather READ hasWeather NOTIFY contentChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY contentChanged)
    Q_PROPERTY(QString temperatureText READ temperatureText NOTIFY contentChanged)
    Q_PROPERTY(QString conditionText READ conditionText NOTIFY contentChanged)
    Q_PROPERTY(QString windText READ windText NOTIFY contentChanged)
    Q_PROPERTY(bool showHumidity READ showHumidity NOTIFY contentChanged)
    Q_PROPERTY(int humidity READ humidity NOTIFY contentChanged)
    Q_PROPERTY(QString noWeatherText READ noWeatherText NOTIFY contentChanged)
    // symbolSize, temperatureFont, conditionFont, windFont, windIconSize,
    // humidityFont, conditionSpacing, badgeRowSpacing, moonSize,
    // moonRowSpacing, moonLineSpacing, nameFont, lineFont, dayFont,
    // eclipseSymbolSize, eclipseHeadingFont, eclipseDetailFont,
    // eclipseSpacing, eclipseLineSpacing, dividerColor, noWeatherFont.
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)

public:
    explicit WeatherMoonPanelModel(QObject *parent = nullptr);

    bool showMoon() const { return m_showMoon; }
    void setShowMoon(bool showMoon);

    QString title() const;
    bool hasWeather() const { return shown().weather.has_value(); }
    QString symbol() const;
    QString temperatureText() const;
    QString conditionText() const;
    QString windText() const;
    bool showHumidity() const;
    int humidity() const;
    QString noWeatherText() const;
    QVariantMap look() const;

Q_SIGNALS:
    void showMoonChanged();
    void contentChanged();

protected:
    void refresh() override { Q_EMIT contentChanged(); }

private:
    bool m_showMoon = false;
};
