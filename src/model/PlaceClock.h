#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// The clock on the wall at a bundle's place, on which every prayer minute,
// civil day and Friday is read: a fixed distance from UTC, cut toward zero to
// whole seconds. Only an offset no zone can have (not a number, beyond ±18
// hours) falls back to the device's own zone. Reading the place's times on
// its own clock, never the device's, lets a laptop that travelled keep them.
class PlaceClock
{
public:
    static PlaceClock fromHours(double hours);

    // Nothing: the device's zone.
    std::optional<qint32> utcOffsetSeconds() const { return m_offset; }

    // The civil date of an instant on this clock; invalid for no instant.
    QDate date(const QDateTime &instant) const;
    // "yyyy-MM-dd" of that date, the form of the bundle's own date.
    QString dayString(const QDateTime &instant) const;
    // 1 Sunday, 2 Monday … 6 Friday, 7 Saturday; 0 for no instant.
    int weekday(const QDateTime &instant) const;
    // The instant at which this clock shows that date and time; nothing when
    // it never does (a time the device's clock skips).
    std::optional<QDateTime> at(const QDate &date, const QTime &time) const;

    // A prayer's "HH:mm" text: one or two decimal digits on each side of a
    // single ":", hour 0 to 23 and minute 0 to 59; nothing for anything else
    // ("--:--", "", "12.30", "+5:07").
    static std::optional<QTime> prayerTime(const QString &text);

private:
    std::optional<qint32> m_offset;
};
