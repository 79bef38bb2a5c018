// The reader and its browse sheet on screen: what shows, what the keys and
// buttons do through the real view, and pictures at the text sizes.

#include "Printing.h"
#include "ReaderRig.h"

#include "quran/QuranReaderModel.h"
#include "support/FakeWindowOperations.h"
#include "support/Pixels.h"
#include "support/SheetHarness.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;

namespace {

// Every view opens at this size unless a test passes another. The layout checks, such as the
// translation clearing the bottom bar and the Arabic ink staying in its box, are judged at this
// size.
const QSize windowSize(1000, 720);

// Each test gets a fresh ReaderRig, meaning settings, library and fake text server. It also gets a
// fake window-operations object with one window registered, so full-screen requests made by the
// view can be read back with isFullScreen and toggled.
class QuranReaderViewTest : public ::testing::Test
{
protected:
    // Marks the one registered window as the key window before any test shows a view.
    QuranReaderViewTest() { windows.setKeyWindow(window); }

    // The reader as the face shows it; once its first load has ended unless
    // told not to wait.
    std::unique_ptr<SheetHarness> show(QSize size = windowSize, bool waitForLoad = true)
    {
        // Loads the QuranReaderView component with the rig's own settings and library as
        // properties. A test sets settings before show() and reads them back after clicks and key
        // presses, because the view works on these same objects.
        auto view = std::make_unique<SheetHarness>(
            u"QuranReaderView"_s, size,
            QVariantMap{{u"settings"_s, QVariant::fromValue<QObject *>(&rig.settings)},
                        {u"library"_s, QVariant::fromValue<QObject *>(&rig.library)}});
        EXPECT_TRUE(view->isShown());
        // A test that holds the download passes false here. Otherwise this wait could only end at
        // the rig's three-minute limit and fail, since a held answer is never sent on its own.
        if (waitForLoad) {
            EXPECT_TRUE(ReaderRig::waitFor([&] { return !rig.library.isDownloading(); }));
        }
        // Runs even when the load is not awaited, so the Arabic item may be missing and this wait
        // would then fail after its limit.
        settle(*view);
        return view;
    }
    // Looks up the model named "reader". If it is absent, this records a failure and returns one
    // static default model shared by every call, so later checks read an empty state instead of
    // dereferencing null.
    static QuranReaderModel &readerOf(const SheetHarness &view)
    {
        auto *reader = view.find<QuranReaderModel>(u"reader"_s);
        EXPECT_NE(reader, nullptr);
        static QuranReaderModel none;
        return reader ? *reader : none;
    }
    // Formats the current ayah as surah:number, so surah 2, ayah 255 gives "2:255". Gives an empty
    // string while the model has no current ayah.
    static QString shown(const SheetHarness &view)
    {
        const auto &current = readerOf(view).current();
        return current ? u"%1:%2"_s.arg(current->surah).arg(current->number) : QString();
    }
    // Lets bindings, layout and the full-screen change's animation settle.
    static void settle(const SheetHarness &view)
    {
        // Waits until the Arabic item's font size, line height and x position match the model's
        // arabicSize (rounded), arabicLineHeight and arabicMargin. Text size and full screen both
        // move these. For example, a full-screen size of 44.8 must show as a 45-pixel font before
        // this returns.
        const QuranReaderModel &reader = readerOf(view);
        auto *arabic = view.find<QQuickItem>(u"arabicText"_s);
        EXPECT_TRUE(ReaderRig::waitFor([&] {
            // A missing Arabic item keeps the condition false until the wait's limit.
            return arabic
                   && arabic->property("font").value<QFont>().pixelSize()
                          == qRound(reader.arabicSize())
                   && arabic->property("lineHeight").toReal() == reader.arabicLineHeight()
                   && arabic->x() == reader.arabicMargin();
        }));
        // One more pass handles events queued by the final layout change.
        QCoreApplication::processEvents();
    }
    static void press(const SheetHarness &view, Qt::Key key)
    {
        // Sent to the window rather than to an item, so the key goes wherever focus really is; the
        // focus tests depend on this.
        QTest::keyClick(view.window(), key);
        QCoreApplication::processEvents();
    }
    static void type(const SheetHarness &view, const QString &text)
    {
        // Each character becomes one key click through toLatin1, so only Latin-1 text can be typed
        // this way.
        for (const QChar c : text)
            QTest::keyClick(view.window(), c.toLatin1());
        QCoreApplication::processEvents();
    }
    static QRectF sceneRect(const SheetHarness &view, const QString &name)
    {
        auto *item = view.find<QQuickItem>(name);
        // Maps the item's own box into scene coordinates. A missing item gives a null rectangle,
        // so the containment checks fail instead of crashing.
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }
    // Where the Arabic text's white ink lies: everything white on the page
    // between the header's top and the rule (the header is gold and grey, the
    // title above it and the translation below the rule).
    static QRect arabicInk(const SheetHarness &view, const QImage &shot)
    {
        // The band runs from the header's top down to the rule or the page's bottom, whichever is
        // higher. At the huge size the rule can lie below the visible page, and its pixels there
        // are not part of the shot.
        const int top = int(sceneRect(view, u"header"_s).top());
        const int rule
            = int(std::min(sceneRect(view, u"rule"_s).top(), sceneRect(view, u"page"_s).bottom()));
        return Pixels::boundsWhere(
            shot,
            [](const QColor &c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; },
            QRect(0, top, shot.width(), rule - top));
    }
    // A click in the middle of the list's row.
    static bool clickRow(const SheetHarness &view, QQuickItem *list, int row)
    {
        QQuickItem *item = nullptr;
        // The list's itemAtIndex returns null for a row with no created delegate, for example an
        // index past the filtered count; the method then returns false without clicking.
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                                  Q_ARG(int, row));
        if (!item)
            return false;
        // Clicks the delegate's centre through the window, so the view's own mouse handling runs
        // as it would for a user.
        const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
        QTest::mouseClick(view.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QCoreApplication::processEvents();
        return true;
    }
    static qreal pixelSize(const SheetHarness &view, const QString &name)
    {
        auto *item = view.find<QQuickItem>(name);
        // Returns -1 for a missing item, which never equals an expected size such as 40.
        return item ? item->property("font").value<QFont>().pixelSize() : -1;
    }
    static qreal bottomOf(const SheetHarness &view, const QString &name)
    {
        auto *item = view.find<QQuickItem>(name);
        return item ? item->mapToScene(QPointF(0, item->height())).y() : -1;
    }
    // Must run before show(): the reader opens at the stored position. For example, save(2, 255)
    // makes shown() read "2:255".
    void save(int surah, int ayah)
    {
        rig.settings.setQuranResumeSurah(surah);
        rig.settings.setQuranResumeAyah(ayah);
    }

