/*
 * Tests the tasbih counter: how one stored count maps to a phrase and a bead, how chips jump the
 * count, and how taps, chip choices and resets are saved at once and read back by a fresh
 * TasbihModel. Each test writes the count under Tasbih::countKey, or taps first, and only then
 * builds the model or the TasbihView sheet, because the model reads the preferences when it is
 * built. Preferences::resetStandard stands for a process restart between a write and a read. The
 * two sheet tests drive the QML view through SheetHarness and check layout against sheetSize.
 */
#include "tools/Tasbih.h"
#include "support/SheetHarness.h"
#include "model/Theme.h"
#include "platform/Preferences.h"
#include "support/TempHome.h"
#include "tools/TasbihModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The ends of qint64, used to check that counts neither wrap nor lose precision at the limits.
constexpr qint64 largest = std::numeric_limits<qint64>::max();
constexpr qint64 smallest = std::numeric_limits<qint64>::min();
// Sheet size shared by both view tests, and the bottom edge that the layout checks measure
// against.
const QSize sheetSize(520, 560);

// The count as a fresh process finds it in the preferences.
void storeCount(const QString &text)
{
    Preferences::standard().setString(Tasbih::countKey, text);
}

// Scans every row of the phrase list and returns the one row whose SelectedRole is true, or -1 if
// none is. A second selected row is reported as a failure but does not stop the scan.
int selectedChip(TasbihModel &tasbih)
{
    TasbihPhraseList *chips = tasbih.phrases();
    int selected = -1;
    for (int row = 0; row < chips->rowCount(); ++row) {
        if (chips->data(chips->index(row), TasbihPhraseList::SelectedRole).toBool()) {
            EXPECT_EQ(selected, -1) << "one chip only";
            selected = row;
        }
    }
    return selected;
}

} // namespace

// The phrase is the count modulo 429 divided by 33, and the bead is the remainder, always taken as
// non-negative. For -1 that gives 428, which is phrase 12, bead 32.
TEST(Tasbih, TheCountGivesThePhraseAndTheBeadWithinItsSet)
{
    struct Case {
        QString stored;
        QString name, position, countText;
    };
    const Case cases[] = {
        {u"0"_s, u"SubhanAllah"_s, u"0 of 33"_s, u"0"_s},
        {u"32"_s, u"SubhanAllah"_s, u"32 of 33"_s, u"32"_s},
        {u"33"_s, u"Alhamdulillah"_s, u"0 of 33"_s, u"33"_s},
        {u"428"_s, u"SubhanAllah walhamdulillah"_s, u"32 of 33"_s, u"428"_s},
        {u"429"_s, u"SubhanAllah"_s, u"0 of 33"_s, u"429"_s},
        {u"-1"_s, u"SubhanAllah walhamdulillah"_s, u"32 of 33"_s, u"-1"_s},
        {u"-429"_s, u"SubhanAllah"_s, u"0 of 33"_s, u"-429"_s},
        // The ends of the range: 2^63 - 1 leaves 7 over whole cycles, -2^63 leaves -8.
        {u"9223372036854775807"_s, u"SubhanAllah"_s, u"7 of 33"_s, u"9223372036854775807"_s},
        {u"-9223372036854775808"_s, u"SubhanAllah walhamdulillah"_s, u"25 of 33"_s,
         u"-9223372036854775808"_s},
        // Past 2^53, where a floating-point read would be off by one: bead 306.
        {u"9007199254740993"_s, u"Hasbunallahu wa ni'mal wakeel"_s, u"9 of 33"_s,
         u"9007199254740993"_s},
        {u"not a number"_s, u"SubhanAllah"_s, u"0 of 33"_s, u"0"_s},
    };
    // Each case builds its own TempHome and model, so the count stored for one case never reaches
    // the next.
    for (const Case &c : cases) {
        TempHome home;
        storeCount(c.stored);
        TasbihModel tasbih;
        EXPECT_EQ(tasbih.name(), c.name) << c.stored.toStdString();
        EXPECT_EQ(tasbih.positionText(), c.position) << c.stored.toStdString();
        EXPECT_EQ(tasbih.countText(), c.countText) << c.stored.toStdString();
        // The highlighted chip must follow the phrase worked out from the count, not stay on a
        // default row.
        EXPECT_EQ(selectedChip(tasbih), tasbih.phraseIndex()) << c.stored.toStdString();
        EXPECT_EQ(Tasbih::phrases().at(tasbih.phraseIndex()).name, c.name);
    }
}

