#pragma once

#include <QDateTime>
#include <QTimeZone>

// An instant named by its UTC calendar date and time of day.
inline QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                     int millisecond = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond), Qt::UTC);
}
