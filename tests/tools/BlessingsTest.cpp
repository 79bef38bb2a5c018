/*
 * Checks the blessings texts, the splash that steps through its cards, the gate that decides
 * whether the splash shows, and the two notes, each against a blessings file written straight to
 * the cache's path. Each fixture test gets its own TempHome, so it works in a fresh home, and a
 * VirtualClock, so the splash's steps happen only when the test advances time. Views are loaded
 * from QML through SheetHarness, checked by their items and pixels, and saved as pictures.
 */
#include "support/SheetHarness.h"
#include "model/Theme.h"
#include "network/BlessingsCache.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"
#include "tools/BlessingsCopy.h"
#include "tools/BlessingsNoteModel.h"
#include "tools/BlessingsSplashGateModel.h"
#include "tools/BlessingsSplashModel.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Bounds the waits that run the real event loop (a signal spy's wait, qWaitFor), which the virtual
// clock does not move.
constexpr int waitLimitMs = 30'000;

// Stores a blessings file as the cache would have written it (or any text).
void storeBlessings(const QByteArray &json)
{
    QFile file(BlessingsCache::filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
}

// Three known cards with app_enabled false: the only kind of stored set for which the gate skips
// the splash.
const QByteArray threeCardsSwitchedOff
    = R"({"version":4,"updated_at":"2026-03-01","app_enabled":false,"cards":[
          {"id":"alhamdulillah","arabic":"الحمد لله","transliteration":"Alhamdulillah"},
          {"id":"mashallah","arabic":"ما شاء الله","transliteration":"Mashallah"},
          {"id":"fi_sabilillah","arabic":"في سبيل الله","transliteration":"Fi sabilillah"}]})";

class BlessingsTest : public ::testing::Test
{
protected:
    // An hour on lets every call still waiting on the clock come due, or be dropped if its context
    // is gone, before the members are destroyed, the clock first and then the home.
    ~BlessingsTest() override { clock.advance(1h); }

    TempHome home;
    VirtualClock clock;
};

struct NoteLines {
    QString arabic, latin, dua;
};

// A fresh model for each call, built after the case's file is in place.
NoteLines noteLines(BlessingsNoteModel::Style style)
{
    BlessingsNoteModel note;
    note.setStyle(style);
    return {note.arabicLine(), note.latinLine(), note.duaLine()};
}

} // namespace

