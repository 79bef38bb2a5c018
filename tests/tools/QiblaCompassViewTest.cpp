/*
 * Checks the Qibla compass sheet in a real window. Each test loads the QML sheet with the rig's
 * heading source inserted as its "heading" property, waits for the window to be exposed, and reads
 * named items back by objectName for their text, visibility and scene rectangles. The rig's clock
 * and device move the sheet through its states: no place, a bearing with no heading, and a turning
 * device that ends facing the Kaaba. Closing is checked by recording the root's done and dismiss
 * signals. The heading source's user count follows the sheet's visibility and lifetime.
 */
#include "model/Theme.h"
#include "support/OffscreenRender.h"
#include "tools/CompassRig.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The compass sheet on screen over a rig, as the face presents it.
struct ShownSheet : CompassRig {
    // Initial properties reach the root only when it is created, so they are set before setSource.
    // The device is inserted last, which overwrites any "heading" a caller put in the map.
    // Exposure is kept in a flag so each test can assert it before touching the scene.
    explicit ShownSheet(QVariantMap properties, QSize size = {560, 720})
    {
        properties.insert(QStringLiteral("heading"), QVariant::fromValue<QObject *>(device.get()));
        view = std::make_unique<QQuickView>();
        view->setColor(Qt::black);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setInitialProperties(properties);
        view->setSource(QUrl(QStringLiteral("qrc:/Sorvane/QiblaCompassView.qml")));
        view->resize(size);
        view->show();
        exposed = QTest::qWaitForWindowExposed(view.get());
    }

    QQuickItem *root() const { return view->rootObject(); }
    // Returns the first descendant with that objectName, or nullptr for an unknown name. text,
    // shows and frame dereference the result, so every name passed in must exist in the QML.
    QQuickItem *item(const char *name) const
    {
        return root()->findChild<QQuickItem *>(QLatin1String(name));
    }
    QString text(const char *name) const { return item(name)->property("text").toString(); }
    bool shows(const char *name) const { return item(name)->isVisible(); }
    // Scene coordinates are the window's, so these frames can be compared with the window
    // rectangle in expectStacked.
    QRectF frame(const char *name) const
    {
        QQuickItem *it = item(name);
        return it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
    }

    QImage render(const QString &name) const
    {
        const QImage image = OffscreenRender::grab(view.get());
        OffscreenRender::save(image, name);
        return image;
    }

    std::unique_ptr<QQuickView> view;
    bool exposed = false;
};

// The sheet's closing signals, in the order they arrive.
class FinishRecorder : public QObject
{
    Q_OBJECT

public:
    // String-based connections resolve the signals at run time on the QML root, whose signals have
    // no C++ declaration.
    explicit FinishRecorder(QObject *sheet)
    {
        connect(sheet, SIGNAL(done()), this, SLOT(done()));
        connect(sheet, SIGNAL(dismiss()), this, SLOT(dismiss()));
    }

    QStringList order;

public Q_SLOTS:
    void done() { order << QStringLiteral("done"); }
    void dismiss() { order << QStringLiteral("dismiss"); }
};

QVariantMap newYork()
{
    return {{QStringLiteral("latitude"), 40.7128}, {QStringLiteral("longitude"), -74.0060}};
}

// Everything laid out in the stack sits inside the window, one under the other.
void expectStacked(const ShownSheet &sheet, const QStringList &names)
{
    // bottom starts below zero so the first item may sit at the very top. A later item may touch
    // the one above it, with its top equal to the previous bottom, but may not rise into it.
    const QRectF window(QPointF(0, 0), QSizeF(sheet.view->size()));
    qreal bottom = -1;
    for (const QString &name : names) {
        const QRectF frame = sheet.frame(name.toLatin1().constData());
        EXPECT_TRUE(window.contains(frame)) << name.toStdString();
        EXPECT_GE(frame.top(), bottom) << name.toStdString() << " overlaps the line above";
        bottom = frame.bottom();
    }
}

} // namespace

TEST(QiblaCompassView, FullSheetForNewYorkWithoutAHeading)
{
    ShownSheet sheet(newYork());
    ASSERT_TRUE(sheet.exposed);
    // With no heading yet, the number and compass point stand alone and the dial's roseHeading
    // stays an empty QVariant.
    EXPECT_EQ(sheet.text("qiblaDegrees"), u"58°");
    EXPECT_EQ(sheet.text("qiblaCaption"), u"Qibla 58° ENE from north");
    EXPECT_EQ(sheet.text("qiblaDetail"), u"Qibla is 58° from north (ENE). North is up.");
    EXPECT_TRUE(sheet.shows("qiblaHeader"));
    EXPECT_TRUE(sheet.shows("qiblaDoneButton"));
    EXPECT_EQ(sheet.item("qiblaDial")->width(), 300);
    EXPECT_EQ(sheet.item("qiblaDial")->property("roseHeading"), QVariant());
    EXPECT_EQ(sheet.device->users(), 1);
    expectStacked(sheet, {"qiblaHeader", "qiblaDial", "qiblaDegrees", "qiblaCaption", "qiblaDetail",
                          "qiblaDoneButton"});
    // The default window is 560 points wide, so a centred dial has its centre at x = 280.
    EXPECT_NEAR(sheet.frame("qiblaDial").center().x(), 280, 0.5) << "centred";
    sheet.render("qibla-sheet-new-york.png");
}

