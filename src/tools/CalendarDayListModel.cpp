/*
 * Serves the week grid's places as list rows, with one role for each field of Position.
 * `setPositions` resets the model only when the number of places changes. When the number is the
 * same, it compares the places one by one and signals only the ones that differ, so the view keeps
 * its delegates.
 */
#include "tools/CalendarDayListModel.h"

void CalendarDayListModel::setPositions(const QList<IslamicCalendar::Position> &positions)
{
    // A different count has no one-to-one match between old and new rows, so the whole model
    // resets.
    if (positions.size() != m_positions.size()) {
        beginResetModel();
        m_positions = positions;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < positions.size(); ++i) {
        // Uses Position's equality; a place that has not changed emits nothing.
        if (positions[i] == m_positions[i])
            continue;
        m_positions[i] = positions[i];
        const QModelIndex changed = index(int(i));
        Q_EMIT dataChanged(changed, changed);
    }
}

int CalendarDayListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_positions.size());
}

QVariant CalendarDayListModel::data(const QModelIndex &index, int role) const
{
    // Refuses indexes from another model or out of range before m_positions is read.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const IslamicCalendar::Position &position = m_positions[index.row()];
    switch (role) {
    case BlankRole:
        return position.blank;
    case NumberRole:
        return position.number;
    case CaptionRole:
        return position.caption;
    case IsTodayRole:
        return position.isToday;
    case IsSelectedRole:
        return position.isSelected;
    case FillRole:
        return position.fill;
    case StrokeRole:
        return position.stroke;
    case NumberColorRole:
        return position.numberColor;
    case CaptionColorRole:
        return position.captionColor;
    default:
        return {};
    }
}

QHash<int, QByteArray> CalendarDayListModel::roleNames() const
{
    // The property names QML delegates bind to.
    return {
        {BlankRole, "blank"},
        {NumberRole, "number"},
        {CaptionRole, "caption"},
        {IsTodayRole, "isToday"},
        {IsSelectedRole, "isSelected"},
        {FillRole, "fill"},
        {StrokeRole, "stroke"},
        {NumberColorRole, "numberColor"},
        {CaptionColorRole, "captionColor"},
    };
}