    ReaderRig rig;
    FakeWindowOperations windows;
    // Members initialise in declaration order, so windows already exists when add() is called
    // here. Listing this above windows would call add() on an unbuilt object.
    const quintptr window = windows.add();
};

} // namespace

// Takes the picture before the checks so arabicInk reads the same frame the assertions describe.
// At normal size the fonts are 40, 22 and 26 pixels.
TEST_F(QuranReaderViewTest, AtNormalSizeThePageShowsTheHeaderTheAyahAndTheBar)
{
    rig.settings.setQuranTextSize(u"normal"_s);
    save(2, 255);
    auto view = show();
    const QImage shot = view->save(u"quran-reader-normal.png"_s);

    EXPECT_EQ(shown(*view), u"2:255"_s);
    for (const QString &name : {u"toolbar"_s, u"page"_s, u"header"_s, u"savedNote"_s,
                                u"bottomBar"_s, u"arabicText"_s, u"translationText"_s})
        EXPECT_TRUE(view->isShowing(name)) << name.toStdString();
    // These two must be hidden outside full screen and once loading has ended.
    EXPECT_FALSE(view->isShowing(u"fullscreenControls"_s));
    EXPECT_FALSE(view->isShowing(u"loadingView"_s));
    EXPECT_EQ(view->find<QQuickItem>(u"positionLine"_s)->property("text").toString(),
              u"Para 3 · Ayah 255 of 286"_s);
    EXPECT_EQ(pixelSize(*view, u"arabicText"_s), 40);
    EXPECT_EQ(pixelSize(*view, u"translationText"_s), 22);
    EXPECT_EQ(pixelSize(*view, u"surahName"_s), 26);
    // The whole ayah and its translation fit above the bar at this size.
    EXPECT_LE(bottomOf(*view, u"translationText"_s),
              view->find<QQuickItem>(u"bottomBar"_s)->mapToScene({0, 0}).y());
    // Every letter and mark is drawn inside the Arabic text's own box, clear
    // of the header above and the rule below.
    const QRect ink = arabicInk(*view, shot);
    const QRectF box = sceneRect(*view, u"arabicText"_s);
    EXPECT_FALSE(ink.isEmpty());
    // Prints the ink bounds on failure, since the bare rectangles would not show in the message.
    EXPECT_TRUE(box.contains(QRectF(ink)))
        << "ink " << ink.x() << ',' << ink.y() << ' ' << ink.width() << 'x' << ink.height();
    EXPECT_GT(ink.top(), sceneRect(*view, u"header"_s).bottom());
}

