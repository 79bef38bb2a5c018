// The floor the clock is measured against: a minimal Qt Quick window of the
// clock's size with one line sweeping round, 22 steps a second, drawn by Qt
// Quick's software renderer unless the environment chooses another. Prints
// "first frame painted after N ms" as the clock does.
//
//   bench_minimal_window

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND") && !qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
    QGuiApplication app(argc, argv);

    QQuickWindow window;
    window.setTitle(QStringLiteral("Minimal"));
    window.setColor(QColor(0x0b, 0x11, 0x20));
    window.resize(1280, 860);

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
Item {
    anchors.fill: parent
    Rectangle {
        id: hand
        x: parent.width / 2 - 1
        y: parent.height / 2 - height
        width: 2
        height: 150
        color: "white"
        antialiasing: true
        transformOrigin: Item.Bottom
    }
    Timer {
        interval: 45
        repeat: true
        running: true
        onTriggered: hand.rotation = (Date.now() % 60000) * 0.006
    }
}
)",
                      QUrl(QStringLiteral("qrc:/minimal.qml")));
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    item->setParentItem(window.contentItem());

    bool painted = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (painted)
            return;
        painted = true;
        std::printf("first frame painted after %lld ms\n", sinceStart.elapsed());
        std::fflush(stdout);
    }, Qt::QueuedConnection);
    window.show();
    return app.exec();
}
