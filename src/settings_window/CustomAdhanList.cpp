/*
 * Serves a fixed two-row table, fajr then regular, to list views and to callers that ask by row
 * number. Kind and label come from the static table. Status and hasCustom ask AdhanAudioCache
 * again each time they are read, and refresh() only tells views to read those two roles again.
 */
#include "settings_window/CustomAdhanList.h"

#include "adhan/AdhanAudioCache.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct Row {
    QString kind;
    QString label;
};

const std::array<Row, 2> &rows()
{
    static const std::array<Row, 2> table{{
        {u"fajr"_s, u"Fajr Adhan"_s},
        {u"regular"_s, u"Regular Adhan"_s},
    }};
    return table;
}

// This bounds check is shared by every row accessor. Outside rows 0 and 1, those accessors return
// empty text or false.
bool isRow(int row)
{
    return row >= 0 && row < int(rows().size());
}

} // namespace

QString CustomAdhanList::kindAt(int row) const
{
    return isRow(row) ? rows()[row].kind : QString();
}

QString CustomAdhanList::labelAt(int row) const
{
    return isRow(row) ? rows()[row].label : QString();
}

bool CustomAdhanList::hasCustomAt(int row) const
{
    return isRow(row) && AdhanAudioCache::hasCustom(rows()[row].kind);
}

QString CustomAdhanList::statusAt(int row) const
{
    if (!isRow(row))
        return {};
    return hasCustomAt(row) ? u"Using your MP3"_s : u"Bundled default"_s;
}

void CustomAdhanList::refresh()
{
    // Covers rows 0 and 1. Kind and label never change, so only the two file-dependent roles are
    // listed.
    Q_EMIT dataChanged(index(0), index(rowCount() - 1), {StatusRole, HasCustomRole});
}

int CustomAdhanList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows().size());
}

QVariant CustomAdhanList::data(const QModelIndex &index, int role) const
{
    // An invalid index, or one from another model, gives an empty variant, so the table lookups
    // below stay in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    switch (role) {
    case KindRole:
        return rows()[row].kind;
    case LabelRole:
    // The display role falls through to the label, so plain views show the title.
    case Qt::DisplayRole:
        return rows()[row].label;
    case StatusRole:
        return statusAt(row);
    case HasCustomRole:
        return hasCustomAt(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> CustomAdhanList::roleNames() const
{
    return {{KindRole, "kind"},
            {LabelRole, "label"},
            {StatusRole, "status"},
            {HasCustomRole, "hasCustom"}};
}
