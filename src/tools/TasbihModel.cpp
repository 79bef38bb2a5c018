/*
 * Holds one stored count and derives everything else from it through the Tasbih helpers: the
 * phrase, its texts and the bead position within the set. Every change runs through setCount,
 * which stores the count and then tells the chip list which two rows changed before emitting
 * countChanged. The chip list keeps no state of its own: each data() call asks the counter for the
 * current phrase index.
 */
#include "tools/TasbihModel.h"

#include "model/Theme.h"
#include "tools/Tasbih.h"
#include "tools/ToolStyle.h"

using namespace Qt::StringLiterals;

TasbihPhraseList::TasbihPhraseList(TasbihModel *counter)
    : QAbstractListModel(counter)
    , m_counter(counter)
{}

int TasbihPhraseList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Tasbih::phrases().size());
}

QVariant TasbihPhraseList::data(const QModelIndex &index, int role) const
{
    // Rejects invalid rows and any index with a parent, because the list is flat.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // This is read afresh on every call, so views see a new selection only after selectionMoved
    // emits dataChanged for the affected rows.
    const bool selected = index.row() == m_counter->phraseIndex();
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return Tasbih::phrases().at(index.row()).name;
    case SelectedRole:
        return selected;
    case FillRole:
        return selected ? ToolStyle::faded(Theme::gold(), 0.28f) : Theme::panel();
    case TextColorRole:
        return selected ? Theme::gold() : Theme::textMuted();
    case OutlineRole:
        return ToolStyle::faded(Theme::gold(), selected ? 0.7f : 0.25f);
    default:
        return {};
    }
}

QHash<int, QByteArray> TasbihPhraseList::roleNames() const
{
    return {{NameRole, "name"},
            {SelectedRole, "selected"},
            {FillRole, "fill"},
            {TextColorRole, "textColor"},
            {OutlineRole, "outline"}};
}

// Only the old and new chip change their look. A tap that stays within the same phrase passes
// equal rows, and no rows are refreshed.
void TasbihPhraseList::selectionMoved(int from, int to)
{
    if (from == to)
        return;
    for (int row : {from, to})
        Q_EMIT dataChanged(index(row), index(row));
}

// m_count is declared before m_phrases, so the count is loaded before the chip list exists.
TasbihModel::TasbihModel(QObject *parent)
    : QObject(parent)
    , m_count(Tasbih::load())
    , m_phrases(this)
{}

QString TasbihModel::countText() const
{
    return QString::number(m_count);
}

int TasbihModel::phraseIndex() const
{
    return Tasbih::phraseIndex(m_count);
}

QString TasbihModel::arabic() const
{
    return Tasbih::phrases().at(phraseIndex()).arabic;
}

QString TasbihModel::name() const
{
    return Tasbih::phrases().at(phraseIndex()).name;
}

QString TasbihModel::meaning() const
{
    return Tasbih::phrases().at(phraseIndex()).meaning;
}

QString TasbihModel::positionText() const
{
    // For example, "5 of 33" when five beads of the current set are counted.
    return u"%1 of %2"_s.arg(Tasbih::positionInSet(m_count)).arg(Tasbih::setSize);
}

QString TasbihModel::accessibleName() const
{
    return u"Count "_s + name();
}

QString TasbihModel::title() const
{
    return u"Tasbih"_s;
}

QString TasbihModel::tapHint() const
{
    return u"Tap to count"_s;
}

QString TasbihModel::resetLabel() const
{
    return u"Reset"_s;
}

QColor TasbihModel::cardOutline() const
{
    return ToolStyle::faded(Theme::gold(), 0.45f);
}

QColor TasbihModel::resetOutline() const
{
    return ToolStyle::faded(Theme::gold(), 0.5f);
}

void TasbihModel::tap()
{
    setCount(Tasbih::counted(m_count));
}

void TasbihModel::jumpTo(int phraseId)
{
    // An id outside the list would make phrases().at() fail, so it is ignored and nothing is
    // stored.
    if (phraseId < 0 || phraseId >= Tasbih::phrases().size())
        return;
    setCount(Tasbih::jumped(m_count, phraseId));
}

void TasbihModel::reset()
{
    setCount(0);
}

void TasbihModel::setCount(qint64 count)
{
    // Stored even when unchanged: a tap at the top of the range still answers.
    Tasbih::store(count);
    // Nothing is emitted when the count is unchanged, for example on a tap at the top of the
    // range.
    if (count == m_count)
        return;
    // This must be read before m_count changes, because phraseIndex() is derived from m_count.
    const int before = phraseIndex();
    m_count = count;
    m_phrases.selectionMoved(before, phraseIndex());
    Q_EMIT countChanged();
}
