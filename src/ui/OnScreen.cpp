/*
 * Tracks whether an item can be seen. watch() connects to the item's signals, follow() re-targets
 * the window connection whenever the item changes window, and recheck() recomputes the result and
 * emits only when it changes.
 */
#include "ui/OnScreen.h"

#include <QQuickItem>
#include <QQuickWindow>

OnScreen::OnScreen(QObject *item, QObject *owner)
    : QObject(owner ? owner : item)
{
    watch(qobject_cast<QQuickItem *>(item));
}

void OnScreen::watch(QQuickItem *item)
{
    // Dropping the old connections stops a previously watched item from triggering rechecks.
    disconnect(m_itemVisibility);
    disconnect(m_itemWindow);
    m_item = item;
    if (item) {
        m_itemVisibility = connect(item, &QQuickItem::visibleChanged, this, &OnScreen::recheck);
        m_itemWindow = connect(item, &QQuickItem::windowChanged, this, &OnScreen::follow);
    }
    // follow() ends in recheck(), so shown is correct as soon as watching starts.
    follow(item ? item->window() : nullptr);
}

bool OnScreen::isShown(const QQuickItem *item)
{
    if (!item || !item->isVisible())
        return false;
    const QQuickWindow *window = item->window();
    if (!window)
        return false;
    const QWindow::Visibility visibility = window->visibility();
    return visibility != QWindow::Hidden && visibility != QWindow::Minimized;
}

void OnScreen::follow(QQuickWindow *window)
{
    disconnect(m_windowVisibility);
    if (window)
        m_windowVisibility = connect(window, &QWindow::visibilityChanged, this, &OnScreen::recheck);
    recheck();
}

void OnScreen::recheck()
{
    const bool shown = isShown(m_item);
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
}
