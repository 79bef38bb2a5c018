#pragma once

#include "model/BundleModels.h"

#include <QDateTime>
#include <QMap>
#include <QString>

// Assembles the day's bundle on the device.
namespace LocalBundleBuilder {

// The first of fajr, dhuhr, asr, maghrib and isha whose "HH:mm" lies strictly
// after the minute of `now` on the place's clock; past isha (or with nothing
// readable) it wraps to fajr, whose text then stands for tomorrow's. Entries
// that do not read as hours and minutes, such as "--:--", are skipped.
NextPrayer computeNext(const QMap<QString, QString> &prayers, const QDateTime &now,
                       double tzOffsetHours, const QMap<QString, QString> &labels);

} // namespace LocalBundleBuilder
