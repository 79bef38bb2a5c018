/*
 * Renders the real ClockFaceView in offscreen windows and checks it by item geometry and by
 * pixels. It covers layout order, column widths, mirroring for right-to-left bundles, the narrow
 * scrolling column, forecast cards, sheets opening as windows or overlays, picture fetches, and
 * the drawing of rounded boxes and pills. FaceStage builds one face: it ticks its own engine,
 * loads the view, hands it the engine, settings and bundle, shows it and settles it, and the tests
 * then find items by objectName. sceneRect measures in the face's points and covered in the
 * window's pixels, so layout checks use the first and picture checks the second.
 */
#include "PanelTestSupport.h"
#include "engine/ClockViewModel.h"
#include "face/ClockFaceModel.h"
#include "face/FaceLayout.h"
#include "face/Forecast.h"
#include "model/Theme.h"
#include "network/GoogleMapsClient.h"
#include "support/Eventually.h"
#include "support/FaceWindows.h"
#include "support/FakeHttpServer.h"
#include "support/Pixels.h"
#include "support/ScopedEnvironment.h"
#include "tools/MapsPictureStore.h"
#include "tools/SkyMapEngine.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace PanelTest;

namespace {

// The whole face in a window of its own size, as the root view shows it.
class FaceStage
{
public:
    // The view's properties are all set before show(). The sun pictures are then awaited and the
    // layout settled, so each test starts on a finished face. If loading fails, m_item stays null,
    // ok() reports it, and nothing else is set up.
    FaceStage(QSizeF size, const ClockBundle &bundle, AppSettings *settings, qreal scale = 1)
        : m_stage(size, Theme::bg(), scale)
    {
        m_engine.tick();
        m_item = m_stage.load("ClockFaceView {}");
        if (!m_item)
            return;
        m_item->setSize(size);
        m_item->setProperty("engine", QVariant::fromValue(&m_engine));
        m_item->setProperty("settings", QVariant::fromValue(settings));
        m_item->setProperty("bundle", handed(bundle));
        m_stage.show();
        waitForSunPictures(m_item);
        settle();
    }

    bool ok() const { return m_item != nullptr; }
    QQuickItem *item() const { return m_item; }
    ClockFaceModel *model() const
    {
        // The view exposes its ClockFaceModel as the property model; this returns null when the
        // view failed to load.
        return m_item ? m_item->property("model").value<ClockFaceModel *>() : nullptr;
    }
    ClockViewModel &engine() { return m_engine; }
    // find gives the first item under the face with that objectName, or null when none has it.
    QQuickItem *find(const char *name) const { return PanelTest::findAll(m_item, name).value(0); }
    QList<QQuickItem *> findAll(const char *name) const { return PanelTest::findAll(m_item, name); }

    // Layouts and the two probes settle over a few polish passes.
    void settle()
    {
        // grabWindow renders a frame, so each pass lays out and draws what processEvents has just
        // delivered.
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::processEvents();
            m_item->window()->grabWindow();
        }
    }
    QImage shoot(const QString &name)
    {
        settle();
        // The picture is taken after settling and saved under name by OffscreenRender.
        const QImage picture = m_stage.grab();
        OffscreenRender::save(picture, name);
        return picture;
    }
    void click(QQuickItem *target)
    {
        ASSERT_NE(target, nullptr);
        // The click lands at the item's centre, mapped to scene coordinates and sent through the
        // face's window, so it reaches whatever the window finds at that point.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_item->window(), Qt::LeftButton, {}, centre.toPoint());
    }

private:
    ClockViewModel m_engine;
    OffscreenRender::Stage m_stage;
    QQuickItem *m_item = nullptr;
};

// Where an item lies on the face, in the face's points.
QRectF sceneRect(const QQuickItem *item)
{
    // Climbs to the ancestor whose parent has no parent, the child of the window's root item, and
    // maps the item's box into that ancestor's coordinates.
    const QQuickItem *face = item;
    while (face->parentItem() && face->parentItem()->parentItem())
        face = face->parentItem();
    return item->mapRectToItem(face, QRectF(0, 0, item->width(), item->height()));
}

