#pragma once

#include "model/BundleModels.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class AppSettings;

// The current weather and the sixteen-day forecast for a place, from the
// source the settings choose: Open-Meteo on its own ("auto"), one of the
// listed Open-Meteo models ("list") or the user's own address ("custom").
namespace WeatherFetcher {

struct Result {
    std::optional<Weather> weather;
    // The source as the bundle names it; " (cached)" follows when the network
    // failed and an older stored forecast stands in.
    QString providerLabel;
};

// What the fetch reads of the settings, taken in one go on the caller's thread.
struct Source {
    QString mode; // "auto", "list" or "custom", lower-cased
    QString providerId;
    QString customUrl;
    qint64 refreshHours = 0;

    static Source of(const AppSettings &settings);
};

// Reuses the stored forecast of the source and place while it is fresh (for
// the "weatherRefreshHours" setting), unless forced; otherwise asks the
// source, stores what it gives and falls back to the stored forecast of any
// age. A hollow forecast (every day's highs, lows and wind at 0) is never
// stored or served. The settings are read before this returns; never fails.
QCoro::Task<Result> fetch(double lat, double lon, const AppSettings &settings, bool force);
QCoro::Task<Result> fetch(double lat, double lon, Source source, bool force);

} // namespace WeatherFetcher
