#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The sky map's web engine comes into the process the first time the sky map
// sheet opens, never with the clock, which most of the time never shows it.
// The sheet loads its view through here, which readies the process first:
// the OpenGL context through which the engine hands its pages to the windows
// (the engine asks for it under either scene graph).
class SkyMapEngine : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SkyMapEngine(QObject *parent = nullptr);

    // Readies the process (once) and loads the web engine's module; the
    // sheet's view to load next.
    Q_INVOKABLE QUrl prepare();

    // The context the engine shares its pages through, made once: what a
    // view that imports the engine needs before it loads (prepare() makes it).
    static void shareContext();

    // Whether the web engine is in this process.
    static bool loaded();
};