// Where an item covers the window, in pixels.
QRectF covered(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The middle row's three columns end inside it; the Qibla cards end with it
// and stand flush with the panels above and below, at their own size, their
// captions as large as the texts beside them.
void expectTheMiddleRowHoldsItsColumns(const FaceStage &face, bool rightToLeft)
{
    const QRectF row = sceneRect(face.find("middleRow"));
    const QQuickItem *qibla = face.find("qibla");
    ASSERT_NE(qibla, nullptr);
    const QRectF cards = sceneRect(qibla);
    const QRectF centre = sceneRect(face.find("centre"));
    const QRectF weather = sceneRect(face.find("weatherColumn"));
    for (const auto &[name, column] :
         {std::pair{"the Qibla cards", cards}, std::pair{"the centre column", centre},
          std::pair{"the weather column", weather}}) {
        // Within the point the layouts round to.
        EXPECT_GE(column.top(), row.top() - 1) << name;
        EXPECT_LE(column.bottom(), row.bottom() + 1) << name;
    }
    // The cards' bottom must meet the row's bottom within a point. The centre and weather columns
    // only need to stay inside the row.
    EXPECT_NEAR(cards.bottom(), row.bottom(), 1) << "the cards end with the row";
    EXPECT_EQ(qibla->scale(), 1) << "laid out to fit, not shrunk";
    const QRectF alerts = sceneRect(face.find("alerts"));
    const QRectF footer = sceneRect(face.find("footer"));
    // The flush edge is the leading one: left for left to right, right for right to left.
    if (rightToLeft) {
        EXPECT_NEAR(cards.right(), alerts.right(), 0.5) << "flush with the alerts";
        EXPECT_NEAR(cards.right(), footer.right(), 0.5);
    } else {
        EXPECT_NEAR(cards.left(), alerts.left(), 0.5) << "flush with the alerts";
        EXPECT_NEAR(cards.left(), footer.left(), 0.5);
    }
    // The cards take the side column's design width times the model's scale.
    EXPECT_NEAR(cards.width(), FaceLayout::sideColumnWidth * face.model()->scale(), 0.5);
    const QQuickItem *caption = face.find("streetCaption");
    ASSERT_NE(caption, nullptr);
    const QRectF drawn = sceneRect(caption);
    // The font's pixel size times the ratio of the caption's drawn height to its own height gives
    // its size on the face, including any scaling above it. That size must be at least 10 points
    // times the face's scale.
    const qreal pixels = caption->property("font").value<QFont>().pixelSize() * drawn.height()
                         / caption->height();
    EXPECT_GE(pixels, 10 * face.model()->scale()) << "the caption keeps its size";
}

QList<QWindow *> windowsNamed(const QString &name)
{
    // Only visible windows count, so a sheet that has been closed or hidden drops out of the list.
    QList<QWindow *> found;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == name && window->isVisible())
            found.append(window);
    }
    return found;
}

} // namespace

TEST(ClockFaceView, TheWideCanvasForNewYork)
{
    Rig r;
    // A 1280×860 window gets the wide layout, with the canvas and no phone scroll.
    FaceStage face(QSizeF(1280, 860), newYork(), r.settings.get());
    ASSERT_TRUE(face.ok());
    face.shoot(u"face-wide.png"_s);
    ClockFaceModel *model = face.model();
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->phone());
    ASSERT_NE(face.find("canvas"), nullptr);
    EXPECT_EQ(face.find("phoneScroll"), nullptr) << "only one layout exists";

    // The canvas measured itself; it fits the window's height, from the top.
    const double contentH = 1280 / face.engine().faceAspect();
    EXPECT_GT(contentH, 600);
    EXPECT_NEAR(contentH, face.find("canvas")->height(), 0.5);
    const QRectF canvas = sceneRect(face.find("canvas"));
    EXPECT_NEAR(canvas.top(), 0, 0.5);
    EXPECT_LE(canvas.bottom(), 860.5);
    EXPECT_NEAR(canvas.center().x(), 640, 0.5) << "centred";
    EXPECT_GE(model->mainRowH(), 480);
    EXPECT_LE(model->mainRowH(), 640);

    // Top to bottom without overlapping: header, alerts, the middle row with
    // Qibla | centre | weather from left to right, the dates, the footer.
    const char *order[] = {"header", "alerts", "middleRow", "eventsBar", "footer"};
    // For each pair of neighbours in order, the upper one's bottom may lie at most half a point
    // below the lower one's top.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        const QQuickItem *upper = face.find(order[i]);
        const QQuickItem *lower = face.find(order[i + 1]);
        ASSERT_TRUE(upper && lower) << order[i];
        EXPECT_LE(sceneRect(upper).bottom(), sceneRect(lower).top() + 0.5) << order[i];
    }
    const QRectF qibla = sceneRect(face.find("qiblaSlot"));
    const QRectF centre = sceneRect(face.find("centre"));
    const QRectF weather = sceneRect(face.find("weatherColumn"));
    EXPECT_LE(qibla.right(), centre.left());
    EXPECT_LE(centre.right(), weather.left());
    // Both side columns are 325.52 design points wide, times the model's scale.
    EXPECT_NEAR(qibla.width(), 325.52 * model->scale(), 0.5);
    EXPECT_NEAR(weather.width(), 325.52 * model->scale(), 0.5);
    const QRectF forecast = sceneRect(face.find("forecast"));
    EXPECT_LE(forecast.bottom(), weather.bottom() + 0.5) << "the forecast fits its column";
    expectTheMiddleRowHoldsItsColumns(face, false);

    // The README's window, a little smaller than the canvas.
    FaceStage smaller(QSizeF(1100, 740), newYork(), r.settings.get());
    ASSERT_TRUE(smaller.ok());
    // The same middle-row checks at 1100×740, a window smaller than the canvas on both sides.
    expectTheMiddleRowHoldsItsColumns(smaller, false);
}

