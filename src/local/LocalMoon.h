#pragma once

#include "model/BundleModels.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTimeZone>

// The moon of one moment, computed on the device: age in the synodic month,
// phase, lit fraction, distance from a short periodic series, the traditional
// name of the month's moon and the next eclipses from built-in lists.
namespace LocalMoon {

// Texts come from `labels`, then the English label table, then built-in
// English. The month of the moon's name is read in the device's zone; the
// eclipse search goes by the UTC day.
Moon info(const QDateTime &at, const QMap<QString, QString> &labels);

// The same with the device's zone given, so its effect can be shown.
Moon info(const QDateTime &at, const QMap<QString, QString> &labels, const QTimeZone &deviceZone);

} // namespace LocalMoon
