#pragma once

#include "model/BundleModels.h"
#include "tools/CalendarDateFormat.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Dates and times as the face writes them: in the bundle's language, on the
// place's fixed offset from UTC.
namespace FaceFormat {

// A bundle date, "yyyy-MM-dd" exactly; nothing for any other text.
std::optional<QDate> isoDate(const QString &text);

} // namespace FaceFormat

// The bundle's calendar dates ("2026-08-12") in its language: "12 Aug 2026",
// "Aug 12", "Wed". A date names a day, not a moment, so no zone enters.
class DayTextFormat
{
public:
    explicit DayTextFormat(const QString &language);

    // The date in an ICU pattern; the text as it stands when it is no date.
    QString format(const QString &isoDate, const QString &pattern) const;

private:
    CalendarDateFormat m_format;
};

// The centre column's moving texts for one place and language. The ICU
// formatters are made once here, so the texts of every second cost little.
class ClockTexts
{
public:
    // Where no fixed zone exists for the offset, the device's own zone.
    ClockTexts(const QString &language, double tzOffsetHours);

    // "7:05:09 PM", or "19:05:09" on the 24-hour clock.
    QString time(const QDateTime &now, bool use24Hour) const;
    // "Saturday, Mar 14, 2026".
    QString gregorian(const QDateTime &now) const;
    // The civil date at the place (invalid for no instant).
    QDate placeDate(const QDateTime &now) const;
    // "25 Ramadan 1447 AH": the Hijri date the clock shows for the place
    // today, with the bundle's month names.
    static QString hijri(const QDateTime &now, const ClockBundle &bundle);

private:
    std::optional<FixedZone> m_zone;
    CalendarDateFormat m_format;
};
