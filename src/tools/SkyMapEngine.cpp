#include "tools/SkyMapEngine.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <cstring>
#include <link.h>

using namespace Qt::StringLiterals;

// QtGui's own setter of the context every other context shares with; the web
// engine reads it (the same declaration the engine makes of it).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

QtMessageHandler previousHandler = nullptr;

// Loaded after the application was made, the web engine advises setting up a
// shared OpenGL context before it. The context is set up here instead; the
// advice is dropped, every other message passes.
void dropContextAdvice(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(u"Qt WebEngine seems to be initialized"_s))
        return;
    previousHandler(type, context, message);
}

// The web engine's pages reach an OpenGL scene graph through textures shared
// with every window's context; windows made from now on (the sheet's) share
// with this one. The engine reads this context's format whatever draws the
// windows, so it is set even where it cannot be made (no OpenGL at all), as
// the application itself would have set it.
void shareOpenGl()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

int findWebEngine(dl_phdr_info *info, size_t, void *)
{
    return info->dlpi_name && std::strstr(info->dlpi_name, "libQt6WebEngineCore") ? 1 : 0;
}

} // namespace

SkyMapEngine::SkyMapEngine(QObject *parent)
    : QObject(parent)
{}

QUrl SkyMapEngine::prepare()
{
    static bool ready = false;
    QQmlEngine *engine = qmlEngine(this);
    if (!ready && engine) {
        ready = true;
        shareContext();
        previousHandler = qInstallMessageHandler(dropContextAdvice);
        QQmlComponent component(engine);
        component.setData("import QtQml\nimport QtWebEngine\nQtObject {}\n",
                          QUrl(u"qrc:/Sorvane/SkyMapEngine.qml"_s));
        delete component.create();
        qInstallMessageHandler(previousHandler);
    }
    return QUrl(u"qrc:/Sorvane/PlanetariumView.qml"_s);
}

void SkyMapEngine::shareContext()
{
    shareOpenGl();
}

bool SkyMapEngine::loaded()
{
    return dl_iterate_phdr(findWebEngine, nullptr) != 0;
}
