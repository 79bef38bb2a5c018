/*
 * Keeps a menu's items as guarded pointers, so an action deleted elsewhere drops out. Every read
 * prunes first, so positions count only live actions. Each edit checks its positions against that
 * pruned count and reports a bad edit through a MenuEditLog, which passes on only the first.
 * changed() is emitted only when the list really changed.
 */
#include "platform/GuardedMenu.h"

#include <QAction>
#include <QDebug>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

MenuEditLog::MenuEditLog()
    : MenuEditLog([](const QString &line) { qWarning().noquote() << line; })
{}

MenuEditLog::MenuEditLog(Sink sink)
    : m_sink(std::move(sink))
{}

MenuEditLog &MenuEditLog::shared()
{
    static MenuEditLog log;
    return log;
}

void MenuEditLog::note(const QString &detail)
{
    // Only the first bad edit in the log's lifetime reaches the sink; a log built with an empty
    // sink still marks itself noted.
    if (m_noted)
        return;
    m_noted = true;
    if (m_sink)
        m_sink(u"Sorvane: ignored a bad menu edit (%1)"_s.arg(detail));
}

GuardedMenu::GuardedMenu(QObject *parent)
    : GuardedMenu(MenuEditLog::shared(), parent)
{}

GuardedMenu::GuardedMenu(MenuEditLog &log, QObject *parent)
    : QObject(parent)
    , m_log(log)
{}

void GuardedMenu::prune() const
{
    // m_items is mutable so that const readers such as count() and items() can drop dead pointers
    // too.
    m_items.removeIf([](const QPointer<QAction> &item) { return item.isNull(); });
}

QList<QAction *> GuardedMenu::items() const
{
    prune();
    QList<QAction *> result;
    result.reserve(m_items.size());
    for (const QPointer<QAction> &item : m_items)
        result.append(item.data());
    return result;
}

qsizetype GuardedMenu::count() const
{
    prune();
    return m_items.size();
}

void GuardedMenu::append(QAction *item)
{
    // Passing count() as the index takes insertAt's append path.
    insertAt(item, count());
}

void GuardedMenu::removeAt(qsizetype index)
{
    if (index < 0 || index >= count()) {
        m_log.note(u"removeItemAtIndex past end"_s);
        return;
    }
    // count() has just pruned, so the index refers to the same live items the caller counted.
    m_items.removeAt(index);
    Q_EMIT changed();
}

QAction *GuardedMenu::itemAt(qsizetype index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_items.at(index).data();
}

void GuardedMenu::insertAt(QAction *item, qsizetype index)
{
    const qsizetype size = count();
    // Comparing raw pointers from the pruned list rejects a second copy of the same action.
    if (!item || items().contains(item)) {
        m_log.note(u"insertItem"_s);
        return;
    }
    // For example, with 3 items an index of 7 or -1 inserts at 3, the end.
    m_items.insert(index >= 0 && index < size ? index : size, item);
    Q_EMIT changed();
}

void GuardedMenu::removeIndexes(const QList<qsizetype> &indexes)
{
    if (indexes.isEmpty())
        return;
    const qsizetype size = count();
    QList<qsizetype> valid;
    for (const qsizetype index : indexes) {
        // Repeated positions are kept once, so {1, 1} removes a single item rather than also
        // removing the one that moves into place.
        if (index >= 0 && index < size && !valid.contains(index))
            valid.append(index);
    }
    if (valid.isEmpty()) {
        m_log.note(u"removeItems past end"_s);
        return;
    }
    // From the back, so each removal leaves the positions before it in place.
    std::sort(valid.begin(), valid.end(), std::greater<>());
    for (const qsizetype index : valid)
        m_items.removeAt(index);
    Q_EMIT changed();
}