TEST_F(QuranReaderViewTest, AtHugeSizeALongAyahScrollsAndNothingSpillsOrHidesUnderTheBar)
{
    // Only the resulting sizes are checked: 84 for the Arabic text and 42 for the translation.
    rig.settings.setQuranTextSize(u"HUGE"_s);
    save(2, 255);
    auto view = show();
    const QImage shot = view->save(u"quran-reader-huge.png"_s);

    EXPECT_EQ(pixelSize(*view, u"arabicText"_s), 84);
    EXPECT_EQ(pixelSize(*view, u"translationText"_s), 42);
    EXPECT_EQ(view->find<QQuickItem>(u"sizeName"_s)->property("text").toString(), u"Huge"_s);
    // Huge is the top size here, so the larger-size button is expected to be disabled.
    EXPECT_FALSE(view->find<QQuickItem>(u"largerButton"_s)->isEnabled());
    auto *arabic = view->find<QQuickItem>(u"arabicText"_s);
    EXPECT_LE(arabic->property("contentWidth").toReal(), arabic->width())
        << "every line wraps within the page";
    const QRect ink = arabicInk(*view, shot);
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_TRUE(sceneRect(*view, u"arabicText"_s).contains(QRectF(ink)))
        << "ink " << ink.x() << ',' << ink.y() << ' ' << ink.width() << 'x' << ink.height();

    // The page scrolls; at its end the translation's last line clears the bar.
    auto *page = view->find<QQuickItem>(u"page"_s);
    // How far the page can scroll. For example, a content height of 1400 on a 600-pixel page gives
    // 800, and setting contentY to that shows the end.
    const qreal overflow = page->property("contentHeight").toReal() - page->height();
    ASSERT_GT(overflow, 0);
    page->setProperty("contentY", overflow);
    QCoreApplication::processEvents();
    view->save(u"quran-reader-huge-end.png"_s);
    EXPECT_LE(bottomOf(*view, u"translationText"_s),
              view->find<QQuickItem>(u"bottomBar"_s)->mapToScene({0, 0}).y());
}

TEST_F(QuranReaderViewTest, ReadingFullScreenGrowsThePageAndSwapsTheBarForQuietControls)
{
    // No position is saved, so the reader starts at 1:1 and one next-ayah click reads 1:2.
    rig.settings.setQuranTextSize(u"normal"_s);
    auto view = show();
    ASSERT_TRUE(view->click(u"fullScreenButton"_s));
    settle(*view);
    view->save(u"quran-reader-fullscreen.png"_s);

    EXPECT_TRUE(windows.isFullScreen(window));
    EXPECT_EQ(pixelSize(*view, u"arabicText"_s), 45); // 44.8
    EXPECT_TRUE(view->isShowing(u"fullscreenControls"_s));
    EXPECT_FALSE(view->isShowing(u"bottomBar"_s));
    EXPECT_FALSE(view->isShowing(u"toolbar"_s));
    EXPECT_FALSE(view->isShowing(u"savedNote"_s));

    ASSERT_TRUE(view->click(u"nextAyahButton"_s));
    EXPECT_EQ(shown(*view), u"1:2"_s);
    ASSERT_TRUE(view->click(u"exitFullScreenButton"_s));
    settle(*view);
    EXPECT_FALSE(windows.isFullScreen(window));
    EXPECT_EQ(pixelSize(*view, u"arabicText"_s), 40);
    EXPECT_TRUE(view->isShowing(u"bottomBar"_s));
    // Exactly two toggles are expected, one to enter full screen and one to leave it, with no
    // extra calls from settling.
    EXPECT_EQ(windows.toggled().size(), 2);

    // Hidden by the face instead of torn down, it leaves the screen all the same.
    ASSERT_TRUE(view->click(u"fullScreenButton"_s));
    EXPECT_TRUE(windows.isFullScreen(window));
    // Hiding the item alone must take the window out of full screen, and the model starts outside
    // full screen when shown again.
    view->item()->setVisible(false);
    EXPECT_FALSE(windows.isFullScreen(window));
    view->item()->setVisible(true);
    EXPECT_FALSE(readerOf(*view).fullscreen()) << "shown again, it starts outside full screen";
}

