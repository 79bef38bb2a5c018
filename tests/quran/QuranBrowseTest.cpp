// The browse sheet: which paras and surahs a search lists, the rows as they
// read, the list the settings keep, and the sheet on screen.

#include "Printing.h"
#include "ReaderRig.h"

#include "quran/QuranBrowse.h"
#include "quran/QuranBrowseModel.h"
#include "support/SheetHarness.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// Collects each row's id in order, for any list whose elements have an id member, so results
// compare as plain lists of numbers.
QList<int> numbers(const auto &rows)
{
    QList<int> ids;
    for (const auto &row : rows)
        ids << row.id;
    return ids;
}

// Inclusive at both ends: range(1, 30) holds the 30 numbers from 1 to 30.
QList<int> range(int first, int last)
{
    QList<int> ids(last - first + 1);
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

// The texts of one column of a list, top to bottom.
QStringList column(const QAbstractItemModel &list, int role)
{
    QStringList texts;
    // Reads column 0 of every row, since the lists are one-column models.
    for (int row = 0; row < list.rowCount(); ++row)
        texts << list.data(list.index(row, 0), role).toString();
    return texts;
}

class QuranBrowseTest : public ::testing::Test
{
protected:
    // Each fixture test starts with the library already loaded; the sheet tests further down build
    // their own rig so they can see the state before the load.
    QuranBrowseTest() { rig.load(); }

    ReaderRig rig;
};

} // namespace