TEST(ClockFaceView, TheArabicFaceMirrors)
{
    Rig r;
    // Makkah's bundle reads right to left. The Qibla column moves to the right of the centre and
    // the weather column to its left, and the middle-row checks compare right edges.
    FaceStage wide(QSizeF(1280, 860), makkah(), r.settings.get());
    ASSERT_TRUE(wide.ok());
    wide.shoot(u"face-wide-ar.png"_s);
    EXPECT_GT(sceneRect(wide.find("qiblaSlot")).left(), sceneRect(wide.find("centre")).right())
        << "the Qibla column stands at the right";
    EXPECT_LT(sceneRect(wide.find("weatherColumn")).right(), sceneRect(wide.find("centre")).left());
    expectTheMiddleRowHoldsItsColumns(wide, true);

    // At 402 wide and stage scale 2, the same bundle takes the phone layout.
    FaceStage narrow(QSizeF(402, 850), makkah(), r.settings.get(), 2);
    ASSERT_TRUE(narrow.ok());
    narrow.shoot(u"face-narrow-ar.png"_s);
    EXPECT_TRUE(narrow.model()->phone());
}

TEST(ClockFaceView, TheNarrowColumnForNewYork)
{
    Rig r;
    // 402 wide is under the 760 boundary, so the face is the scrolling column and has no canvas.
    FaceStage face(QSizeF(402, 850), newYork(), r.settings.get(), 2);
    ASSERT_TRUE(face.ok());
    face.shoot(u"face-narrow.png"_s);
    ASSERT_NE(face.find("phoneScroll"), nullptr);
    EXPECT_EQ(face.find("canvas"), nullptr);
    const double aspect = face.engine().faceAspect();

    // In the order the column reads, each below the one before, 12 points in.
    const char *order[] = {"header", "alerts", "centre", "qiblaSlot", "eventsBar",
                           "weather", "forecast", "footer"};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        const QQuickItem *upper = face.find(order[i]);
        const QQuickItem *lower = face.find(order[i + 1]);
        ASSERT_TRUE(upper && lower) << order[i];
        EXPECT_LE(sceneRect(upper).bottom(), sceneRect(lower).top() + 0.5) << order[i];
        EXPECT_NEAR(sceneRect(upper).left(), 12, 0.5) << order[i];
        EXPECT_NEAR(sceneRect(upper).width(), 378, 0.5) << order[i];
    }
    auto *scroll = face.find("phoneScroll");
    EXPECT_GT(scroll->property("contentHeight").toReal(), 850) << "the column scrolls";

    // The whole column at once, to look at every part of it.
    const qreal tall = scroll->property("contentHeight").toReal();
    FaceStage whole(QSizeF(402, tall), newYork(), r.settings.get(), 2);
    whole.shoot(u"face-narrow-whole.png"_s);
    EXPECT_EQ(face.engine().faceAspect(), aspect) << "the narrow column has no probe";
}

namespace {

// What a forecast card shows: its texts, symbols and badges, each a drawn
// item with no drawn items of its own, as far down as the card goes.
QList<QQuickItem *> cardContent(QQuickItem *card)
{
    QList<QQuickItem *> drawn;
    // Hidden and fully transparent items are skipped along with everything under them, and so are
    // texts that hold nothing.
    for (QQuickItem *child : card->childItems()) {
        if (!child->isVisible() || child->opacity() == 0)
            continue;
        const bool text = child->inherits("QQuickText");
        const bool painted = child->flags().testFlag(QQuickItem::ItemHasContents);
        if (text && child->property("text").toString().isEmpty())
            continue;
        // A text counts as one drawn item whatever lies under it, and a painted item counts only
        // when it has no children. Anything else is searched through, so a painted background
        // carrying children is not counted itself.
        if (text || (painted && child->childItems().isEmpty()))
            drawn.append(child);
        else
            drawn.append(cardContent(child));
    }
    return drawn;
}

} // namespace

