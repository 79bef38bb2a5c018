/*
 * A list model with fixed role names whose rows are variant lists holding one value per role.
 * setRows filters out malformed rows, then either resets the model when the count changes or emits
 * dataChanged for each row that differs. Roles are numbered from Qt::UserRole + 1 in the order
 * given, and data() maps a role back to its column by that offset.
 */
#include "face/FaceListModel.h"

FaceListModel::FaceListModel(const QList<QByteArray> &roles, QObject *parent)
    : QAbstractListModel(parent)
    , m_roles(roles)
{}

void FaceListModel::setRows(const QList<QVariantList> &rows)
{
    QList<QVariantList> kept;
    kept.reserve(rows.size());
    for (const QVariantList &row : rows) {
        if (row.size() == m_roles.size())
            kept.append(row);
    }

    // A change in length resets everything and signals count; equal lengths fall through to
    // in-place updates with no countChanged.
    if (kept.size() != m_rows.size()) {
        beginResetModel();
        m_rows = std::move(kept);
        endResetModel();
        Q_EMIT countChanged();
        return;
    }
    for (int i = 0; i < int(kept.size()); ++i) {
        if (kept[i] == m_rows[i])
            continue;
        m_rows[i] = kept[i];
        Q_EMIT dataChanged(index(i), index(i));
    }
}

QVariant FaceListModel::value(int row, const QByteArray &role) const
{
    const qsizetype column = m_roles.indexOf(role);
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    return m_rows[row][column];
}

int FaceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FaceListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The inverse of roleNames: Qt::UserRole + 1 is column 0.
    const int column = role - Qt::UserRole - 1;
    if (column < 0 || column >= m_roles.size())
        return {};
    return m_rows[index.row()][column];
}

QHash<int, QByteArray> FaceListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < int(m_roles.size()); ++i)
        names.insert(Qt::UserRole + 1 + i, m_roles[i]);
    return names;
}
