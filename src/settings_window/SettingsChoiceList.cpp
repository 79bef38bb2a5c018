/*
 * Serves a fixed list of label, value and symbol choices to views as a flat list model, and maps
 * between stored values and rows.
 */
#include "settings_window/SettingsChoiceList.h"

SettingsChoiceList::SettingsChoiceList(QList<Choice> choices, QObject *parent)
    : QAbstractListModel(parent)
    , m_choices(std::move(choices))
{}

int SettingsChoiceList::indexOf(const QVariant &value) const
{
    // Compares by QVariant equality and returns the first matching row, so with duplicate values
    // the later rows are never found.
    for (qsizetype row = 0; row < m_choices.size(); ++row) {
        if (m_choices[row].value == value)
            return int(row);
    }
    return -1;
}

QVariant SettingsChoiceList::valueAt(int row) const
{
    if (row < 0 || row >= m_choices.size())
        return {};
    return m_choices[row].value;
}

QString SettingsChoiceList::labelAt(int row) const
{
    if (row < 0 || row >= m_choices.size())
        return {};
    return m_choices[row].label;
}

int SettingsChoiceList::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : count();
}

QVariant SettingsChoiceList::data(const QModelIndex &index, int role) const
{
    // Rejects indexes from another model or out of range before the list is read.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Choice &choice = m_choices[index.row()];
    switch (role) {
    case LabelRole:
    case Qt::DisplayRole:
        return choice.label;
    case ValueRole:
        return choice.value;
    case SymbolRole:
        return choice.symbol;
    default:
        return {};
    }
}

QHash<int, QByteArray> SettingsChoiceList::roleNames() const
{
    return {{LabelRole, "label"}, {ValueRole, "value"}, {SymbolRole, "symbol"}};
}
