/*
 * Turns the bundle's ISO day strings and the engine's instants into text in the bundle's language:
 * isoDate parses strictly, DayTextFormat formats days, and ClockTexts holds one zone and formatter
 * per place, so the time, Gregorian and Hijri lines written every second reuse them.
 */
#include "face/FaceFormat.h"

#include "local/LocalHijri.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace FaceFormat {

std::optional<QDate> isoDate(const QString &text)
{
    // Static so the pattern is compiled once; anchored so "2026-8-12" or trailing text fails.
    static const QRegularExpression shape(u"^([0-9]{4})-([0-9]{2})-([0-9]{2})$"_s);
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    // The pattern accepts "2026-02-30"; QDate rejects it, so no date results.
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace FaceFormat

DayTextFormat::DayTextFormat(const QString &language)
    : m_format(language, FixedZone())
{}

QString DayTextFormat::format(const QString &isoDate, const QString &pattern) const
{
    const auto date = FaceFormat::isoDate(isoDate);
    if (!date)
        return isoDate;
    // Midnight UTC of the day, written in UTC: the same day in every zone.
    const QString text = m_format.format(QDateTime(*date, QTime(0, 0), Qt::UTC), pattern);
    // An empty formatter result falls back to the raw text, so the chip still shows something.
    return text.isEmpty() ? isoDate : text;
}

ClockTexts::ClockTexts(const QString &language, double tzOffsetHours)
    : m_zone(FixedZone::forHours(tzOffsetHours))
    , m_format(language, m_zone)
{}

QDate ClockTexts::placeDate(const QDateTime &now) const
{
    if (m_zone)
        return m_zone->date(now);
    // Without a fixed zone for the offset the device's local date stands in; an invalid instant
    // gives an invalid QDate.
    return now.isValid() ? now.toLocalTime().date() : QDate();
}

QString ClockTexts::time(const QDateTime &now, bool use24Hour) const
{
    return m_format.format(now, use24Hour ? u"HH:mm:ss"_s : u"h:mm:ss a"_s);
}

QString ClockTexts::gregorian(const QDateTime &now) const
{
    return m_format.format(now, u"EEEE, MMM d, yyyy"_s);
}

QString ClockTexts::hijri(const QDateTime &now, const ClockBundle &bundle)
{
    const LocalHijri::Location place{bundle.location.lat, bundle.location.lon,
                                     bundle.location.tzOffsetHours};
    const LocalHijri::YMD ymd = LocalHijri::displayYMD(now, place, now);
    // Day, the month name from the bundle's labels, year, then the AH suffix.
    return QString::number(ymd.day) + u' ' + LocalHijri::monthName(ymd.month, bundle.labels) + u' '
           + QString::number(ymd.year) + u" AH"_s;
}