// In the narrow column the forecast is a row of cards that scrolls sideways:
// it starts from the side the face reads from, the first day at the leading
// end and each next one after it, and everything a card shows stands within
// the card, in either script.
TEST(ClockFaceView, TheForecastRowStartsWhereTheFaceReadsAndKeepsEachCardsTexts)
{
    Rig r;
    // Makkah's seven days fill less than the row at 700 points, New York's
    // sixteen more than it at either width.
    const struct {
        const char *name;
        ClockBundle bundle;
        qreal width;
    } cases[] = {{"face-narrow-forecast", newYork(), 402},
                 {"face-narrow-forecast-700", newYork(), 700},
                 {"face-narrow-forecast-ar", makkah(), 402},
                 {"face-narrow-forecast-ar-700", makkah(), 700}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // As tall as the whole column, to show the row in the picture.
        qreal tall = 0;
        {
            // A first face at height 850 and scale 1 only measures the column's content height. It
            // is destroyed at the end of the block, before the tall face is built.
            FaceStage measure(QSizeF(c.width, 850), c.bundle, r.settings.get());
            ASSERT_TRUE(measure.ok());
            ASSERT_TRUE(measure.model()->phone());
            tall = measure.find("phoneScroll")->property("contentHeight").toReal();
        }
        FaceStage face(QSizeF(c.width, tall), c.bundle, r.settings.get(), 2);
        ASSERT_TRUE(face.ok());
        face.shoot(QString::fromLatin1(c.name) + u".png"_s);
        QQuickItem *row = face.find("forecastRow");
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->isVisible());
        const QRectF shown = covered(row);
        // tall * 2 is the stage's height in pixels at the scale of 2 passed above.
        EXPECT_LE(shown.bottom(), tall * 2) << "in the picture";
        const QList<QQuickItem *> cards = PanelTest::findAll(row, "forecastCard");
        // There is one card for each day that Forecast::shownDays gives for the bundle.
        ASSERT_EQ(cards.size(), Forecast::shownDays(c.bundle).size());
        const bool rightToLeft = c.bundle.rtl;

        // The first day at the leading end of the row, the next ones after it.
        const QRectF first = covered(cards.first());
        if (rightToLeft)
            EXPECT_NEAR(first.right(), shown.right(), 0.5) << "the first day at the right";
        else
            EXPECT_NEAR(first.left(), shown.left(), 0.5) << "the first day at the left";
        // Each next card lies wholly past the one before it in reading order, at the same top, so
        // the cards form one line.
        for (qsizetype i = 1; i < cards.size(); ++i) {
            const QRectF before = covered(cards[i - 1]);
            const QRectF at = covered(cards[i]);
            if (rightToLeft)
                EXPECT_LT(at.right(), before.left() + 0.5) << "day " << i;
            else
                EXPECT_GT(at.left(), before.right() - 0.5) << "day " << i;
            EXPECT_NEAR(at.top(), before.top(), 0.5) << "day " << i;
        }

        // Every text, symbol and badge of a card within the card.
        int inView = 0;
        for (QQuickItem *card : cards) {
            const QRectF box = covered(card);
            // Only cards wholly inside the row's visible box are checked, so cards partly or fully
            // scrolled away are passed over. At least four cards must be in full view.
            if (!shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
                continue;
            ++inView;
            const QList<QQuickItem *> content = cardContent(card);
            // Each card needs at least five drawn items, each inside the card within half a pixel.
            // The failure message names the card's weekday and the item's text, class and box.
            EXPECT_GE(content.size(), 5) << "weekday, symbol, temperatures, wind and its symbol";
            for (QQuickItem *item : content) {
                const QRectF at = covered(item);
                EXPECT_TRUE(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(at))
                    << qPrintable(card->property("weekday").toString()) << ": "
                    << qPrintable(item->property("text").toString()) << " "
                    << item->metaObject()->className() << " at " << at.x() << "," << at.y()
                    << " " << at.width() << "x" << at.height() << " stands out of its card at "
                    << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
            }
        }
        EXPECT_GE(inView, 4) << "four cards in full view";
    }
}

TEST(ClockFaceView, WithoutComingDatesThereIsNoEventsBarInEitherLayout)
{
    Rig r;
    ClockBundle bundle = newYork();
    bundle.events.clear();
    // The bar is checked at one wide and one narrow size, one for each layout.
    for (const QSizeF size : {QSizeF(1280, 860), QSizeF(402, 850)}) {
        FaceStage face(size, bundle, r.settings.get());
        ASSERT_TRUE(face.ok());
        QQuickItem *bar = face.find("eventsBar");
        ASSERT_NE(bar, nullptr);
        // The bar stays in the tree but is inactive and hidden, and no eventsView exists under the
        // face. With New York's dates kept, exactly one does.
        EXPECT_FALSE(bar->property("active").toBool()) << size.width();
        EXPECT_FALSE(bar->isVisible()) << size.width();
        EXPECT_TRUE(face.findAll("eventsView").isEmpty()) << size.width();
    }
    FaceStage withDates(QSizeF(1280, 860), newYork(), r.settings.get());
    EXPECT_EQ(withDates.findAll("eventsView").size(), 1);
}

TEST(ClockFaceView, AThemeWithTheMoonOutOfTheClockShowsItInTheWeatherPanel)
{
    Rig r;
    ClockBundle bundle = newYork();
    bundle.theme = ThemeConfig{};
    bundle.theme->moonInClock = false;
    FaceStage face(QSizeF(1280, 860), bundle, r.settings.get());
    ASSERT_TRUE(face.ok());
    face.shoot(u"face-wide-moon-panel.png"_s);
    // With the theme's moon out of the clock, the weather panel's moonPart shows and the moonPanel
    // beside the dial is hidden. The plain New York face keeps moonPart hidden.
    QQuickItem *moon = face.find("moonPart");
    ASSERT_NE(moon, nullptr);
    EXPECT_TRUE(moon->isVisible());
    EXPECT_FALSE(face.find("moonPanel")->isVisible()) << "no moon beside the dial";

    FaceStage plain(QSizeF(1280, 860), newYork(), r.settings.get());
    EXPECT_FALSE(plain.find("moonPart")->isVisible());
}

