#pragma once

#include "local/LocalHijri.h"
#include "tools/CalendarDateFormat.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

// The Islamic calendar sheet apart from its drawing: which month it shows and
// in which reckoning (a Gregorian month with the Hijri date on each day, or a
// Hijri month with the Gregorian date on each day), how far the user may step,
// the selected day, and every text and colour of the page. Every day line is
// the place's, at the fixed offset of the bundle; Hijri dates follow the day
// offset for the months that are not over. Main thread only.
class IslamicCalendar
{
public:
    // One place of the week grid, which starts on Sunday: a day, or a blank
    // before the first day or after the last.
    struct Position {
        bool blank = true;
        // The start of the day at the place.
        QDateTime date;
        QString number;
        // The day's date in the other calendar.
        QString caption;
        bool isToday = false;
        bool isSelected = false;
        QColor fill;
        // Transparent for none.
        QColor stroke;
        QColor numberColor;
        QColor captionColor;

        friend bool operator==(const Position &, const Position &) = default;
    };

    // English, the built-in labels, UTC, no day offset, the clock's time; on
    // today's Gregorian month.
    IslamicCalendar();
    ~IslamicCalendar();

    // What the opener hands in: the bundle's language, labels and place, the
    // day offset of the Hijri authority and the present moment. Each keeps
    // the month shown; an invalid moment reads as the clock's.
    QString language() const { return m_language; }
    void setLanguage(const QString &language);
    const QMap<QString, QString> &labels() const { return m_labels; }
    void setLabels(const QMap<QString, QString> &labels);
    const LocalHijri::Location &place() const { return m_place; }
    void setPlace(const LocalHijri::Location &place);
    qint64 dayOffset() const { return m_dayOffset; }
    void setDayOffset(qint64 dayOffset);
    QDateTime now() const { return m_now; }
    // Whether the page changed: only a new day at the place or a new civil
    // day moves anything, so the clock's every second costs nothing.
    bool setNow(const QDateTime &now);

    // A new showing: the Gregorian grid on the month of now, today selected.
    void open();

    bool useHijriGrid() const { return m_useHijriGrid; }
    // A change shows, in the new reckoning, the month of the selected day.
    void setUseHijriGrid(bool useHijriGrid);
    int gy() const { return m_gy; }
    int gm() const { return m_gm; }
    int hy() const { return m_hy; }
    int hm() const { return m_hm; }
    std::optional<QDateTime> selectedDate() const { return m_selectedDate; }
    // A tap on a day: `day` is the start of that day at the place.
    void select(const QDateTime &day);
    // A tap on a place of the grid; blanks do nothing.
    void selectPosition(qsizetype index);

    // (year, month) a number of months from the shown Gregorian month, within
    // the years 1900 to 2200.
    std::optional<std::pair<int, int>> shiftedGregorian(int months) const;
    bool canShiftYear(int step) const;
    // One month back (a step of 0 or less) or forward, in the shown reckoning.
    bool canShiftMonth(int step) const;
    // Each step that is taken selects the first day of the month it shows.
    void shiftYear(int step);
    void shiftMonth(int step);
    void jumpToday();
    // The first day of the shown month; now when that cannot be placed.
    QDateTime visibleMonthAnchor() const;
    // Aims one reckoning at the month that contains the date.
    void showMonth(const QDateTime &containing, bool hijri);

    QString label(const QString &key) const;
    QString titleText() const;
    QString subtitleText() const;
    QString hijriRange() const;
    QString gregorianRange(const LocalHijri::MonthCell &first) const;
    bool rightToLeft() const;

    // Sunday first.
    QStringList weekdaySymbols() const;
    const QList<LocalHijri::MonthCell> &cells() const { return m_cells; }
    std::optional<LocalHijri::MonthCell> selectedCell() const;
    int leadingBlanks() const;
    // 5 or 6.
    int rowCount() const;
    // Every place of the grid, row after row.
    QList<Position> positions() const;
    QString captionText(const LocalHijri::MonthCell &cell) const;
    QString gregorianDayNumber(const QDateTime &date) const;
    QString longGregorian(const QDateTime &date) const;
    // The selected day's card; empty without a selected cell.
    QString detailHijriText() const;
    QString detailGregorianText() const;

private:
    FixedZone zone() const { return m_place.timeZone(); }
    // Whether the instant lies on that day at the place.
    bool sameDay(const QDateTime &a, const QDateTime &b) const;
    std::pair<int, int> hijriStep(int step) const;
    void remakeFormat();
    void refreshCells();

    QString m_language;
    QMap<QString, QString> m_labels;
    LocalHijri::Location m_place;
    qint64 m_dayOffset = 0;
    QDateTime m_now;

    bool m_useHijriGrid = false;
    int m_gy = 0;
    int m_gm = 0;
    int m_hy = 0;
    int m_hm = 0;
    std::optional<QDateTime> m_selectedDate;

    std::unique_ptr<CalendarDateFormat> m_format;
    QList<LocalHijri::MonthCell> m_cells;
};
