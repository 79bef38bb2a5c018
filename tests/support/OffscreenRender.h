#pragma once

#include <QColor>
#include <QImage>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include <memory>

class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;

namespace OffscreenRender {

// Loads a window from the Sorvane module (qrc:/Sorvane/<file>) into `engine`;
// nothing when it fails to load.
QQuickWindow *loadWindow(QQmlApplicationEngine &engine, const QString &file,
                         const QVariantMap &initialProperties = {});

// Renders the window as it stands now.
QImage grab(QQuickWindow *window);

// The item named `name` at or below `root`, searched through the visual
// tree, so items a Repeater or Loader made are found too; nothing when
// none is.
QQuickItem *findItem(QQuickItem *root, const QString &name);

// The folder the pictures go to: the build's screenshots folder, or
// SORVANE_SCREENSHOT_DIR when set.
QString screenshotDir();
// Saves a picture under the screenshots folder and returns its path.
QString save(const QImage &image, const QString &name);

// A window that shows single items, for rendering one view alone at a given
// size. Items are laid out in a holder of `size` scaled by `scale` (the whole
// desktop face is scaled like that), on `background`; the window is
// size × scale pixels.
class Stage
{
public:
    explicit Stage(QSizeF size, QColor background, qreal scale = 1);
    ~Stage();
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;

    QQuickWindow *window() const { return m_window.get(); }
    QQuickItem *holder() const { return m_holder; }
    QQmlEngine &engine() { return m_engine; }

    // Puts a C++ item on the stage, at the holder's top-left corner; the
    // stage owns it from then on.
    template<typename Item>
    Item *put(Item *item)
    {
        place(item);
        return item;
    }
    // Builds an item from QML (QtQuick and Sorvane are imported) and puts it
    // on the stage; nothing, with the errors printed, when it does not build.
    QQuickItem *load(const QByteArray &qml);

    // Shows the window and waits until it can be drawn; false when it never can.
    bool show();
    void hide();
    // Renders what the window shows now (showing it first when needed).
    QImage grab();

private:
    void place(QQuickItem *item);

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_holder = nullptr;
};

} // namespace OffscreenRender