TEST_F(BlessingsTest, TheNoteShowsTheCardForTheSakeOfAllahInBothStyles)
{
    struct Case {
        const char *what;
        std::optional<QByteArray> file;
        NoteLines settings, credit;
    };
    // Settings shows three lines; the credit joins the Arabic line with an Arabic prayer and the
    // Latin line with an English prayer, each by "  ·  ", into two lines and leaves its prayer
    // line empty. A prayer the card lacks is taken from the built-in card only in the credit, and
    // a set without a usable fi_sabilillah card falls back to the built-in texts.
    const Case cases[] = {
        {"no file: the built-in card",
         std::nullopt,
         {u"في سبيل الله"_s, u"Fi sabilillah — For the sake of Allah"_s,
          u"جزاهم الله خيراً  ·  May Allah reward the author"_s},
         {u"في سبيل الله  ·  جزاهم الله خيراً"_s,
          u"Fi sabilillah — For the sake of Allah  ·  May Allah reward the author"_s,
          {}}},
        {"a card without a prayer for the author: the credit takes the built-in one",
         R"({"cards":[{"id":"fi_sabilillah","arabic":"في سبيل الله","transliteration":"Fi sabilillah","english":"In the way of Allah"}]})",
         {u"في سبيل الله"_s, u"Fi sabilillah — In the way of Allah"_s, {}},
         {u"في سبيل الله  ·  جزاهم الله خيراً"_s,
          u"Fi sabilillah — In the way of Allah  ·  May Allah reward the author"_s,
          {}}},
        {"a transliteration without English, and only the English prayer",
         R"({"cards":[{"id":"fi_sabilillah","arabic":"في سبيل الله","transliteration":" Fi sabilillah\t","author_dua_english":"Reward them"}]})",
         {u"في سبيل الله"_s, u"Fi sabilillah"_s, u"Reward them"_s},
         {u"في سبيل الله  ·  جزاهم الله خيراً"_s, u"Fi sabilillah  ·  Reward them"_s, {}}},
        {"a stored set without that card: the built-in card",
         R"({"cards":[{"id":"mashallah","arabic":"ما شاء الله"}]})",
         {u"في سبيل الله"_s, u"Fi sabilillah — For the sake of Allah"_s,
          u"جزاهم الله خيراً  ·  May Allah reward the author"_s},
         {u"في سبيل الله  ·  جزاهم الله خيراً"_s,
          u"Fi sabilillah — For the sake of Allah  ·  May Allah reward the author"_s,
          {}}},
        {"a card of no texts: the credit keeps its separators",
         R"({"cards":[{"id":"fi_sabilillah"}]})",
         {{}, {}, {}},
         {u"  ·  جزاهم الله خيراً"_s, u"  ·  May Allah reward the author"_s, {}}},
        {"a file that does not decode: the built-in card",
         R"({"cards":[{"id":"fi_sabilillah","arabic":7}]})",
         {u"في سبيل الله"_s, u"Fi sabilillah — For the sake of Allah"_s,
          u"جزاهم الله خيراً  ·  May Allah reward the author"_s},
         {u"في سبيل الله  ·  جزاهم الله خيراً"_s,
          u"Fi sabilillah — For the sake of Allah  ·  May Allah reward the author"_s,
          {}}},
    };
    for (const Case &c : cases) {
        // Removing the file first keeps one case's file from reaching the next.
        QFile::remove(BlessingsCache::filePath());
        if (c.file)
            storeBlessings(*c.file);
        const NoteLines settings = noteLines(BlessingsNoteModel::Settings);
        EXPECT_EQ(settings.arabic, c.settings.arabic) << c.what;
        EXPECT_EQ(settings.latin, c.settings.latin) << c.what;
        EXPECT_EQ(settings.dua, c.settings.dua) << c.what;
        const NoteLines credit = noteLines(BlessingsNoteModel::Credit);
        EXPECT_EQ(credit.arabic, c.credit.arabic) << c.what;
        EXPECT_EQ(credit.latin, c.credit.latin) << c.what;
        EXPECT_EQ(credit.dua, QString()) << c.what << ": the credit has two lines";
    }
}

TEST(BlessingsLines, OnlySpacesAndTabsAreTrimmedNeverLineBreaks)
{
    // The non-breaking and ideographic spaces at the ends are trimmed, while the line breaks in
    // the English and in the English prayer stay; an Arabic prayer of a space and an em space
    // counts as blank.
    BlessingsCard card{.id = u"x"_s,
                       .transliteration = u"\u00A0\u3000Mashallah \t"_s,
                       .english = u"What Allah has willed\n"_s,
                       .authorDuaArabic = u" \u2003"_s,
                       .authorDuaEnglish = u"\nAmeen "_s};
    EXPECT_EQ(BlessingsCopy::line(card), u"Mashallah — What Allah has willed\n"_s);
    EXPECT_EQ(BlessingsCopy::duaLine(card), u"\nAmeen"_s) << "a blank Arabic prayer counts as none";
    card.authorDuaEnglish = u"\t"_s;
    // With both prayers blank there is no prayer line at all.
    EXPECT_EQ(BlessingsCopy::duaLine(card), std::nullopt);
    card.transliteration.clear();
    card.english = u" "_s;
    // No transliteration and a blank English give an empty line, without the dash.
    EXPECT_EQ(BlessingsCopy::line(card), QString());
}

