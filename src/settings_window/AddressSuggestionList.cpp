/*
 * Serves address suggestions to views as a flat list. setSuggestions replaces all rows with one
 * model reset, and data gives each row's label plus the same map-pin symbol name for every row.
 */
#include "settings_window/AddressSuggestionList.h"

using namespace Qt::StringLiterals;

std::optional<AddressSuggestion> AddressSuggestionList::at(int row) const
{
    // Negative or past-the-end rows give no suggestion rather than reading outside the list.
    if (row < 0 || row >= m_suggestions.size())
        return std::nullopt;
    return m_suggestions[row];
}

void AddressSuggestionList::setSuggestions(const QList<AddressSuggestion> &suggestions)
{
    // Replacing an empty list with another empty one skips the reset, so views are not reset for
    // nothing. Any other call resets, even when the rows are equal.
    if (suggestions.isEmpty() && m_suggestions.isEmpty())
        return;
    const int before = count();
    beginResetModel();
    m_suggestions = suggestions;
    endResetModel();
    // countChanged follows the size only. For example, three rows replaced by three others resets
    // the model but emits no countChanged.
    if (count() != before)
        Q_EMIT countChanged();
}

int AddressSuggestionList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant AddressSuggestionList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case LabelRole:
    case Qt::DisplayRole:
        return m_suggestions[index.row()].label;
    case SymbolRole:
        return u"mappin.circle.fill"_s;
    default:
        return {};
    }
}

QHash<int, QByteArray> AddressSuggestionList::roleNames() const
{
    return {{LabelRole, "label"}, {SymbolRole, "symbol"}};
}
