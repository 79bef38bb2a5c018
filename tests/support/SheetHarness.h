#pragma once

#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <memory>

// One view of the Sorvane module in a window of its own, built with the
// given properties (set before it completes, as its owner would set them).
class SheetHarness
{
public:
    // `margins` keep the view off the window's edges.
    SheetHarness(const QString &view, QSize size, const QVariantMap &properties = {},
                 int margins = 0);
    ~SheetHarness();

    // False when the view failed to load or its window never showed.
    bool isShown() const { return m_item != nullptr; }
    QQuickWindow *window() const { return m_window; }
    QQuickItem *item() const { return m_item; }

    template<typename T>
    T *find(const QString &objectName) const
    {
        return m_item ? m_item->findChild<T *>(objectName) : nullptr;
    }
    // Whether the item and all its ancestors are visible.
    bool isShowing(const QString &objectName) const;

    // A left click in the middle of the named item; false when it is not shown.
    bool click(const QString &objectName) const;
    QImage grab() const;
    // Grabs, keeps the picture under the screenshots folder and returns it.
    QImage save(const QString &fileName) const;

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_item = nullptr;
};