TEST_F(BlessingsTest, TheBuiltInSplashShowsThreeCardsAndEndsOnceAfterSixPointSixSeconds)
{
    BlessingsSplashModel splash;
    QSignalSpy ended(&splash, &BlessingsSplashModel::continued);
    splash.start();
    EXPECT_TRUE(splash.revealed());

    struct Card {
        QString transliteration, hint;
        bool dua;
    };
    const Card cards[] = {{u"Alhamdulillah"_s, u"Tap for next"_s, false},
                          {u"Mashallah"_s, u"Tap for next"_s, false},
                          {u"Fi sabilillah"_s, u"Tap to continue"_s, true}};
    // Each card holds for 2199 ms and gives way at 2200 ms, so the three cards end at 6600 ms,
    // counted from start().
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(splash.index(), i);
        EXPECT_EQ(splash.transliteration(), cards[i].transliteration);
        EXPECT_EQ(splash.hint(), cards[i].hint);
        EXPECT_EQ(splash.showsDua(), cards[i].dua) << "the divider and the author's prayer";
        EXPECT_EQ(splash.showsDuaEnglish(), cards[i].dua);
        clock.advance(2199ms);
        EXPECT_EQ(splash.index(), i) << "a card stays its 2.2 s";
        clock.advance(1ms);
    }
    EXPECT_EQ(ended.count(), 1) << "6.6 s after it came on screen";
    EXPECT_EQ(splash.accessibleName(), u"Fi sabilillah. For the sake of Allah"_s);
    // Ten more seconds bring no second end.
    clock.advance(10s);
    EXPECT_EQ(ended.count(), 1);
}

// Taps at 0 ms reach the last card; a tap there at 1 s ends the splash, and by 3.2 s any step left
// pending has come due and, like the further tap, does nothing.
TEST_F(BlessingsTest, ATapOnTheLastCardEndsTheSplashOnceAndItsPendingStepDoesNothing)
{
    BlessingsSplashModel splash;
    QSignalSpy ended(&splash, &BlessingsSplashModel::continued);
    splash.start();
    splash.advance();
    splash.advance();
    ASSERT_EQ(splash.index(), 2);
    clock.advance(1s);
    splash.advance();
    EXPECT_EQ(ended.count(), 1) << "at once";
    EXPECT_TRUE(splash.finished());
    clock.advance(2200ms);
    splash.advance();
    EXPECT_EQ(ended.count(), 1) << "neither the pending step nor another tap ends it again";
    EXPECT_EQ(splash.index(), 2);
}

// A tap at 2100 ms moves to the second card, whose 2.2 s then run from the tap: the first card's
// step at 2200 ms changes nothing and the next step comes at 4300 ms.
TEST_F(BlessingsTest, LeavingACardByATapJustBeforeItsStepDoesNotSkipTheNext)
{
    BlessingsSplashModel splash;
    splash.start();
    clock.advance(2100ms);
    splash.advance();
    ASSERT_EQ(splash.index(), 1);
    clock.advance(100ms); // the first card's step comes due
    EXPECT_EQ(splash.index(), 1);
    clock.advance(2099ms);
    EXPECT_EQ(splash.index(), 1);
    clock.advance(1ms);
    EXPECT_EQ(splash.index(), 2) << "the second card had its full 2.2 s";
}