TEST(ClockFaceView, TheCalendarButtonTwiceOpensOneSheetAndClosingItClearsTheFlag)
{
    Rig r;
    FaceStage face(QSizeF(1280, 860), newYork(), r.settings.get());
    ASSERT_TRUE(face.ok());
    QQuickItem *button = face.find("button-calendar");
    // The first click opens the sheet's window, which eventually waits for. The second click finds
    // it open, so exactly one calendarWindow remains and the flag stays set.
    face.click(button);
    ASSERT_TRUE(eventually([] { return !windowsNamed(u"calendarWindow"_s).isEmpty(); }));
    face.click(button);
    QCoreApplication::processEvents();
    const QList<QWindow *> sheets = windowsNamed(u"calendarWindow"_s);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(face.model()->showCalendar());
    // The window is at least 720×640 and its minimum size keeps it from getting smaller.
    EXPECT_GE(sheets.first()->width(), 720);
    EXPECT_GE(sheets.first()->height(), 640);
    EXPECT_EQ(sheets.first()->minimumSize(), QSize(720, 640));

    // The window's own close button.
    sheets.first()->close();
    // Closing the window clears the model's flag, and the window then leaves the visible list.
    EXPECT_TRUE(eventually([&] { return !face.model()->showCalendar(); }));
    EXPECT_TRUE(eventually([] { return windowsNamed(u"calendarWindow"_s).isEmpty(); }));

    // The sheet's own Done.
    face.click(button);
    ASSERT_TRUE(eventually([] { return !windowsNamed(u"calendarWindow"_s).isEmpty(); }));
    // The window's item property gives the sheet item, and its done method is called directly, as
    // the sheet's Done would call it.
    QObject *sheetItem = windowsNamed(u"calendarWindow"_s).first()->property("item").value<QObject *>();
    ASSERT_NE(sheetItem, nullptr);
    QMetaObject::invokeMethod(sheetItem, "done");
    EXPECT_TRUE(eventually([&] { return !face.model()->showCalendar(); }));
}

TEST(ClockFaceView, TheSkyMapSheetBringsTheWebEngineWithIt)
{
    // Run alone, as ctest runs each test: nothing else here opens the sky map.
    Rig r;
    // The page's server answers nothing: the sheet shows its banner.
    ScopedEnv closed("SORVANE_ENDPOINT_PLANETARIUM", QByteArray("http://127.0.0.1:9"));
    FaceStage face(QSizeF(1280, 860), newYork(), r.settings.get());
    ASSERT_TRUE(face.ok());
    // Building and showing the face does not load the sky-map engine; opening the sheet below
    // does.
    EXPECT_FALSE(SkyMapEngine::loaded()) << "a face that never opens the sky map never loads it";

    face.click(face.find("button-planetarium"));
    ASSERT_TRUE(eventually([] { return !windowsNamed(u"planetariumWindow"_s).isEmpty(); }));
    EXPECT_TRUE(SkyMapEngine::loaded());
    QWindow *sheet = windowsNamed(u"planetariumWindow"_s).first();
    EXPECT_EQ(sheet->minimumSize(), QSize(960, 640));
    EXPECT_EQ(sheet->title(), u"Sky map"_s);
    // The window's item is a holder whose own item is the view. Both that view and its webView
    // child carry the model's planetariumURL.
    auto *holder = sheet->property("item").value<QQuickItem *>();
    ASSERT_NE(holder, nullptr);
    auto *view = holder->property("item").value<QQuickItem *>();
    ASSERT_NE(view, nullptr) << "the sheet's view came with the web engine";
    EXPECT_EQ(view->property("url").toUrl(), face.model()->planetariumURL());
    auto *web = view->findChild<QObject *>(u"webView"_s);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->property("url").toUrl(), face.model()->planetariumURL());

    // Invoking closeRequested on the view clears showPlanetarium, and the window then goes away.
    QMetaObject::invokeMethod(view, "closeRequested");
    EXPECT_TRUE(eventually([&] { return !face.model()->showPlanetarium(); }));
    EXPECT_TRUE(eventually([] { return windowsNamed(u"planetariumWindow"_s).isEmpty(); }));
}

