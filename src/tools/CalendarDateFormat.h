#pragma once

#include "local/FixedZone.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Gregorian dates in a language's own month and weekday names and digits, at
// a place's fixed zone: how the calendar sheet writes its dates. Written
// through ICU, whose formatters are costly to make, so each pattern's is made
// once and kept. One thread at a time.
class CalendarDateFormat
{
public:
    // `language` is a locale identifier ("en", "ar", "pt-BR", "zh_Hans"); one
    // that ICU holds no texts for writes English.
    CalendarDateFormat(const QString &language, const FixedZone &zone);
    // No zone: the device's own, daylight saving and all.
    CalendarDateFormat(const QString &language, std::optional<FixedZone> zone);
    ~CalendarDateFormat();
    CalendarDateFormat(const CalendarDateFormat &) = delete;
    CalendarDateFormat &operator=(const CalendarDateFormat &) = delete;

    // The instant in an ICU date pattern ("LLLL yyyy", "d MMM"); empty when
    // the instant cannot be placed or the pattern is refused.
    QString format(const QDateTime &instant, const QString &pattern) const;
    // The narrowest stand-alone weekday names, Sunday first; empty when the
    // language has none.
    QStringList veryShortWeekdaySymbols() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