// A set of only unknown ids counts no stored card, yet the built-in last card shows alone, so one
// 2.2 s step ends the splash.
TEST_F(BlessingsTest, CardsOfUnknownIdsLeaveTheBuiltInCardWhichEndsAtTheFirstStep)
{
    storeBlessings(R"({"cards":[{"id":"subhanallah","arabic":"سبحان الله"}]})");
    BlessingsSplashModel splash;
    QSignalSpy ended(&splash, &BlessingsSplashModel::continued);
    splash.start();
    EXPECT_EQ(splash.cardCount(), 0);
    EXPECT_EQ(splash.arabic(), u"في سبيل الله"_s);
    EXPECT_EQ(splash.hint(), u"Tap to continue"_s);
    clock.advance(2200ms);
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(BlessingsTest, TheStoredCardsAreShownInTheirFixedOrderReadWhenTheSplashStarts)
{
    BlessingsSplashModel splash; // built before the file is written
    storeBlessings(R"({"cards":[
        {"id":"fi_sabilillah","arabic":"في سبيل الله","author_dua_english":"Only English"},
        {"id":"mashallah","arabic":"ما شاء الله","transliteration":"Masha'Allah"}]})");
    // The file is read here: the stored mashallah card comes before fi_sabilillah, although the
    // file lists them the other way round.
    splash.start();
    ASSERT_EQ(splash.cardCount(), 2);
    EXPECT_EQ(splash.transliteration(), u"Masha'Allah"_s);
    EXPECT_EQ(splash.hint(), u"Tap for next"_s);
    splash.advance();
    EXPECT_EQ(splash.hint(), u"Tap to continue"_s);
    EXPECT_FALSE(splash.showsDua()) << "the block hangs on the Arabic prayer";
    EXPECT_FALSE(splash.showsDuaEnglish());
}

TEST_F(BlessingsTest, TheGateSkipsTheSplashOnlyForAStoredSetWithCardsSwitchedOff)
{
    struct Case {
        const char *what;
        std::optional<QByteArray> file;
        bool shows;
    };
    // No file, an empty card list, cards switched on or unreadable text all show the splash; only
    // the three-card switched-off set skips it.
    const Case cases[] = {
        {"no file", std::nullopt, true},
        {"three cards, switched off", threeCardsSwitchedOff, false},
        {"no cards, switched off: the built-in cards", R"({"app_enabled":false,"cards":[]})", true},
        {"switched on", R"({"app_enabled":true,"cards":[{"id":"mashallah"}]})", true},
        {"unreadable", "<html>502</html>", true},
    };
    for (const Case &c : cases) {
        QFile::remove(BlessingsCache::filePath());
        if (c.file)
            storeBlessings(*c.file);
        EXPECT_EQ(BlessingsSplashGateModel().showsSplash(), c.shows) << c.what;
    }
}