TEST(ClockFaceView, TheReaderCoversTheFaceUntilItCloses)
{
    Rig r;
    // The reader's text service answers nothing useful.
    FakeHttpServer quran;
    quran.serveAs("ALQURAN");
    FaceStage face(QSizeF(1280, 860), newYork(), r.settings.get());
    ASSERT_TRUE(face.ok());
    QQuickItem *overlay = face.find("quranOverlay");
    ASSERT_NE(overlay, nullptr);
    // The overlay starts hidden. The button sets showQuran at once, and the overlay fades in to
    // opacity 1 over the whole 1280×860 face at z 2000.
    EXPECT_FALSE(overlay->isVisible());
    face.click(face.find("button-quran"));
    EXPECT_TRUE(face.model()->showQuran());
    ASSERT_TRUE(eventually([&] { return overlay->opacity() == 1; }));
    EXPECT_EQ(overlay->z(), 2000);
    EXPECT_EQ(overlay->size(), QSizeF(1280, 860));
    QQuickItem *reader = face.find("quranReader");
    ASSERT_NE(reader, nullptr);
    face.shoot(u"face-wide-quran.png"_s);

    // closeRequested clears the flag at once, but the overlay hides only after its fade, and the
    // reader item is gone by then.
    QMetaObject::invokeMethod(reader, "closeRequested");
    EXPECT_FALSE(face.model()->showQuran());
    EXPECT_TRUE(eventually([&] { return !overlay->isVisible(); }));
    EXPECT_EQ(face.find("quranReader"), nullptr) << "gone once it has faded";
}

