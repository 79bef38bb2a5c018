#pragma once

#include "tools/IslamicCalendar.h"

#include <QAbstractListModel>

// The places of the calendar's week grid, row after row, as the view's
// repeater reads them. A new page of the same size changes the places in
// step, so a selection or a page turn keeps the delegates.
class CalendarDayListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        BlankRole = Qt::UserRole + 1,
        NumberRole,
        CaptionRole,
        IsTodayRole,
        IsSelectedRole,
        FillRole,
        StrokeRole,
        NumberColorRole,
        CaptionColorRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    void setPositions(const QList<IslamicCalendar::Position> &positions);
    const QList<IslamicCalendar::Position> &positions() const { return m_positions; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<IslamicCalendar::Position> m_positions;
};
