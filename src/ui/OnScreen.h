#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

// Whether an item can be seen: it and all its ancestors are visible and its
// window is shown and not minimised. Everything that moves on the face runs
// only while this holds, so a closed or minimised clock costs nothing.
//
// In QML it is an attached property: `running: OnScreen.shown`.
class OnScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("OnScreen is only an attached property")
    QML_ATTACHED(OnScreen)

    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    // Watches `item` when it is one; otherwise never shown. Owned by `owner`,
    // or by the item itself.
    explicit OnScreen(QObject *item, QObject *owner = nullptr);

    static OnScreen *qmlAttachedProperties(QObject *object) { return new OnScreen(object); }
    static bool isShown(const QQuickItem *item);

    bool shown() const { return m_shown; }
    QQuickItem *item() const { return m_item; }
    // Watches another item from now on (none: never shown).
    void watch(QQuickItem *item);

Q_SIGNALS:
    void shownChanged();

private:
    void follow(QQuickWindow *window);
    void recheck();

    QPointer<QQuickItem> m_item;
    QMetaObject::Connection m_itemVisibility;
    QMetaObject::Connection m_itemWindow;
    QMetaObject::Connection m_windowVisibility;
    bool m_shown = false;
};
