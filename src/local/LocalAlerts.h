#pragma once

#include "model/BundleModels.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// Severe-weather alerts and earthquakes around the user, within the range the
// user chose (the "alertsScope" setting), gathered on the device.
namespace LocalAlerts {

// The weather alerts of the user's country (US National Weather Service for
// "us", Environment Canada for "ca", none elsewhere) followed by the
// earthquakes of the last two days, both asked at once. The list is cached per
// scope and place for `maxAgeHours` (one hour below 1) and reused while fresh,
// unless forced. A service that fails gives the alerts it gave in the cached
// list (which may be old), and then nothing is cached, so the next build asks
// again; an empty list from services that did answer is cached like any
// other. Never fails.
QCoro::Task<QList<Alert>> fetch(double lat, double lon, std::optional<QString> countryCode,
                                std::optional<QString> admin1, QString scope, qint64 maxAgeHours,
                                bool force);

// The alert range a setting stands for: "city", "province", "region",
// "country" or "continent"; "state" is "province" and anything unknown is
// "city".
QString normalizeScope(const QString &scope);

// Whether the list for the place and scope came from services that all
// answered within `maxAgeHours` (one hour below 1), as fetch() last left it.
bool answeredWithin(double lat, double lon, const QString &scope, qint64 maxAgeHours);

} // namespace LocalAlerts
