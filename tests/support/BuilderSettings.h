#pragma once

#include "local/LocalBundleBuilder.h"

#include <QString>

// The builder's settings as a clock with the default settings hands them in,
// in `lang` with `method`.
inline LocalBundleBuilder::Settings builderSettings(const QString &lang = QStringLiteral("en"),
                                                    const QString &method = QStringLiteral("ISNA"))
{
    LocalBundleBuilder::Settings settings;
    settings.lang = lang;
    settings.method = method;
    settings.asr = 1;
    settings.highLat = QStringLiteral("angle");
    settings.adhanLang = QStringLiteral("ar");
    settings.alertsScope = QStringLiteral("city");
    settings.prayerRefreshHours = 12;
    settings.alertsRefreshHours = 4;
    settings.geoRefreshHours = 24;
    settings.nasaRefreshHours = 12;
    settings.weather.mode = QStringLiteral("auto");
    settings.weather.providerId = QStringLiteral("openmeteo");
    settings.weather.refreshHours = 4;
    return settings;
}