TEST(QiblaCompassView, FollowsTheDeviceUntilItFacesTheKaaba)
{
    ShownSheet sheet(newYork());
    ASSERT_TRUE(sheet.exposed);
    // Facing 30 degrees leaves 58 - 30 = 28 degrees to turn right.
    sheet.face(30);
    EXPECT_EQ(sheet.text("qiblaCaption"),
              u"The arrow points to the Kaaba. Turn right 28° until it is straight up.");
    EXPECT_EQ(sheet.item("qiblaDial")->property("roseHeading"), 30.0);
    expectStacked(sheet,
                  {"qiblaDial", "qiblaDegrees", "qiblaCaption", "qiblaDetail", "qiblaDoneButton"});
    sheet.render("qibla-sheet-heading-30.png");

    // After this reading the number gives way to the green word Qibla, the dial is aimed, and the
    // detail reports 52 degrees magnetic.
    sheet.read(5, -1, 52);
    EXPECT_EQ(sheet.text("qiblaDegrees"), u"Qibla");
    EXPECT_EQ(sheet.item("qiblaDegrees")->property("color").value<QColor>().rgb(),
              Theme::green().rgb());
    EXPECT_TRUE(sheet.item("qiblaDial")->property("aimed").toBool());
    EXPECT_EQ(sheet.text("qiblaDetail"),
              u"Qibla is 58° from north (ENE). You are facing 52° magnetic.");
    sheet.render("qibla-sheet-aimed.png");
}

TEST(QiblaCompassView, WithoutAPlaceItSaysSoAndLeavesTheDetailOut)
{
    ShownSheet sheet({});
    ASSERT_TRUE(sheet.exposed);
    EXPECT_EQ(sheet.text("qiblaDegrees"), u"\u2014");
    EXPECT_EQ(sheet.text("qiblaCaption"), u"Finding your location\u2026");
    EXPECT_FALSE(sheet.shows("qiblaDetail"));
    EXPECT_EQ(sheet.item("qiblaDial")->property("bearing"), QVariant());
    sheet.render("qibla-sheet-finding.png");

    // Once the settle time passes with no place, the waiting caption turns into the requirement.
    sheet.clock.advance(DeviceHeading::settleTime);
    EXPECT_EQ(sheet.text("qiblaCaption"), u"Location is required.");
}

TEST(QiblaCompassView, CompactFormIsTheBareStack)
{
    QVariantMap properties = newYork();
    properties.insert(QStringLiteral("compact"), true);
    ShownSheet sheet(properties, {300, 400});
    ASSERT_TRUE(sheet.exposed);
    EXPECT_FALSE(sheet.shows("qiblaHeader"));
    EXPECT_FALSE(sheet.shows("qiblaDoneButton"));
    EXPECT_EQ(sheet.item("qiblaDial")->width(), 200);
    // The compact sheet drops the header and Done button and uses a 200-point dial, which starts 4
    // points below the window's top.
    EXPECT_EQ(sheet.frame("qiblaDial").top(), 4) << "inset 4";
    expectStacked(sheet, {"qiblaDial", "qiblaDegrees", "qiblaCaption", "qiblaDetail"});
    sheet.render("qibla-sheet-compact.png");
}

TEST(QiblaCompassView, EachDoneControlAndEscapeRunTheCallersStepThenDismiss)
{
    ShownSheet sheet(newYork());
    ASSERT_TRUE(sheet.exposed);
    const QStringList once{QStringLiteral("done"), QStringLiteral("dismiss")};

    // Each way of closing gets a recorder made just before its action, so clicks from earlier
    // steps are not counted. Earlier recorders stay connected. Each path must emit done, then
    // dismiss, exactly once.
    FinishRecorder button(sheet.root());
    QTest::mouseClick(sheet.view.get(), Qt::LeftButton, {},
                      sheet.frame("qiblaDoneButton").center().toPoint());
    EXPECT_EQ(button.order, once);

    FinishRecorder toolbar(sheet.root());
    QTest::mouseClick(sheet.view.get(), Qt::LeftButton, {},
                      sheet.frame("qiblaToolbarDone").center().toPoint());
    EXPECT_EQ(toolbar.order, once);

    // Key events reach only the active window, so the view is activated and this waits for it
    // before sending Escape.
    sheet.view->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.view.get()));
    FinishRecorder escape(sheet.root());
    QTest::keyClick(sheet.view.get(), Qt::Key_Escape);
    EXPECT_EQ(escape.order, once);
}

TEST(QiblaCompassView, ClosingTheSheetCountsItOutOfTheHeadingSource)
{
    ShownSheet sheet(newYork());
    ASSERT_TRUE(sheet.exposed);
    ASSERT_EQ(sheet.device->users(), 1);
    ASSERT_TRUE(sheet.positions->updating());
    // Hiding the root releases the heading source and stops position updates. Showing it again
    // counts it back in, and destroying the view releases it.
    sheet.root()->setVisible(false);
    EXPECT_EQ(sheet.device->users(), 0);
    EXPECT_FALSE(sheet.positions->updating());
    sheet.root()->setVisible(true);
    EXPECT_EQ(sheet.device->users(), 1);
    sheet.view.reset();
    EXPECT_EQ(sheet.device->users(), 0);
}

#include "QiblaCompassViewTest.moc"