TEST_F(QuranBrowseTest, ASearchFindsParasByNumberNameAndStart)
{
    const QList<QuranLibrary::ParaMeta> &paras = rig.library.paras();
    // Searches are trimmed, and a blank one lists all 30 paras. Other text matches as a substring,
    // in any case, against a para's number, label and start: "2:253" is where para 3 starts, and
    // "2:" hits the starts 2:142, 2:253 and 12:53. "JUZ 3" also hits 30, and "para 1" also hits 10
    // to 19.
    const struct {
        QString search;
        QList<int> found;
    } cases[] = {
        {u""_s, range(1, 30)},      {u" \n\t "_s, range(1, 30)},
        {u"2:14"_s, {2}},           {u"2:253"_s, {3}},
        {u"juz"_s, range(1, 30)},   {u"  JUZ 3 "_s, {3, 30}},
        {u"para 3"_s, {3, 30}},     {u"para 1"_s, QList<int>{1} + range(10, 19)},
        {u"sūrat 78"_s, {30}},      {u"2:"_s, {2, 3, 13}}, // 2:142, 2:253 and 12:53
        {u"nothing like it"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        EXPECT_EQ(numbers(QuranBrowse::filteredParas(paras, c.search)), c.found);
    }
}

TEST_F(QuranBrowseTest, ASearchFindsSurahsByLatinTextsInAnyCaseAndByTheArabicNameAsTyped)
{
    const QList<QuranLibrary::SurahMeta> &surahs = rig.library.surahs();
    // Splits the loaded surahs by revelation type, so the type searches are checked against the
    // data itself; the loaded data has 89 Meccan surahs.
    QList<int> meccan;
    QList<int> medinan;
    for (const auto &surah : surahs)
        (surah.revelationType == u"Meccan"_s ? meccan : medinan) << surah.id;
    ASSERT_EQ(meccan.size(), 89);

    // Latin searches are trimmed and matched in any case, as substrings: "CHAPTER 11" hits 11 and
    // 110 to 114, and "Sūrat 2" hits 2 and 20 to 29.
    const struct {
        QString search;
        QList<int> found;
    } cases[] = {
        {u"\n  \n"_s, range(1, 114)},
        {u"  MECCAN "_s, meccan},
        {u"medinan"_s, medinan},
        {u"36"_s, {36}},
        {u"CHAPTER 11"_s, {11, 110, 111, 112, 113, 114}},
        {u"Sūrat 2"_s, QList<int>{2} + range(20, 29)},
        // The Arabic name, exactly as typed: spaces around it are part of the search.
        {u"سُورَةُ 2"_s, QList<int>{2} + range(20, 29)},
        {u"سُورَةُ 11"_s, QList<int>{11} + range(110, 114)},
        {u" سُورَةُ 2"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        EXPECT_EQ(numbers(QuranBrowse::filteredSurahs(surahs, c.search)), c.found);
    }
}

TEST_F(QuranBrowseTest, RowsReadAsTheListsShowThemAndCarryTheVerseAPickGoesTo)
{
    // With FailureReportingMode::Fatal, the testers abort the test at any breach of the model
    // contract, including during the resets that the searches below cause.
    QuranBrowseModel browse;
    browse.setLibrary(&rig.library);
    browse.setSettings(&rig.settings);
    QAbstractItemModelTester paraTester(browse.paras(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester surahTester(browse.surahs(),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);

    QuranBrowseList &paras = *browse.paras();
    ASSERT_EQ(paras.rowCount(), 30);
    // Row 1 is para 2, which starts at 2:142 and holds 111 ayahs; SurahRole and AyahRole give the
    // 1-based verse that a pick opens.
    const QModelIndex para2 = paras.index(1, 0);
    EXPECT_EQ(paras.data(para2, QuranBrowseList::TitleRole), u"Para 2"_s);
    EXPECT_EQ(paras.data(para2, QuranBrowseList::SubtitleRole), u"Starts Sūrat 2 2:142"_s);
    EXPECT_EQ(paras.data(para2, QuranBrowseList::TrailingRole), u"111 ayahs"_s);
    EXPECT_EQ(paras.data(para2, QuranBrowseList::SurahRole), 2);
    EXPECT_EQ(paras.data(para2, QuranBrowseList::AyahRole), 142);

    QuranBrowseList &surahs = *browse.surahs();
    ASSERT_EQ(surahs.rowCount(), 114);
    // Row 35 is surah 36: its number comes as text, the trailing value is its 83 ayahs, and a pick
    // opens it at ayah 1.
    const QModelIndex yasin = surahs.index(35, 0);
    EXPECT_EQ(surahs.data(yasin, QuranBrowseList::NumberRole), u"36"_s);
    EXPECT_EQ(surahs.data(yasin, QuranBrowseList::TitleRole), u"Sūrat 36"_s);
    EXPECT_EQ(surahs.data(yasin, QuranBrowseList::ArabicNameRole), u"سُورَةُ 36"_s);
    EXPECT_EQ(surahs.data(yasin, QuranBrowseList::SubtitleRole), u"Chapter 36"_s);
    EXPECT_EQ(surahs.data(yasin, QuranBrowseList::TrailingRole), u"83"_s);
    EXPECT_EQ(surahs.data(yasin, QuranBrowseList::TrailingNoteRole), u"Meccan"_s);
    EXPECT_EQ(surahs.data(yasin, QuranBrowseList::SurahRole), 36);
    EXPECT_EQ(surahs.data(yasin, QuranBrowseList::AyahRole), 1);

    // A para no Arabic ayah carries shows no size.
    EXPECT_EQ(QuranBrowseList::paraRow({7, 5, 82, u"Sūrat 5"_s, 0}).trailing, QString());

    // One search narrows both lists; clearing it brings everything back.
    browse.setSearch(u"2:14"_s);
    // One search filters both lists at once: "2:14" leaves only para 2, while "  MECCAN " leaves
    // 89 surahs and no paras.
    EXPECT_EQ(column(paras, QuranBrowseList::TitleRole), QStringList{u"Para 2"_s});
    browse.setSearch(u"  MECCAN "_s);
    EXPECT_EQ(surahs.rowCount(), 89);
    EXPECT_EQ(paras.rowCount(), 0);
    browse.setSearch(QString());
    EXPECT_EQ(paras.rowCount(), 30);
    EXPECT_EQ(surahs.rowCount(), 114);
}

TEST_F(QuranBrowseTest, TheChosenListIsKeptInTheSettingsAndAnyOtherValueShowsSurahs)
{
    QuranBrowseModel browse;
    browse.setLibrary(&rig.library);
    browse.setSettings(&rig.settings);
    // With nothing stored in the settings, the tab reads "para".
    EXPECT_EQ(browse.tab(), u"para"_s) << "paras first on a fresh install";
    EXPECT_TRUE(browse.showsParas());

    QSignalSpy switched(&browse, &QuranBrowseModel::tabChanged);
    browse.setTab(u"surah"_s);
    EXPECT_EQ(rig.settings.quranBrowseTab(), u"surah"_s);
    EXPECT_FALSE(browse.showsParas());
    EXPECT_EQ(switched.count(), 1);
    // Only the exact lower-case "para" shows paras; a different case, the empty string and other
    // words all show surahs.
    for (const QString &stored : {u"Para"_s, u""_s, u"juz"_s}) {
        rig.settings.setQuranBrowseTab(stored);
        EXPECT_FALSE(browse.showsParas()) << stored.toStdString();
    }
    rig.settings.setQuranBrowseTab(u"para"_s);
    EXPECT_TRUE(browse.showsParas());
}

TEST(QuranBrowseSheet, BeforeAnyTextTheSheetSaysSoWhateverTheSearchAndFillsWhenTheLoadEnds)
{
    ReaderRig rig;
    QuranBrowseModel browse;
    browse.setLibrary(&rig.library);
    browse.setSettings(&rig.settings);
    QAbstractItemModelTester tester(browse.surahs(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Before rig.load() there are no surahs, and the empty state shows whatever the search is.
    // After the load, a search without hits gives an empty list rather than the empty state.
    EXPECT_TRUE(browse.showsEmptyState());
    browse.setSearch(u"2:14"_s);
    EXPECT_TRUE(browse.showsEmptyState());
    browse.setSearch(QString());

    rig.load();
    EXPECT_FALSE(browse.showsEmptyState());
    EXPECT_EQ(browse.surahs()->rowCount(), 114);
    browse.setSearch(u"no such surah"_s);
    EXPECT_FALSE(browse.showsEmptyState()) << "a search without hits shows an empty list";
    EXPECT_EQ(browse.surahs()->rowCount(), 0);
}

TEST(QuranBrowseSheet, OnScreenItListsFiltersPicksAndSwitches)
{
    ReaderRig rig;
    // The sheet gets the rig's settings and library as QObject properties, so it shares their
    // state and sees the later load.
    const QVariantMap properties{{u"settings"_s, QVariant::fromValue<QObject *>(&rig.settings)},
                                 {u"library"_s, QVariant::fromValue<QObject *>(&rig.library)}};
    {
        // This sheet is built before the load and destroyed before the loaded sheet is built.
        SheetHarness empty(u"QuranBrowseSheet"_s, QSize(520, 640), properties);
        ASSERT_TRUE(empty.isShown());
        empty.save(u"quran-browse-empty.png"_s);
        EXPECT_TRUE(empty.isShowing(u"emptyState"_s));
        EXPECT_FALSE(empty.isShowing(u"paraList"_s));
    }

    rig.load();
    rig.settings.setQuranBrowseTab(u"surah"_s);
    SheetHarness view(u"QuranBrowseSheet"_s, QSize(520, 640), properties);
    ASSERT_TRUE(view.isShown());
    // The spies connect by signature, because the signals are reached through a plain QQuickItem.
    QSignalSpy picked(view.item(), SIGNAL(selectSurah(int, int)));
    QSignalSpy closed(view.item(), SIGNAL(closeRequested()));

    // Types the search key by key into the window; processEvents then lets the filter and the list
    // update before the count is read.
    for (const char c : std::string("  meccan "))
        QTest::keyClick(view.window(), c);
    QCoreApplication::processEvents();
    auto *list = view.find<QQuickItem>(u"surahList"_s);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 89);
    view.save(u"quran-browse-surahs.png"_s);

    QQuickItem *first = nullptr;
    // itemAtIndex is called through the meta-object to get the first delegate; the click lands at
    // that item's centre in scene coordinates.
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first),
                              Q_ARG(int, 0));
    ASSERT_NE(first, nullptr);
    const QPointF centre = first->mapToScene({first->width() / 2, first->height() / 2});
    QTest::mouseClick(view.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    ASSERT_EQ(picked.count(), 1);
    // The signal carries (surah, ayah): here the first Meccan surah, opened at ayah 1.
    EXPECT_EQ(picked.first(), (QVariantList{1, 1})) << "surah 1 is the first Meccan one";
    EXPECT_EQ(closed.count(), 0) << "a pick alone does not close the sheet";

    // Clicking the para segment writes "para" to the settings and brings in the para list.
    ASSERT_TRUE(view.click(u"paraSegment"_s));
    EXPECT_EQ(rig.settings.quranBrowseTab(), u"para"_s);
    EXPECT_NE(view.find<QQuickItem>(u"paraList"_s), nullptr);

    // Escape and the done button each emit closeRequested once.
    QTest::keyClick(view.window(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    ASSERT_TRUE(view.click(u"doneButton"_s));
    EXPECT_EQ(closed.count(), 2);
}