TEST_F(QuranReaderViewTest, EachKeyPressDoesOneThingThroughTheWholeView)
{
    auto view = show();
    QSignalSpy closed(view->item(), SIGNAL(closeRequested()));
    // Key presses go to the focused item, so without active focus here none of the checks below
    // would see them.
    ASSERT_TRUE(view->item()->hasActiveFocus());

    // From 1:1, Right gives 1:2. Then Right and Left cancel out, and the nextButton click plus one
    // Right gives 1:4, which shows that the click left the keys with the page.
    press(*view, Qt::Key_Right);
    EXPECT_EQ(shown(*view), u"1:2"_s) << "one press, one ayah";
    press(*view, Qt::Key_Right);
    press(*view, Qt::Key_Left);
    EXPECT_EQ(shown(*view), u"1:2"_s);
    // A click on a button leaves the keys with the page.
    ASSERT_TRUE(view->click(u"nextButton"_s));
    press(*view, Qt::Key_Right);
    EXPECT_EQ(shown(*view), u"1:4"_s);

    ASSERT_TRUE(view->click(u"fullScreenButton"_s));
    press(*view, Qt::Key_Escape);
    EXPECT_FALSE(readerOf(*view).fullscreen());
    EXPECT_FALSE(windows.isFullScreen(window));
    EXPECT_EQ(closed.count(), 0) << "the first Escape only leaves reading full screen";
    press(*view, Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    // Closing stores the ayah shown, 4.
    EXPECT_EQ(rig.settings.quranResumeAyah(), 4);
}

TEST_F(QuranReaderViewTest, TwoTapsOnThePageSwitchReadingFullScreen)
{
    auto view = show();
    auto *page = view->find<QQuickItem>(u"page"_s);
    // Below the text, on the page's empty space.
    const QPoint spot = page->mapToScene({page->width() / 2, page->height() - 10}).toPoint();
    QTest::mouseDClick(view->window(), Qt::LeftButton, Qt::NoModifier, spot);
    QCoreApplication::processEvents();
    EXPECT_TRUE(readerOf(*view).fullscreen());
    EXPECT_TRUE(windows.isFullScreen(window));
    QTest::mouseDClick(view->window(), Qt::LeftButton, Qt::NoModifier, spot);
    QCoreApplication::processEvents();
    EXPECT_FALSE(readerOf(*view).fullscreen());
    EXPECT_FALSE(windows.isFullScreen(window));
}

TEST_F(QuranReaderViewTest, TheBrowseSheetFindsAParaAndHandsTheKeysBackAfterThePick)
{
    auto view = show();
    ASSERT_TRUE(view->click(u"browseButton"_s));
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->isShowing(u"browseSheet"_s));
    view->save(u"quran-browse-paras.png"_s);

    // The typed text filters the para list to exactly one row while the sheet holds the keys.
    type(*view, u"2:14"_s);
    auto *list = view->find<QQuickItem>(u"paraList"_s);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 1);
    press(*view, Qt::Key_Right);
    EXPECT_EQ(shown(*view), u"1:1"_s) << "the arrows stay in the sheet while it is open";
    view->save(u"quran-browse-search.png"_s);

    // Picking the row closes the sheet, jumps to 2:142 and stores 142 as the resume ayah.
    ASSERT_TRUE(clickRow(*view, list, 0));
    EXPECT_FALSE(view->isShowing(u"browseSheet"_s));
    EXPECT_EQ(shown(*view), u"2:142"_s);
    EXPECT_EQ(rig.settings.quranResumeAyah(), 142);
    // Waits for focus to return rather than asserting at once. The following Right press must move
    // the reader to 2:143.
    ASSERT_TRUE(ReaderRig::waitFor([&] { return view->item()->hasActiveFocus(); }));
    press(*view, Qt::Key_Right);
    EXPECT_EQ(shown(*view), u"2:143"_s);

    // Escape closes the sheet and leaves the reader open.
    QSignalSpy closed(view->item(), SIGNAL(closeRequested()));
    ASSERT_TRUE(view->click(u"browseButton"_s));
    QCoreApplication::processEvents();
    press(*view, Qt::Key_Escape);
    EXPECT_FALSE(view->isShowing(u"browseSheet"_s));
    EXPECT_EQ(closed.count(), 0);
}

