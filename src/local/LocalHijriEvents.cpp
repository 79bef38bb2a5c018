#include "local/LocalHijriPrivate.h"
#include "platform/Clock.h"
#include "platform/Diagnostics.h"

#include <QMutex>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace LocalHijri {

namespace {

// The civil date of an instant where the events are written: the place's
// zone, or the device's own when there is no place.
QDate displayDate(const QDateTime &instant, const std::optional<Location> &location)
{
    if (location)
        return location->timeZone().date(instant);
    if (!instant.isValid())
        return {};
    return instant.toLocalTime().date();
}

// One yearly date placed on the calendar, before it is named.
struct DatedRow {
    const AnnualDate *row;
    QString gregorian;
    qint64 inDays;
};

// Every candidate of three Hijri years from the shown year of `today` on,
// in date order: the part of the list that does not depend on the labels.
QList<DatedRow> datedRows(const QDateTime &today, const QDate &todayDate,
                          const std::optional<Location> &location, qint64 offset)
{
    const FixedZone zone = placeZone(location);
    const int firstYear = displayYMD(today, location, today, offset).year;

    QList<DatedRow> rows;
    for (int year = firstYear; year <= firstYear + 2; ++year) {
        // Rows of one month follow each other: place the month once.
        std::optional<std::pair<int, std::optional<QDateTime>>> placed;
        for (const AnnualDate &row : annual) {
            if (!placed || placed->first != row.month)
                placed.emplace(row.month, monthStart(year, row.month, location, today, offset));
            const auto &start = placed->second;
            if (!start)
                continue;
            const auto date = zone.addDays(*start, row.day - 1);
            if (!date)
                continue;
            const QDate eventDate = displayDate(*date, location);
            if (!eventDate.isValid() || eventDate < todayDate)
                continue;
            rows.append({&row,
                         QString::asprintf("%04d-%02d-%02d", eventDate.year(), eventDate.month(),
                                           eventDate.day()),
                         todayDate.daysTo(eventDate)});
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const DatedRow &a, const DatedRow &b) {
        return a.gregorian < b.gregorian;
    });
    return rows;
}

// The rows change only with the civil day, the place's day, the place's zone
// and the day offset, so the builds of one day share them. Without a place
// the device's zone, which may change at any moment, decides: no keeping.
struct KeptRows {
    QDate civilToday;
    QDate placeToday;
    qint32 zoneSeconds;
    qint64 offset;

    friend bool operator==(const KeptRows &, const KeptRows &) = default;
};

QList<DatedRow> daysRows(const QDateTime &today, const QDate &todayDate,
                         const std::optional<Location> &location)
{
    // One reading of the offset for the whole list and the key it is kept under.
    const qint64 offset = dayOffset();
    if (!location)
        return datedRows(today, todayDate, location, offset);
    static QMutex mutex;
    static std::optional<KeptRows> keptFor;
    static QList<DatedRow> kept;
    const KeptRows key{utcGregorian.date(today), todayDate, location->timeZone().secondsFromUtc(),
                       offset};
    {
        const QMutexLocker lock(&mutex);
        if (keptFor == key)
            return kept;
    }
    QList<DatedRow> rows = datedRows(today, todayDate, location, offset);
    const QMutexLocker lock(&mutex);
    keptFor = key;
    kept = rows;
    return rows;
}

} // namespace

QList<Event> upcomingEvents(const QDateTime &today, int count, const QMap<QString, QString> &labels,
                            const std::optional<Location> &location)
{
    if (count <= 0)
        return {};
    const QDate todayDate = displayDate(today, location);
    if (!todayDate.isValid())
        return {};

    const QList<DatedRow> rows = daysRows(today, todayDate, location);
    QList<Event> events;
    events.reserve(std::min<qsizetype>(count, rows.size()));
    for (const DatedRow &dated : rows) {
        if (events.size() == count)
            break;
        const QString key(dated.row->key);
        Event event;
        event.key = key;
        event.name = !labels.isEmpty() && labels.contains(key) ? labels.value(key) : key;
        event.gregorian = dated.gregorian;
        event.inDays = dated.inDays;
        event.hijriDay = dated.row->day;
        event.hijriMonthName = monthName(dated.row->month, labels);
        events.append(event);
    }
    return events;
}

bool verifyBirthday1983()
{
    const auto birthday = utcGregorian.startOfDate(QDate(1983, 2, 27));
    if (!birthday)
        return false;
    if (civilYMD(*birthday) != YMD{1403, 5, 14})
        return false;
    const auto back = civilInstant(1403, 5, 14);
    if (!back || utcGregorian.date(*back) != QDate(1983, 2, 27))
        return false;

    // Every month of 1983 is long past in 2026, so no stored offset can
    // touch the grid below.
    const QDateTime today
        = utcGregorian.startOfDate(QDate(2026, 1, 1)).value_or(Clock::shared().now());
    const QList<MonthCell> cells = gregorianMonthCells(1983, 2, std::nullopt, today);
    if (cells.size() != 28)
        return false;
    const auto cell = std::find_if(cells.cbegin(), cells.cend(), [](const MonthCell &c) {
        return utcGregorian.date(c.gregorian).day() == 27;
    });
    return cell != cells.cend() && cell->hijriDay == 14 && cell->hijriMonth == 5
           && cell->hijriYear == 1403;
}

bool verifyTodaySafar1448(const std::optional<QDateTime> &reference)
{
    const auto day = reference ? reference : utcGregorian.startOfDate(QDate(2026, 8, 13));
    return day && civilYMD(*day) == YMD{1448, 2, 30};
}

void reportSmoke(bool birthdayHolds, bool safarHolds)
{
    if (!birthdayHolds)
        Diagnostics::log(u"Hijri smoke FAILED: 27 Feb 1983 != 14 Jumada al-Awwal 1403 AH"_s);
    if (!safarHolds)
        Diagnostics::log(u"Hijri smoke FAILED: 13 Aug 2026 != 30 Safar 1448 AH"_s);
}

void runBirthdaySmoke()
{
    reportSmoke(verifyBirthday1983(), verifyTodaySafar1448(std::nullopt));
}

} // namespace LocalHijri
