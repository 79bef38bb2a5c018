/*
 * Loads one QML view of the Sorvane module into a generated Window and drives it as a user would.
 * The constructor builds the Window's source and passes the properties as an initial property,
 * which the Loader forwards to setSource. It then waits for the window to be exposed, moves the
 * pointer aside and keeps the loaded item. If any step fails, m_item stays null, which isShown()
 * reports. find, isShowing and click search below that item, and grab and save capture the whole
 * window through OffscreenRender.
 */
#include "support/SheetHarness.h"

#include "support/OffscreenRender.h"

#include <QTest>

SheetHarness::SheetHarness(const QString &view, QSize size, const QVariantMap &properties,
                           int margins)
    : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    // arg() fills the lowest-numbered marker first, so the four calls below give %1 width, %2
    // height, %3 view name and %4 margins.
    const QString qml
        = QStringLiteral("import QtQuick\nimport Sorvane\n"
                         "Window {\n"
                         "  id: harness\n"
                         "  property var sheetProperties: ({})\n"
                         // The offscreen screen's pointer rests at (10, 10), which
                         // would hover whatever control lay there: the window keeps
                         // clear of it.
                         "  x: 64; y: 64\n"
                         "  width: %1; height: %2; visible: true; color: Theme.bg\n"
                         "  Loader {\n"
                         "    objectName: \"sheetLoader\"\n"
                         "    anchors.fill: parent\n"
                         "    anchors.margins: %4\n"
                         "    focus: true\n"
                         "    Component.onCompleted: setSource(\"qrc:/Sorvane/%3.qml\",\n"
                         "                                     harness.sheetProperties)\n"
                         "  }\n"
                         "}\n")
              .arg(size.width())
              .arg(size.height())
              .arg(view)
              .arg(margins);
    // Set before loading, so the window already holds them when the Loader's onCompleted reads
    // them.
    m_engine->setInitialProperties({{QStringLiteral("sheetProperties"), properties}});
    // Loaded as if it sat beside the module's own files.
    m_engine->loadData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/Sorvane/SheetHarness.qml")));
    if (m_engine->rootObjects().isEmpty())
        return;
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    // A root that is not a QQuickWindow, or one never exposed, ends construction with m_item null.
    if (!m_window || !QTest::qWaitForWindowExposed(m_window))
        return;
    // The pointer rests in the bottom-left corner, away from every button, so
    // pictures show no hovered control.
    QTest::mouseMove(m_window, QPoint(0, size.height() - 1));
    auto *loader = m_window->findChild<QObject *>(QStringLiteral("sheetLoader"));
    // The Loader's item, which is null when the view failed to load.
    m_item = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
}

SheetHarness::~SheetHarness() = default;

bool SheetHarness::isShowing(const QString &objectName) const
{
    const auto *item = find<QQuickItem>(objectName);
    if (!item)
        return false;
    for (; item; item = item->parentItem()) {
        // An ancestor with opacity 0 hides the item even though it is visible.
        if (!item->isVisible() || item->opacity() == 0)
            return false;
    }
    return true;
}

bool SheetHarness::click(const QString &objectName) const
{
    auto *target = find<QQuickItem>(objectName);
    if (!target || !isShowing(objectName))
        return false;
    // Item coordinates mapped to the scene, which are window coordinates: a 100x40 item whose
    // top-left sits at scene (20, 30) is clicked at (70, 50).
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

QImage SheetHarness::grab() const
{
    return OffscreenRender::grab(m_window);
}

QImage SheetHarness::save(const QString &fileName) const
{
    const QImage picture = grab();
    // The picture is returned whether or not it was written.
    OffscreenRender::save(picture, fileName);
    return picture;
}
