/*
 * Loads QML windows and single items for tests, renders them into images, finds named items and
 * saves pictures. A window is waited on until it is exposed before use, and each grab first
 * handles pending events. Stage owns one engine and one window. Its items go under a holder item
 * scaled from its top-left corner, and the window with its items is destroyed before the engine.
 */
#include "support/OffscreenRender.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>
#include <iostream>

namespace OffscreenRender {

QQuickWindow *loadWindow(QQmlApplicationEngine &engine, const QString &file,
                         const QVariantMap &initialProperties)
{
    // Set before load so they apply to the objects this load creates.
    engine.setInitialProperties(initialProperties);
    engine.load(QUrl(QStringLiteral("qrc:/Sorvane/") + file));
    if (engine.rootObjects().isEmpty())
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    // Only a root that is a window is waited on; a root that is not a window gives null through
    // the cast.
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

QImage grab(QQuickWindow *window)
{
    // Pending events run first so that changes queued just before the grab are drawn.
    QCoreApplication::processEvents();
    return window->grabWindow();
}

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    // Depth first, in child order: when names repeat, the first match found wins.
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QString screenshotDir()
{
    // A run that draws the pictures again under another renderer keeps them apart.
    const QString elsewhere = qEnvironmentVariable("SORVANE_SCREENSHOT_DIR");
    return elsewhere.isEmpty() ? QStringLiteral(SORVANE_SCREENSHOT_DIR) : elsewhere;
}

QString save(const QImage &image, const QString &name)
{
    const QString path = screenshotDir() + u'/' + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    image.save(path);
    return path;
}

Stage::Stage(QSizeF size, QColor background, qreal scale)
    : m_window(std::make_unique<QQuickWindow>())
{
    // The module's QML files live in the resources at qrc:/Sorvane.
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    m_window->setColor(background);
    // Rounded up so the scaled holder is not cut off: 10.3 × 1.5 = 15.45 gives 16 pixels.
    m_window->resize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    m_holder = new QQuickItem(m_window->contentItem());
    m_holder->setSize(size);
    m_holder->setTransformOrigin(QQuickItem::TopLeft);
    m_holder->setScale(scale);
}

Stage::~Stage()
{
    // Items go before the engine that made some of them.
    m_window.reset();
}

void Stage::place(QQuickItem *item)
{
    item->setParentItem(m_holder);
    // The visual parent alone does not own the item; the QObject parent makes the holder delete it
    // along with the window.
    item->setParent(m_holder);
}

QQuickItem *Stage::load(const QByteArray &qml)
{
    QQmlComponent component(&m_engine);
    component.setData("import QtQuick\nimport Sorvane\n" + qml,
                      QUrl(QStringLiteral("qrc:/stage.qml")));
    QObject *object = component.create();
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        std::cerr << component.errorString().toStdString() << std::endl;
        // A component whose root is not an item is deleted here, as nothing else holds it.
        delete object;
        return nullptr;
    }
    place(item);
    return item;
}

bool Stage::show()
{
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window.get());
}

void Stage::hide()
{
    m_window->hide();
}

QImage Stage::grab()
{
    // Exposure is what a grab needs, so a hidden stage is shown first.
    if (!m_window->isExposed())
        show();
    return OffscreenRender::grab(m_window.get());
}

} // namespace OffscreenRender
