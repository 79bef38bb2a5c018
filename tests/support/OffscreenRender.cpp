#include "support/OffscreenRender.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

namespace OffscreenRender {

QQuickWindow *loadWindow(QQmlApplicationEngine &engine, const QString &file,
                         const QVariantMap &initialProperties)
{
    engine.setInitialProperties(initialProperties);
    engine.load(QUrl(QStringLiteral("qrc:/Sorvane/") + file));
    if (engine.rootObjects().isEmpty())
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

QImage grab(QQuickWindow *window)
{
    QCoreApplication::processEvents();
    return window->grabWindow();
}

QString save(const QImage &image, const QString &name)
{
    QDir().mkpath(QStringLiteral(SORVANE_SCREENSHOT_DIR));
    const QString path = QStringLiteral(SORVANE_SCREENSHOT_DIR "/") + name;
    image.save(path);
    return path;
}

} // namespace OffscreenRender
