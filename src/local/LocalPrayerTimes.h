#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

// The day's six times computed on the device by the PrayTimes method, in one
// pass: every event is taken from the sun's position at a fixed first guess of
// its time of day. Pure computation, safe from any thread.
namespace LocalPrayerTimes {

struct MethodAngles {
    QString name;
    double fajr = 0;
    double isha = 0;
    std::optional<double> ishaMinutes;
    std::optional<double> maghribAngle;
};

// The seven calculation methods by key, built once on first use.
const QMap<QString, MethodAngles> &methods();

// The six keys "fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha", each
// "HH:mm" on the clock of the fixed UTC offset, or "--:--" for an event that
// does not happen that day. The day is the civil date of `date` at that offset.
// An unknown method computes with "MWL"; `highLat` is "none", "seventh",
// "middle", or anything else for the angle-based rule.
QMap<QString, QString> times(const QDateTime &date, double lat, double lon, double tzOffsetHours,
                             const QString &method, int asr, const QString &highLat,
                             double elevation);

struct Calculator {
    Calculator(const QString &method, int asr, const QString &highLat);

    // Hours in [0, 24) on the offset's clock, NaN for an event that does not happen.
    QMap<QString, double> times(int year, int month, int day, double lat, double lon,
                                double tzOffsetHours, double elevation) const;

    QString methodKey;
    int asr = 1;
    QString highLat;
    MethodAngles m;
};

} // namespace LocalPrayerTimes
