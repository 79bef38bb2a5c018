#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <optional>

// A zone at a fixed distance from UTC, without daylight saving: the day
// boundaries of a place as its bundle gives them. QTimeZone stops at ±14 hours
// while a place's offset may reach ±18, so the day arithmetic here is our own.
//
// Instants are UTC QDateTimes. An instant further than 100 million days from
// 1970 (or an invalid one) cannot be placed: the operations give no result.
class FixedZone
{
public:
    static constexpr qint32 maximumSecondsFromUtc = 18 * 3600;

    // UTC.
    constexpr FixedZone() = default;
    // Nothing when the distance exceeds ±18 hours.
    static std::optional<FixedZone> fromSeconds(qint64 secondsFromUtc);
    // A bundle's offset in hours, cut toward zero to whole seconds; UTC when
    // that is not a number or lies beyond ±18 hours, so a broken offset still
    // gives a clock.
    static FixedZone fromHours(double hours);
    // The same offset cut to whole seconds, or nothing when it is not a
    // number or lies beyond ±18 hours: for a caller that falls back on the
    // device's own zone rather than on UTC.
    static std::optional<FixedZone> forHours(double hours);

    qint32 secondsFromUtc() const { return m_seconds; }
    // The Qt zone for the same offset, when Qt accepts it (±14 hours).
    std::optional<QTimeZone> qTimeZone() const;

    // The civil date on which the instant falls here (invalid for no instant).
    QDate date(const QDateTime &instant) const;
    // The first instant of a date here.
    std::optional<QDateTime> startOfDate(const QDate &date) const;
    // The first instant of the day that contains the instant.
    std::optional<QDateTime> startOfDay(const QDateTime &instant) const;
    // Whole days later (earlier when negative), same time of day.
    std::optional<QDateTime> addDays(const QDateTime &instant, qint64 days) const;
    // Minutes since midnight on this zone's clock, 0 to 1439; 0 for no instant.
    int minuteOfDay(const QDateTime &instant) const;
    // 1 Sunday, 2 Monday … 7 Saturday; 0 for no instant.
    int weekday(const QDateTime &instant) const;
    // Calendar days from the day of `from` to the day of `to`; 0 without both.
    qint64 daysBetween(const QDateTime &from, const QDateTime &to) const;

    friend bool operator==(const FixedZone &, const FixedZone &) = default;

private:
    constexpr explicit FixedZone(qint32 seconds)
        : m_seconds(seconds)
    {}

    qint32 m_seconds = 0;
};