TEST_F(BlessingsTest, ASwitchedOffGateContinuesAtOnceWithoutASplash)
{
    storeBlessings(threeCardsSwitchedOff);
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl(u"qrc:/Sorvane/BlessingsSplashGate.qml"_s));
    std::unique_ptr<QObject> gate(component.create());
    ASSERT_NE(gate, nullptr) << component.errorString().toStdString();
    // Counted right after create() returns, the signal must not have come yet; it comes later, on
    // the event loop.
    QSignalSpy ended(gate.get(), SIGNAL(continued()));
    EXPECT_EQ(ended.count(), 0) << "not while its owner is still being built";
    ASSERT_TRUE(ended.wait(waitLimitMs));
    EXPECT_EQ(gate->findChild<BlessingsSplashModel *>(), nullptr) << "no splash";
    // One more pass of events shows it comes only once.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(BlessingsTest, TheGateShowsTheBuiltInSplashWhichEndsAfterSixPointSixSeconds)
{
    // Switched off but with no cards, so the gate shows the built-in three-card splash.
    storeBlessings(R"({"app_enabled":false,"cards":[]})");
    SheetHarness view(u"BlessingsSplashGate"_s, QSize(720, 480));
    ASSERT_TRUE(view.isShown());
    QSignalSpy ended(view.item(), SIGNAL(continued()));
    auto *splash = view.find<BlessingsSplashModel>(u"splash"_s);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->cardCount(), 3);
    // Time as it passes, a tenth of a second at a time.
    for (int tenth = 1; tenth < 66; ++tenth)
        clock.advance(100ms);
    // Sixty-five steps of 100 ms reach 6.5 s: the last card is up and the end is not yet due.
    EXPECT_EQ(splash->index(), 2);
    EXPECT_EQ(ended.count(), 0) << "6.5 s";
    clock.advance(100ms);
    EXPECT_EQ(ended.count(), 1) << "6.6 s";
    clock.advance(5s);
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(BlessingsTest, TheSplashRendersItsLastCardWithTheAuthorsPrayer)
{
    SheetHarness view(u"BlessingsSplash"_s, QSize(720, 480));
    ASSERT_TRUE(view.isShown());
    auto *splash = view.find<BlessingsSplashModel>(u"splash"_s);
    ASSERT_NE(splash, nullptr);
    QSignalSpy ended(view.item(), SIGNAL(continued()));
    const auto *hint = view.find<QQuickItem>(u"splashHint"_s);
    // The click lands 40 px below the middle of the hint's bottom edge, away from the hint itself.
    QTest::mouseClick(view.window(), Qt::LeftButton, Qt::NoModifier,
                      hint->mapToScene(QPointF(hint->width() / 2, hint->height() + 40)).toPoint());
    ASSERT_EQ(splash->index(), 1) << "a tap anywhere moves on";
    QTest::keyClick(view.window(), Qt::Key_Space);
    ASSERT_EQ(splash->index(), 2);
    // Waits, in real time, for the view's reveal property to reach 1 before the divider and the
    // prayer are checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.item()->property("reveal").toReal() == 1; },
                                waitLimitMs));
    EXPECT_TRUE(view.isShowing(u"splashDivider"_s));
    EXPECT_TRUE(view.isShowing(u"splashDuaArabic"_s));
    const QImage shot = view.save(u"blessings-splash.png"_s);
    const auto *arabic = view.find<QQuickItem>(u"splashArabic"_s);
    const QRectF box = arabic->mapRectToScene(arabic->boundingRect());
    int gold = 0;
    // Counts gold-looking pixels along the horizontal middle of the Arabic item: red above 150,
    // green above 110, blue below 120.
    for (int x = int(box.left()); x < int(box.right()); ++x) {
        const QColor c = shot.pixelColor(x, int(box.center().y()));
        gold += c.red() > 150 && c.green() > 110 && c.blue() < 120;
    }
    EXPECT_GT(gold, 10) << "the Arabic blessing is drawn in gold";
    EXPECT_EQ(ended.count(), 0);
    // Return on the last card ends the splash at once, with no time passing.
    QTest::keyClick(view.window(), Qt::Key_Return);
    EXPECT_EQ(ended.count(), 1) << "the last card continues";
}

TEST_F(BlessingsTest, BothNotesRenderLegibly)
{
    for (const auto &[style, name] :
         {std::pair{BlessingsNoteModel::Settings, u"blessings-note-settings.png"_s},
          std::pair{BlessingsNoteModel::Credit, u"blessings-note-credit.png"_s}}) {
        // Each style renders in its own 420 by 110 view and saves its own picture.
        SheetHarness view(u"BlessingsNote"_s, QSize(420, 110), {{u"style"_s, int(style)}}, 16);
        ASSERT_TRUE(view.isShown());
        const auto *note = view.find<BlessingsNoteModel>(u"note"_s);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->style(), style);
        // Only the settings style shows a separate prayer line; the credit folds its prayer into
        // its other two.
        EXPECT_EQ(view.isShowing(u"noteDua"_s), style == BlessingsNoteModel::Settings);
        const QImage shot = view.save(name);
        const auto *arabic = view.find<QQuickItem>(u"noteArabic"_s);
        EXPECT_GT(arabic->property("contentWidth").toReal(), 40) << "the Arabic line is laid out";
        // The content's height must fit within 110 less the 16 passed to the harness.
        EXPECT_LE(view.item()->implicitHeight(), 110 - 16) << "nothing cut off at the bottom";
        EXPECT_FALSE(shot.isNull());
    }
}