TEST(ClockFaceView, SwitchingBetweenTheLayoutsFetchesNoPictureAgain)
{
    Rig r;
    // The Maps key is set, and the FakeHttpServer answers the street view and static map paths
    // with solid-colour PNGs.
    const ScopedEnv key(GoogleMapsClient::apiKeyVariable, QByteArray("AIza-face-test"));
    FakeHttpServer maps;
    maps.serveAs("GOOGLEMAPS");
    QImage street(640, 480, QImage::Format_RGB32);
    street.fill(QColor(96, 150, 214));
    QImage map(640, 640, QImage::Format_RGB32);
    map.fill(QColor(236, 232, 224));
    const auto png = [](const QImage &image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    maps.onGet(u"/maps/api/streetview"_s, FakeHttpServer::Answer::bytes(png(street), "image/png"));
    maps.onGet(u"/maps/api/staticmap"_s, FakeHttpServer::Answer::bytes(png(map), "image/png"));
    // The shared picture store is cleared first, so pictures kept from earlier faces cannot
    // satisfy this one without a request.
    MapsPictureStore::shared().clear();

    ClockBundle bundle = newYork();
    const QString base = maps.baseUrl().toString();
    // The bundle's Qibla pictures point at the server, so every fetch shows up in received().
    bundle.qibla.images->streetviewUrl = base + u"/maps/api/streetview?location=40.71,-74.01"_s;
    bundle.qibla.images->mapUrl = base + u"/maps/api/staticmap?center=40.71,-74.01"_s;
    FaceStage face(QSizeF(1280, 860), bundle, r.settings.get());
    ASSERT_TRUE(face.ok());
    // True when exactly one streetImage and one mapImage exist and both report ready.
    const auto picturesShown = [&face] {
        const QList<QQuickItem *> images
            = face.findAll("streetImage") + face.findAll("mapImage");
        return images.size() == 2
               && std::all_of(images.begin(), images.end(),
                              [](QQuickItem *image) { return image->property("ready").toBool(); });
    };
    ASSERT_TRUE(eventually(picturesShown));
    EXPECT_EQ(maps.received().size(), 2);

    // Widths 700, 1280, 500 and 1280 switch the layout each time, since any width up to 760 is
    // phone. After every switch the pictures show again while the request count stays at the first
    // two.
    for (const qreal width : {700.0, 1280.0, 500.0, 1280.0}) {
        face.item()->setWidth(width);
        face.settle();
        EXPECT_EQ(face.model()->phone(), width <= 760) << width;
        ASSERT_TRUE(eventually(picturesShown)) << width;
    }
    EXPECT_EQ(maps.received().size(), 2) << "each billed picture was fetched once";
}

TEST(ClockFaceView, TheGearAsksTheRootViewForTheSettings)
{
    Rig r;
    FaceStage face(QSizeF(402, 850), newYork(), r.settings.get());
    ASSERT_TRUE(face.ok());
    // The signal is declared on the QML item, so the spy finds it by its signature string. Each of
    // the two clicks emits it once.
    QSignalSpy asked(face.item(), SIGNAL(settingsRequested()));
    face.click(face.find("gear"));
    face.click(face.find("gear"));
    EXPECT_EQ(asked.count(), 2);
}

namespace {

// Every item at or under `root` that shows.
QList<QQuickItem *> shownItems(QQuickItem *root)
{
    QList<QQuickItem *> items;
    // A hidden or transparent item ends the walk there, so nothing beneath it is listed.
    if (!root || !root->isVisible() || root->opacity() == 0)
        return items;
    items.append(root);
    for (QQuickItem *child : root->childItems())
        items.append(shownItems(child));
    return items;
}

// The box shows no line of what lies under it (`behind`) anywhere inside
// its rim. Its texts never take that colour: they are lighter than its fill.
void expectWhole(const QImage &picture, const QQuickItem *box, const QColor &behind,
                 const QString &what)
{
    const QRectF area = covered(box);
    // The radius is scaled into pixels by the ratio of the box's drawn height to its own height.
    const qreal radius = box->property("radius").toReal() * area.height() / box->height();
    // The fill is sampled halfway across the rounded corner, on the box's middle line. If that
    // colour is within 3 of behind, a seam could not be told from the fill, so the check stops.
    const QColor fill = picture.pixelColor(int(area.left() + radius / 2), int(area.center().y()));
    ASSERT_FALSE(Pixels::near(fill, behind, 3)) << qPrintable(what) << ": a seam would not show";
    // Looks in the rounded area for the first pixel that comes within 3 of behind. An empty result
    // passes, and a found point goes into the message.
    const auto seam = Pixels::firstInRoundedBox(picture, area, radius, 2, [&](const QColor &pixel) {
        return Pixels::near(pixel, behind, 3);
    });
    EXPECT_FALSE(seam) << qPrintable(what) << " shows what lies under it at "
                       << seam.value_or(QPoint()).x() << "," << seam.value_or(QPoint()).y();
}

// Every side of the box's outline shows in the picture: at the middle of
// the top, the bottom, the left and the right, at least a third of the
// stroke it draws (what a stroke split over two pixels shows at the least,
// read against the face's colours; see Pixels::outlineInk). A box whose
// fill runs flat into what lies behind it shows none.
void expectOutlined(const QImage &picture, const QQuickItem *box, const QString &what)
{
    const QObject *border = box->property("border").value<QObject *>();
    ASSERT_NE(border, nullptr) << qPrintable(what);
    const QRectF area = covered(box);
    // The stroke width is scaled to pixels by the same height ratio, and each side must show ink
    // of at least a third of it.
    const qreal thick = border->property("width").toReal() * area.height() / box->height();
    const QColor stroke = border->property("color").value<QColor>();
    for (const auto &[side, name] : Pixels::everySide) {
        const qreal ink = Pixels::outlineInk(picture, area, side, stroke);
        EXPECT_GE(ink, thick / 3) << qPrintable(what) << ": no outline at its " << name << " ("
                                  << ink << " of " << thick << " pixels) at " << area.x() << ","
                                  << area.y() << " " << area.width() << "x" << area.height();
    }
}

// What the face shows a box as, for a message.
QString named(const QQuickItem *item)
{
    QString name = item->objectName();
    // Falls back from objectName to title to the class name, so every message names something.
    if (name.isEmpty())
        name = item->property("title").toString();
    if (name.isEmpty())
        name = QString::fromLatin1(item->metaObject()->className());
    return name;
}

} // namespace

// At common window sizes the face is scaled by a fraction of a pixel: every
// rounded box is painted whole, with its outline on all four sides, and the
// status pills, the alerts badge and the date chips show no line of the
// background through them.
TEST(ClockFaceView, NoRoundedBoxComesApartAtCommonWindowSizes)
{
    Rig r;
    // FaceWindows::common() gives the sizes. Each size gets its own face and a saved picture named
    // after it.
    for (const FaceWindows::Size &size : FaceWindows::common()) {
        FaceStage face(QSizeF(size.width, size.height), newYork(), r.settings.get());
        ASSERT_TRUE(face.ok());
        const QString name = u"face-seams-%1x%2.png"_s.arg(size.width).arg(size.height);
        const QImage picture = face.shoot(name);
        SCOPED_TRACE(qPrintable(OffscreenRender::screenshotDir() + u'/' + name));
        // The seam checks only mean something at a fractional scale, so a whole-number scale fails
        // the case.
        EXPECT_NE(face.model()->scale(), std::round(face.model()->scale())) << "a fraction";

        // No shown item may be a QQuickRectangle with a positive radius. The outlined boxes
        // checked further down are RoundedBox items.
        for (const QQuickItem *item : shownItems(face.item())) {
            const bool rounded = item->property("radius").toReal() > 0;
            EXPECT_FALSE(rounded && item->inherits("QQuickRectangle"))
                << "a Rectangle drawn in pieces: " << qPrintable(item->objectName()) << " in "
                << qPrintable(item->parentItem()->objectName()) << " of "
                << item->parentItem()->metaObject()->className();
        }

        // The five status pills are checked against the background colour, and the alerts badge
        // and the chips against the panel colour.
        const QList<QQuickItem *> pills = PanelTest::findAll(face.find("statusRow"), "pill");
        ASSERT_EQ(pills.size(), 5);
        for (const QQuickItem *pill : pills)
            expectWhole(picture, pill, Theme::bg(), pill->property("text").toString());
        const QQuickItem *badge = face.find("alertsBadge");
        ASSERT_NE(badge, nullptr);
        expectWhole(picture, badge, Theme::panel(), u"the alerts badge"_s);
        const QRectF strip = covered(face.find("eventsView"));
        int chips = 0;
        // Only chips wholly inside the events strip's box are checked, and at least one must be.
        for (const QQuickItem *chip : face.findAll("chip")) {
            if (!strip.contains(covered(chip)))
                continue;
            ++chips;
            expectWhole(picture, chip, Theme::panel(), chip->property("name").toString());
        }
        EXPECT_GT(chips, 0) << "a date chip in full view";

        int outlined = 0;
        int buttons = 0;
        const QRectF window(QPointF(0, 0), QSizeF(size.width, size.height));
        // An outlined box is a RoundedBox with a border of positive width and a colour that is not
        // fully transparent, lying at least 4 pixels inside the window. Of those, seven must be
        // tool buttons and fourteen or more in all.
        for (const QQuickItem *item : shownItems(face.item())) {
            const QObject *border = item->property("border").value<QObject *>();
            if (!item->inherits("RoundedBox") || !border
                || !(border->property("width").toReal() > 0)
                || border->property("color").value<QColor>().alpha() == 0
                || !window.adjusted(4, 4, -4, -4).contains(covered(item)))
                continue;
            ++outlined;
            buttons += item->objectName().startsWith(u"button-"_s) ? 1 : 0;
            expectOutlined(picture, item, named(item));
        }
        EXPECT_EQ(buttons, 7) << "the centre column's tool buttons";
        EXPECT_GE(outlined, 14) << "and the seven panels about them";
    }
}

// Wherever the footer stands and in either script, the status pills stay
// whole: a row too narrow for them wraps onto another line, no pill is cut or
// has its text elided, each lies within the row and none over another; right
// to left, the first stands at the right.
TEST(ClockFaceView, TheStatusPillsWrapAndAreNeverCut)
{
    Rig r;
    const struct {
        const char *name;
        ClockBundle bundle;
        QSizeF size;
        qreal scale;
    } cases[] = {
        {"face-narrow-ar-pills", makkah(), {402, 850}, 2},
        {"face-narrowest-ar-pills", makkah(), {320, 850}, 2},
        {"face-narrow-pills", newYork(), {402, 850}, 2},
        {"face-wide-ar-pills", makkah(), {1113, 820}, 1},
    };
    for (const auto &c : cases) {
        // Each case gives a bundle, a window size and a stage scale; the narrowest window is 320
        // wide.
        FaceStage face(c.size, c.bundle, r.settings.get(), c.scale);
        ASSERT_TRUE(face.ok()) << c.name;
        face.shoot(QString::fromLatin1(c.name) + u".png"_s);
        const QRectF row = covered(face.find("statusRow"));
        EXPECT_GE(row.left(), -0.5) << c.name;
        // The window's width in pixels is its size times the stage scale, and the row must end
        // within it.
        EXPECT_LE(row.right(), c.size.width() * c.scale + 0.5) << c.name << ": within the window";
        const QList<QQuickItem *> pills = PanelTest::findAll(face.find("statusRow"), "pill");
        ASSERT_EQ(pills.size(), 5) << c.name;
        QList<QRectF> placed;
        for (const QQuickItem *pill : pills) {
            const QString text = pill->property("text").toString();
            const QRectF at = covered(pill);
            EXPECT_TRUE(row.adjusted(-0.5, -0.5, 0.5, 0.5).contains(at))
                << c.name << ": " << qPrintable(text) << " stands out of its row";
            // Each pill, shrunk by half a pixel on every side, must not meet any pill placed
            // before it, so touching edges pass but overlaps fail.
            for (const QRectF &other : std::as_const(placed))
                EXPECT_FALSE(at.adjusted(0.5, 0.5, -0.5, -0.5).intersects(other))
                    << c.name << ": " << qPrintable(text);
            placed.append(at);
            const QList<QQuickItem *> children = pill->childItems();
            // The pill's first text child must carry the pill's text on one line, neither
            // truncated nor wider than itself.
            const auto label = std::find_if(children.cbegin(), children.cend(), [](QQuickItem *i) {
                return i->inherits("QQuickText");
            });
            ASSERT_NE(label, children.cend()) << c.name;
            EXPECT_EQ((*label)->property("text").toString(), text);
            EXPECT_FALSE((*label)->property("truncated").toBool())
                << c.name << ": " << qPrintable(text);
            EXPECT_EQ((*label)->property("lineCount").toInt(), 1)
                << c.name << ": " << qPrintable(text);
            EXPECT_LE((*label)->property("contentWidth").toReal(), (*label)->width() + 0.5)
                << c.name << ": " << qPrintable(text);
        }
        const QQuickItem *rowItem = face.find("statusRow");
        // The side margin comes from the row's look map in points and is scaled to pixels. The
        // first pill must sit that far from the row's leading edge: the right edge for right to
        // left, the left edge otherwise.
        const qreal margin = rowItem->property("look").toMap()[u"pillSideMargin"_s].toReal()
                             * row.width() / rowItem->width();
        if (c.bundle.rtl)
            EXPECT_NEAR(placed.first().right(), row.right() - margin, 0.5)
                << c.name << ": first at the right";
        else
            EXPECT_NEAR(placed.first().left(), row.left() + margin, 0.5)
                << c.name << ": first at the left";
    }
}