TEST(Tasbih, TheFirstPhraseReadsInFull)
{
    TempHome home;
    TasbihModel tasbih;
    EXPECT_EQ(tasbih.arabic(), u"سُبْحَانَ ٱللَّٰهِ"_s);
    EXPECT_EQ(tasbih.meaning(), u"Glory be to Allah"_s);
    EXPECT_EQ(tasbih.accessibleName(), u"Count SubhanAllah"_s);
    EXPECT_EQ(Tasbih::phrases().size(), 13);
    EXPECT_EQ(Tasbih::cycleLength(), 429);
    for (int id = 0; id < Tasbih::phrases().size(); ++id)
        EXPECT_EQ(Tasbih::phrases()[id].id, id);
}

// jumped keeps the whole cycles of the count, using a quotient that truncates toward zero, and
// adds chip × 33. For 500 and chip 3 that is 1 × 429 + 99 = 528. Results that would pass the
// qint64 limit are clamped.
TEST(Tasbih, AChipMovesToItsPhraseInTheCurrentCycle)
{
    struct Case {
        qint64 count;
        int chip;
        qint64 expected;
    };
    const Case cases[] = {
        {500, 3, 528}, // one full cycle stays, then 3 × 33
        {40, 1, 33},   // the current phrase starts over
        {400, 0, 0},   // backwards
        {-1, 0, 0},    // -1 / 429 truncates to 0
        {-1, 5, 165},
        {-430, 2, -429 + 66},
        {largest, 12, largest},             // past the top it stays at the top
        {largest - 500, 0, largest - 865},  // 500 back, and the 365 of its cycle
        {smallest, 12, smallest + 8 + 396}, // the cycle starts 8 above the bottom
    };
    // The count and chip are streamed into the failure message so a failing row can be found.
    for (const Case &c : cases)
        EXPECT_EQ(Tasbih::jumped(c.count, c.chip), c.expected) << c.count << " chip " << c.chip;
}

