#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;

// Where bad menu edits are told: once per process, then never again, so a
// caller that keeps getting an index wrong cannot flood the log.
class MenuEditLog
{
public:
    using Sink = std::function<void(const QString &line)>;

    // Writes to the application's warning log.
    MenuEditLog();
    explicit MenuEditLog(Sink sink);

    // The process's one log, shared by every menu.
    static MenuEditLog &shared();

    // Tells "Sorvane: ignored a bad menu edit (<detail>)" the first time;
    // later calls do nothing.
    void note(const QString &detail);
    bool noted() const { return m_noted; }

private:
    Sink m_sink;
    bool m_noted = false;
};

// The items of one of the application's menus (the tray's, the window's),
// edited by position. Every position is checked against the items there are:
// an edit that points past them is ignored, or done the nearest sound way,
// instead of taking the process down. The menu does not own its actions;
// whoever shows it rebuilds its view at changed().
class GuardedMenu : public QObject
{
    Q_OBJECT

public:
    explicit GuardedMenu(QObject *parent = nullptr);
    GuardedMenu(MenuEditLog &log, QObject *parent = nullptr);

    // The items in order; actions deleted elsewhere have left it.
    QList<QAction *> items() const;
    qsizetype count() const;

    void append(QAction *item);
    // Removes nothing, and notes "removeItemAtIndex past end", for a
    // position outside the items.
    void removeAt(qsizetype index);
    // Nothing, silently, for a position outside the items.
    QAction *itemAt(qsizetype index) const;
    // A position outside the items appends. An item that is missing or
    // already in the menu is not inserted and is noted ("insertItem").
    void insertAt(QAction *item, qsizetype index);
    // Removes the items at the positions that exist and drops the others
    // silently; when none exists (and some were given) nothing is removed and
    // "removeItems past end" is noted.
    void removeIndexes(const QList<qsizetype> &indexes);

Q_SIGNALS:
    void changed();

private:
    void prune() const;

    MenuEditLog &m_log;
    mutable QList<QPointer<QAction>> m_items;
};
