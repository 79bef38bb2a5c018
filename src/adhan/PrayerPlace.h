#pragma once

#include "model/BundleModels.h"
#include "model/PlaceClock.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include <optional>

// A place and its prayer-time method as the alarm and the notification
// schedule take them from a bundle.
struct PrayerPlace {
    double lat = 0;
    double lon = 0;
    double tzOffsetHours = 0;
    // The place's zone when the bundle names one the system knows: each day
    // then keeps its own offset, so a week that crosses a daylight-saving
    // change stays on the place's clock.
    std::optional<QTimeZone> zone;
    QString method = QStringLiteral("ISNA");
    int asr = 1;

    static PrayerPlace of(const ClockBundle &bundle);

    // The offset in hours the place keeps on the day of `instant`.
    double offsetHoursOn(const QDateTime &instant) const;
    // The same moment of the day `days` later, on the place's calendar.
    QDateTime daysLater(const QDateTime &instant, int days) const;
};