TEST_F(QuranReaderViewTest, TheFirstDownloadShowsItsProgressThenThePage)
{
    // Removes the stored Arabic edition and makes the server hold its answer until released.
    rig.holdDownload(ReaderRig::arabic);
    auto view = show(windowSize, false);
    // Waits until the request has reached the server, so the loading view is checked mid-download
    // and not before it starts.
    ASSERT_TRUE(rig.heldRequestArrived());
    QCoreApplication::processEvents();
    view->save(u"quran-reader-loading.png"_s);
    EXPECT_TRUE(view->isShowing(u"loadingView"_s));
    EXPECT_EQ(view->find<QQuickItem>(u"loadingText"_s)->property("text").toString(),
              u"Downloading Arabic text…"_s);
    EXPECT_FALSE(view->isShowing(u"bottomBar"_s));
    EXPECT_FALSE(view->isShowing(u"page"_s));

    // Sends the held answer and waits for the library to finish.
    ASSERT_TRUE(rig.releaseHeld());
    EXPECT_TRUE(view->isShowing(u"page"_s));
    EXPECT_FALSE(view->isShowing(u"loadingView"_s));
    EXPECT_TRUE(view->isShowing(u"bottomBar"_s));
}

TEST_F(QuranReaderViewTest, AFailedDownloadShowsTheMessageAndTryAgainLoadsIt)
{
    // Without the stored copy the reader must download, and the 500 answer makes that download
    // fail. show() still waits, because a failed load also ends downloading.
    ReaderRig::unstore(ReaderRig::arabic);
    rig.serve(ReaderRig::arabic, Answer::html("<html>down</html>", 500));
    auto view = show();
    view->save(u"quran-reader-error.png"_s);
    ASSERT_TRUE(view->isShowing(u"errorView"_s));
    EXPECT_EQ(view->find<QQuickItem>(u"errorText"_s)->property("text").toString(),
              rig.library.errorMessage());
    EXPECT_FALSE(view->isShowing(u"bottomBar"_s));

    // A good answer is served before the retry, so the retried load succeeds and opens at the
    // default 1:1.
    rig.serve(ReaderRig::arabic, Answer::json(ReaderRig::edition(ReaderRig::arabic)));
    ASSERT_TRUE(view->click(u"retryButton"_s));
    ASSERT_TRUE(ReaderRig::waitFor([&] { return !rig.library.isDownloading(); }));
    EXPECT_TRUE(view->isShowing(u"page"_s));
    EXPECT_EQ(shown(*view), u"1:1"_s);
}

TEST_F(QuranReaderViewTest, AnUrduTranslationRunsRightToLeftInNastaliq)
{
    rig.settings.setQuranTranslationLang(u"ur"_s);
    rig.settings.setQuranTextSize(u"normal"_s);
    save(2, 255);
    auto view = show();
    view->save(u"quran-reader-urdu.png"_s);
    auto *translation = view->find<QQuickItem>(u"translationText"_s);
    // The Urdu translation text must begin with U+200F, the right-to-left mark, and use the
    // Nastaliq font family.
    EXPECT_TRUE(translation->property("text").toString().startsWith(QChar(0x200F)));
    EXPECT_EQ(translation->property("font").value<QFont>().family(), u"Noto Nastaliq Urdu"_s);
    EXPECT_LE(bottomOf(*view, u"translationText"_s),
              view->find<QQuickItem>(u"bottomBar"_s)->mapToScene({0, 0}).y());
}