// The nested scope destroys the first model before the restart, so the later read can only see
// what a tap, chip or reset wrote.
TEST(Tasbih, TapsChipsAndResetAreStoredAtOnceAndSurviveARestart)
{
    TempHome home;
    {
        TasbihModel tasbih;
        QAbstractItemModelTester tester(tasbih.phrases(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy chipChanges(tasbih.phrases(), &QAbstractItemModel::dataChanged);
        // The 34th tap makes the count 34, which is phrase 1, bead 1. Selection moves only at the
        // 33rd tap, so only two dataChanged signals are expected.
        for (int i = 0; i < 34; ++i)
            tasbih.tap();
        EXPECT_EQ(tasbih.count(), 34);
        EXPECT_EQ(tasbih.name(), u"Alhamdulillah"_s);
        EXPECT_EQ(chipChanges.count(), 2) << "the old chip and the new one, once";
        tasbih.jumpTo(12);
        // Out-of-range chips must leave the count at 396, the value from jumpTo(12).
        tasbih.jumpTo(13); // no such phrase
        tasbih.jumpTo(-1);
        EXPECT_EQ(tasbih.count(), 396);
        EXPECT_EQ(selectedChip(tasbih), 12);
        tasbih.tap();
    }
    Preferences::resetStandard(); // a new process
    EXPECT_EQ(Preferences::standard().string(Tasbih::countKey), u"397"_s)
        << "a plain key, outside the per-device settings";
    TasbihModel reopened;
    EXPECT_EQ(reopened.count(), 397);
    EXPECT_EQ(reopened.positionText(), u"1 of 33"_s);
    reopened.reset();
    EXPECT_EQ(reopened.count(), 0);
    EXPECT_EQ(selectedChip(reopened), 0);
    // A second restart after reset shows that the zero was stored as well.
    Preferences::resetStandard();
    EXPECT_EQ(TasbihModel().count(), 0);
}

// The stored value is one below the top. The first tap reaches largest, and the second must leave
// it there rather than wrap to smallest.
TEST(Tasbih, AtTheTopOfTheRangeATapKeepsTheCountInsteadOfOverflowing)
{
    TempHome home;
    storeCount(u"9223372036854775806"_s);
    TasbihModel tasbih;
    tasbih.tap();
    EXPECT_EQ(tasbih.count(), largest);
    tasbih.tap();
    EXPECT_EQ(tasbih.count(), largest);
    EXPECT_EQ(tasbih.positionText(), u"7 of 33"_s);
    Preferences::resetStandard();
    // Reading back largest exactly shows the count is stored and parsed as an integer.
    EXPECT_EQ(TasbihModel().count(), largest) << "stored exactly";
}

TEST(Tasbih, TheSheetCountsAtATapMovesByItsChipsAndResets)
{
    TempHome home;
    storeCount(u"500"_s);
    SheetHarness view(u"TasbihView"_s, sheetSize);
    ASSERT_TRUE(view.isShown());
    auto *tasbih = view.find<TasbihModel>(u"tasbih"_s);
    ASSERT_NE(tasbih, nullptr);
    EXPECT_EQ(view.find<QObject>(u"sheetTitle"_s)->property("text"), u"Tasbih"_s);

    // Both a click on the counter card and the Space key must count one tap each.
    ASSERT_TRUE(view.click(u"counterCard"_s));
    EXPECT_EQ(tasbih->count(), 501);
    QTest::keyClick(view.window(), Qt::Key_Space);
    EXPECT_EQ(tasbih->count(), 502) << "Space counts too";

    auto *chips = view.find<QQuickItem>(u"phraseChips"_s);
    ASSERT_NE(chips, nullptr);
    QQuickItem *chip = nullptr;
    // Chips are fetched by index from the view, and the click goes to the chip's centre in scene
    // coordinates. From 502 this lands on 429 + 99 = 528.
    QMetaObject::invokeMethod(chips, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, chip),
                              Q_ARG(int, 3));
    ASSERT_NE(chip, nullptr);
    const QPointF centre = chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2));
    QTest::mouseClick(view.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    EXPECT_EQ(tasbih->count(), 528);
    EXPECT_EQ(tasbih->name(), u"La ilaha illallah"_s);
    EXPECT_EQ(tasbih->positionText(), u"0 of 33"_s);

    ASSERT_TRUE(view.click(u"resetButton"_s));
    EXPECT_EQ(tasbih->count(), 0);
    view.save(u"tasbih-first.png"_s);

    // The old-style SIGNAL macro connects to closeRequested on the QML root item by name.
    QSignalSpy closed(view.item(), SIGNAL(closeRequested()));
    QTest::keyClick(view.window(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1) << "Escape is Done";
}

// A count of 428 selects phrase 12, the longest one, so the layout is checked in its worst case.
TEST(Tasbih, TheLastPhraseFitsTheSheetAndItsChipIsScrolledIntoView)
{
    TempHome home;
    storeCount(u"428"_s);
    SheetHarness view(u"TasbihView"_s, sheetSize);
    ASSERT_TRUE(view.isShown());
    const QImage shot = view.save(u"tasbih-last.png"_s);

    for (const QString &name : {u"phraseArabic"_s, u"positionText"_s, u"resetButton"_s}) {
        const auto *item = view.find<QQuickItem>(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        const QRectF box = item->mapRectToScene(item->boundingRect());
        // 52 is the height of the bar, so nothing may sit under the title.
        EXPECT_GE(box.top(), 52) << name.toStdString() << " below the bar";
        EXPECT_LE(box.bottom(), sheetSize.height()) << name.toStdString() << " not cut off";
    }
    EXPECT_EQ(view.find<QObject>(u"positionText"_s)->property("text"), u"32 of 33"_s);
    const auto *arabic = view.find<QQuickItem>(u"phraseArabic"_s);
    EXPECT_LE(arabic->property("lineCount").toInt(), 4);
    EXPECT_FALSE(arabic->property("truncated").toBool()) << "the long phrase shows in full";

    auto *chips = view.find<QQuickItem>(u"phraseChips"_s);
    QQuickItem *last = nullptr;
    QMetaObject::invokeMethod(chips, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, last),
                              Q_ARG(int, 12));
    ASSERT_NE(last, nullptr);
    const QRectF chipBox = last->mapRectToItem(chips, last->boundingRect());
    EXPECT_GE(chipBox.left(), 0);
    // The half pixel allows for rounding in the mapped chip box. The chip can only fit if the list
    // has scrolled to the selected last chip.
    EXPECT_LE(chipBox.right(), chips->width() + 0.5) << "the selected chip is in view";
    EXPECT_FALSE(shot.isNull());
}
