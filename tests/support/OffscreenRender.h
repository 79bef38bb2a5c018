#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

class QQmlApplicationEngine;
class QQuickWindow;

namespace OffscreenRender {

// Loads a window from the Sorvane module (qrc:/Sorvane/<file>) into `engine`;
// nothing when it fails to load.
QQuickWindow *loadWindow(QQmlApplicationEngine &engine, const QString &file,
                         const QVariantMap &initialProperties = {});

// Renders the window as it stands now.
QImage grab(QQuickWindow *window);

// Saves a picture under the build's screenshots folder and returns its path.
QString save(const QImage &image, const QString &name);

} // namespace OffscreenRender
