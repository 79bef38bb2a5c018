// The Qur'an reader: where it opens, how it moves, what it keeps, its keys
// and its full screen.

#include "Printing.h"
#include "ReaderRig.h"

#include "platform/Preferences.h"
#include "platform/SaveNotice.h"
#include "quran/QuranPageStyle.h"
#include "quran/QuranReaderModel.h"
#include "support/FakeWindowOperations.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;
using Content = QuranReaderModel::Content;

namespace {

// Pairs a surah number with an ayah number inside it. The defaulted equality compares both fields,
// so positions can be checked with EXPECT_EQ, and PrintTo makes a failing check show them as
// surah:ayah, for example 2:286.
struct Position {
    int surah;
    int ayah;

    friend bool operator==(const Position &, const Position &) = default;
    friend void PrintTo(const Position &p, std::ostream *os) { *os << p.surah << ':' << p.ayah; }
};

// Fixture for the tests that build a QuranReaderModel. Each test gets a fresh ReaderRig holding
// the library, the settings and the download stubs that every reader in the test shares, so a
// position saved by one reader is what the next reader of the same test restores.
class QuranReaderTest : public ::testing::Test
{
protected:
    // A reader for one showing, not yet on screen.
    std::unique_ptr<QuranReaderModel> makeReader()
    {
        // The reader is wired to the rig's library and settings but not yet shown. Tests that must
        // hold or fail a download before the first appear() start from here instead of
        // openReader().
        auto reader = std::make_unique<QuranReaderModel>();
        reader->setLibrary(&rig.library);
        reader->setSettings(&rig.settings);
        return reader;
    }
    // A reader on screen once its first load has ended.
    std::unique_ptr<QuranReaderModel> openReader()
    {
        auto reader = makeReader();
        // appear() starts the first load. Waiting until the library stops downloading means any
        // fetch has ended when the test begins, whether it succeeded or failed.
        reader->appear();
        // EXPECT rather than ASSERT, because a helper returning a value cannot use ASSERT. A
        // timeout is still reported, and the test goes on with whatever the reader shows.
        EXPECT_TRUE(ReaderRig::waitFor([&] { return !rig.library.isDownloading(); }));
        return reader;
    }
    // The ayah shown, by its number within the surah.
    static Position shown(const QuranReaderModel &reader)
    {
        const auto &current = reader.current();
        // With no current ayah, for example while loading or after a failure, this gives 0:0. That
        // can never match a real position, since surahs and ayahs are counted from 1.
        return current ? Position{current->surah, current->number} : Position{0, 0};
    }
    Position saved() const
    {
        // Reads the in-memory settings the reader writes to, so this shows what the reader asked
        // to save, not what reached the disk.
        return {rig.settings.quranResumeSurah(), rig.settings.quranResumeAyah()};
    }
    void save(Position position)
    {
        rig.settings.setQuranResumeSurah(position.surah);
        rig.settings.setQuranResumeAyah(position.ayah);
    }
    // What another process finds in the preferences file.
    static Position stored(AppSettings &settings)
    {
        // Opens the preferences file afresh from its standard path, so the check sees only what
        // has been written out to disk.
        const Preferences file(Preferences::standardPath());
        // Keys in the file are scoped by the settings' device id, giving keys such as
        // profile.<id>.quranResumeSurah.
        const QString prefix = u"profile."_s + settings.deviceId() + u'.';
        return {int(file.integer(prefix + u"quranResumeSurah"_s)),
                int(file.integer(prefix + u"quranResumeAyah"_s))};
    }

    // Declared last, so it is built before the readers made in each test body and outlives none of
    // them.
    ReaderRig rig;
};

} // namespace

TEST(QuranPageStyle, TheStoredSizeChoosesARowOfTheTableAndReadingFullScreenGrowsIt)
{
    using QuranPageStyle::Sizes;
    // The stored word is turned into a size row. Normal's row is arabic 40, translation 26 for the
    // surah name being the third field, and arabic line spacing 16.
    const QuranTextSize normal = QuranPageStyle::drawnSize(u"normal"_s);
    EXPECT_EQ(QuranPageStyle::sizes(normal), (Sizes{40, 22, 26, 16, 8}));
    // Each field is scaled by the full-screen factor. The expected 44.8 from 40 means the factor
    // is 1.12, and 22 × 1.12 = 24.64 and 26 × 1.12 = 29.12 follow.
    const Sizes grown = QuranPageStyle::sizes(normal, QuranPageStyle::fullScreenFactor);
    EXPECT_DOUBLE_EQ(grown.arabic, 44.8);
    EXPECT_DOUBLE_EQ(grown.translation, 24.64);
    EXPECT_DOUBLE_EQ(grown.surahName, 29.12);
    // Huge's arabic size is 84 and its line spacing 28, so 84 × 1.12 = 94.08 and 28 × 1.12 =
    // 31.36.
    const Sizes hugeGrown = QuranPageStyle::sizes(QuranTextSize::huge, 1.12);
    EXPECT_DOUBLE_EQ(hugeGrown.arabic, 94.08);
    EXPECT_DOUBLE_EQ(hugeGrown.arabicLineSpacing, 31.36);

    struct Case {
        QString stored;
        QString name, smaller, larger;
    };
    // Each case gives a stored word, the name it is drawn under, and the words one step smaller
    // and one step larger. The steps stop at small and at huge rather than wrapping.
    const Case cases[] = {
        {u"small"_s, u"Small"_s, u"small"_s, u"normal"_s},
        {u"normal"_s, u"Normal"_s, u"small"_s, u"large"_s},
        {u"large"_s, u"Large"_s, u"normal"_s, u"huge"_s},
        {u"huge"_s, u"Huge"_s, u"large"_s, u"huge"_s},
        // Matching counts case; anything unknown is drawn as the largest.
        {u"HUGE"_s, u"Huge"_s, u"large"_s, u"huge"_s},
        {u"Normal"_s, u"Huge"_s, u"large"_s, u"huge"_s},
        {u""_s, u"Huge"_s, u"large"_s, u"huge"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(QuranPageStyle::name(QuranPageStyle::drawnSize(c.stored)), c.name);
        EXPECT_EQ(QuranPageStyle::stepped(c.stored, -1), c.smaller);
        EXPECT_EQ(QuranPageStyle::stepped(c.stored, 1), c.larger);
    }
    // Extreme steps are clamped to the ends, so a step of INT_MIN or INT_MAX must give small or
    // huge rather than overflow into the wrong size.
    EXPECT_EQ(QuranPageStyle::stepped(u"large"_s, std::numeric_limits<int>::min()), u"small"_s);
    EXPECT_EQ(QuranPageStyle::stepped(u"large"_s, std::numeric_limits<int>::max()), u"huge"_s);
}

TEST(QuranPageStyle, UrduAndArabicTranslationsRunRightToLeft)
{
    // Only these exact lower-case codes run right to left. "UR" fails, so the check is case
    // sensitive, and an empty code counts as left to right.
    for (const QString &code : {u"ur"_s, u"ar"_s})
        EXPECT_TRUE(QuranPageStyle::isRightToLeft(code)) << code.toStdString();
    for (const QString &code : {u"en"_s, u""_s, u"UR"_s, u"de"_s, u"hi"_s})
        EXPECT_FALSE(QuranPageStyle::isRightToLeft(code)) << code.toStdString();
}

TEST_F(QuranReaderTest, EachTranslationIsSetInAFaceTheSystemHasForItsScript)
{
    auto reader = makeReader();
    const QStringList installed = QFontDatabase::families();
    // Every offered translation is tried in turn. Changing the setting alone must change
    // translationFont(), with no reload of the reader.
    for (const QuranLibrary::Edition &edition : QuranLibrary::translations()) {
        rig.settings.setQuranTranslationLang(edition.code);
        const QString face = reader->translationFont();
        // The face must be installed, or Qt would silently substitute another and the check below
        // would test the wrong font.
        EXPECT_TRUE(installed.contains(face))
            << edition.code.toStdString() << ": " << face.toStdString() << " is not installed";
        // The face itself has the letters of the language's own name.
        const QFontMetricsF metrics{QFont(face)};
        // Only letters of the language's own name are checked, so spaces and punctuation in it
        // cannot fail the test.
        for (const QChar c : edition.native) {
            if (c.isLetter()) {
                EXPECT_TRUE(metrics.inFont(c)) << edition.code.toStdString() << " lacks U+"
                                               << QString::number(c.unicode(), 16).toStdString();
            }
        }
    }
    EXPECT_EQ(reader->arabicFont(), u"Amiri Quran"_s);
    EXPECT_TRUE(installed.contains(reader->arabicFont()));
}

TEST_F(QuranReaderTest, AFreshStartOpensAtTheFirstAyahAfterTheFirstLoad)
{
    // Removing the stored Arabic text forces a real download, so the loading state can be seen
    // before any text is there.
    ReaderRig::unstore(ReaderRig::arabic);
    auto reader = makeReader();
    reader->appear();
    EXPECT_EQ(reader->content(), Content::Loading);
    EXPECT_EQ(reader->loadingText(), u"Downloading Arabic text…"_s);
    EXPECT_FALSE(reader->showsBottomBar()) << "nothing to page through yet";
    ASSERT_TRUE(ReaderRig::waitFor([&] { return !rig.library.isDownloading(); }));

    EXPECT_EQ(reader->content(), Content::Page);
    EXPECT_EQ(shown(*reader), (Position{1, 1}));
    // The Arabic line begins with U+200F, the right-to-left mark, ahead of the ayah's own text.
    EXPECT_EQ(reader->arabicText(), QChar(0x200F)
                                        + QuranEditions::ayahText(ReaderRig::arabic, 1, 1,
                                                                  QuranEditions::Script::arabic));
    // endsWith, because the translation line may carry a prefix of its own before the ayah text,
    // as the Urdu case later shows with U+200F.
    EXPECT_TRUE(reader->translationText().endsWith(
        QuranEditions::ayahText(ReaderRig::english, 1, 1, QuranEditions::Script::latin)));
    EXPECT_EQ(reader->titleText(), u"Read Qur’an"_s);
    EXPECT_TRUE(reader->showsBottomBar());
    // Even a fresh start writes 1:1 once the first load ends.
    EXPECT_EQ(saved(), (Position{1, 1}));
}

TEST_F(QuranReaderTest, TheSavedPositionIsCorrectedIntoRangeAndTheCorrectionSaved)
{
    rig.load();
    // Surahs out of range are clamped to 1 or 114 and keep their ayah. Ayahs out of range in a
    // valid surah go to ayah 1, not to the last, so 2:999 opens at 2:1 although surah 2 has 286
    // ayahs. The valid 36:83 is kept, and every corrected position is also saved back.
    const struct {
        Position saved, opens;
    } cases[] = {
        {{0, 5}, {1, 5}}, {{-3, 2}, {1, 2}}, {{115, 3}, {114, 3}}, {{1000, 1}, {114, 1}},
        {{2, 0}, {2, 1}}, {{2, -7}, {2, 1}}, {{2, 999}, {2, 1}},   {{36, 83}, {36, 83}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.saved));
        save(c.saved);
        // A new reader for each case, each restoring from the position just saved.
        auto reader = openReader();
        EXPECT_EQ(shown(*reader), c.opens);
        EXPECT_EQ(saved(), c.opens);
    }
}

TEST_F(QuranReaderTest, MovesCrossSurahsOneAyahAtATimeAndStopAtTheEnds)
{
    // 2:286 is the last ayah of surah 2, so one step forward has to cross into surah 3.
    save({2, 286});
    auto reader = openReader();
    ASSERT_EQ(shown(*reader), (Position{2, 286}));

    reader->goNext();
    EXPECT_EQ(shown(*reader), (Position{3, 1}));
    EXPECT_EQ(saved(), (Position{3, 1}));
    // Checks the preferences file right after the move, with no sync or close in between.
    EXPECT_EQ(stored(rig.settings), (Position{3, 1})) << "in the preferences at once";
    reader->goPrev();
    EXPECT_EQ(shown(*reader), (Position{2, 286}));
    EXPECT_EQ(saved(), (Position{2, 286}));

    // browsePicked jumps straight to a position. At 1:1 there is nothing before, and at 114:6
    // nothing after, so a move there changes nothing.
    reader->browsePicked(1, 1);
    EXPECT_FALSE(reader->canGoPrevious());
    EXPECT_TRUE(reader->canGoNext());
    reader->goPrev();
    EXPECT_EQ(shown(*reader), (Position{1, 1})) << "no wrap to the last surah";

    reader->browsePicked(114, 6);
    EXPECT_FALSE(reader->canGoNext());
    reader->goNext();
    EXPECT_EQ(shown(*reader), (Position{114, 6})) << "no wrap to the first surah";
    EXPECT_EQ(saved(), (Position{114, 6}));
    reader->goPrev();
    EXPECT_EQ(shown(*reader), (Position{114, 5}));
    EXPECT_TRUE(reader->canGoNext());
}

TEST_F(QuranReaderTest, APickInTheBrowseSheetGoesThereSavesItAndGivesTheKeysBack)
{
    auto reader = openReader();
    reader->openBrowse();
    EXPECT_TRUE(reader->showBrowse());
    // Watched from here, because browsePicked must hand the keyboard back to the page once the
    // sheet closes.
    QSignalSpy focus(reader.get(), &QuranReaderModel::focusRequested);

    // false tells the caller the key went unhandled, so the open sheet gets it and the page does
    // not move.
    EXPECT_FALSE(reader->handleKey(Qt::Key_Right)) << "the arrows are the sheet's while it is open";
    EXPECT_EQ(shown(*reader), (Position{1, 1}));

    // Para 2 starts at 2:142.
    const QuranLibrary::ParaMeta para2 = rig.library.paras().at(1);
    reader->browsePicked(para2.startSurah, para2.startAyah);
    EXPECT_EQ(shown(*reader), (Position{2, 142}));
    // ayahIndex counts from 0 within the surah, so ayah 142 gives index 141.
    EXPECT_EQ(reader->ayahIndex(), 141);
    EXPECT_EQ(saved(), (Position{2, 142}));
    EXPECT_FALSE(reader->showBrowse());
    // The focus request may come later, from the event loop, so the test waits for it with a
    // 30-second limit.
    EXPECT_TRUE(focus.wait(30'000)) << "the page takes the keyboard back";
    EXPECT_TRUE(reader->handleKey(Qt::Key_Right));
    EXPECT_EQ(shown(*reader), (Position{2, 143}));

    reader->openBrowse();
    reader->closeBrowse();
    EXPECT_FALSE(reader->showBrowse());
    EXPECT_EQ(shown(*reader), (Position{2, 143})) << "closing moves nothing";
}

TEST_F(QuranReaderTest, TheHeaderAndTheBrowseButtonNameTheAyahsParaAndSurah)
{
    // Ayat 2:255 lies in para 3, and 286 is the ayah count of surah 2. The surah names here come
    // from the rig's text.
    save({2, 255});
    auto reader = openReader();
    EXPECT_TRUE(reader->hasHeader());
    EXPECT_EQ(reader->positionText(), u"Para 3 · Ayah 255 of 286"_s);
    EXPECT_EQ(reader->englishLineText(), u"Sūrat 2 · Chapter 2"_s);
    EXPECT_EQ(reader->surahNameText(), QChar(0x200F) + u"سُورَةُ 2"_s);
    EXPECT_EQ(reader->browseButtonTitle(), u"Para 3 · 2. Sūrat 2"_s);
}

TEST_F(QuranReaderTest, TextSizesFollowTheSettingAndGrowInReadingFullScreen)
{
    FakeWindowOperations windows;
    auto reader = openReader();
    // The reader reads the size from the settings when asked, so setting it after openReader() is
    // enough.
    rig.settings.setQuranTextSize(u"normal"_s);
    EXPECT_EQ(reader->arabicSize(), 40);
    EXPECT_EQ(reader->translationSize(), 22);
    EXPECT_EQ(reader->surahNameSize(), 26);
    EXPECT_EQ(reader->textSizeName(), u"Normal"_s);
    EXPECT_TRUE(reader->showsSavedNote());
    // Page spacing and margin come from the style, not from the size row: 20 and 16 here, then 32
    // and 28 in reading full screen.
    EXPECT_EQ(reader->pageSpacing(), 20);
    EXPECT_EQ(reader->arabicMargin(), 16);

    // Reading full screen scales the sizes by 1.12, as traced in the style test above, and hides
    // the toolbar, bottom bar, title and saved note.
    reader->enterReadingFullScreen();
    EXPECT_DOUBLE_EQ(reader->arabicSize(), 44.8);
    EXPECT_DOUBLE_EQ(reader->translationSize(), 24.64);
    EXPECT_DOUBLE_EQ(reader->surahNameSize(), 29.12);
    EXPECT_FALSE(reader->showsSavedNote());
    EXPECT_EQ(reader->pageSpacing(), 32);
    EXPECT_EQ(reader->arabicMargin(), 28);
    EXPECT_EQ(reader->pageEndSpace(), 100);
    EXPECT_EQ(reader->titleText(), QString());
    EXPECT_FALSE(reader->showsToolbar());
    EXPECT_FALSE(reader->showsBottomBar());
    EXPECT_TRUE(reader->showsFullscreenControls());
    // The line height must exceed the size plus the scaled spacing, 44.8 + 17.92, because the face
    // adds line height of its own.
    EXPECT_GT(reader->arabicLineHeight(), reader->arabicSize() + 16 * 1.12)
        << "the face's own line and the spacing";
    reader->exitReadingFullScreen();

    // An unknown word, upper case included, is drawn as huge, with arabic size 84, so it can only
    // shrink.
    rig.settings.setQuranTextSize(u"HUGE"_s);
    EXPECT_EQ(reader->arabicSize(), 84);
    EXPECT_EQ(reader->textSizeName(), u"Huge"_s);
    EXPECT_FALSE(reader->canGrowText());
    EXPECT_TRUE(reader->canShrinkText());
    // Stepping writes the lower-case word back to the settings. Three steps down from huge pass
    // large and normal to small, whose arabic size is 28.
    reader->stepTextSize(-1);
    EXPECT_EQ(rig.settings.quranTextSize(), u"large"_s);
    reader->stepTextSize(-1);
    reader->stepTextSize(-1);
    EXPECT_FALSE(reader->canShrinkText());
    EXPECT_TRUE(reader->canGrowText());
    EXPECT_EQ(reader->arabicSize(), 28);
}

TEST_F(QuranReaderTest, OnePressOfAnArrowMovesOneAyahAndEscapeLeavesFullScreenBeforeClosing)
{
    FakeWindowOperations windows;
    windows.setKeyWindow(windows.add());
    auto reader = openReader();
    QSignalSpy closed(reader.get(), &QuranReaderModel::closeRequested);

    // Each arrow press moves one ayah: two Rights from 1:1 reach 1:3, and one Left goes back to
    // 1:2.
    EXPECT_TRUE(reader->handleKey(Qt::Key_Right));
    EXPECT_TRUE(reader->handleKey(Qt::Key_Right));
    EXPECT_EQ(shown(*reader), (Position{1, 3}));
    EXPECT_TRUE(reader->handleKey(Qt::Key_Left));
    EXPECT_EQ(shown(*reader), (Position{1, 2}));
    // Up and Space are not taken, so returning false passes them on to the caller.
    EXPECT_FALSE(reader->handleKey(Qt::Key_Up));
    EXPECT_FALSE(reader->handleKey(Qt::Key_Space));

    reader->enterReadingFullScreen();
    // Escape is handled in layers: first it leaves reading full screen, and only a second press
    // asks to close the reader.
    EXPECT_TRUE(reader->handleKey(Qt::Key_Escape));
    EXPECT_FALSE(reader->fullscreen());
    EXPECT_EQ(closed.count(), 0) << "the first Escape only leaves reading full screen";
    EXPECT_TRUE(reader->handleKey(Qt::Key_Escape));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(saved(), (Position{1, 2}));

    reader->openBrowse();
    // With the browse sheet open, Escape closes the sheet and no close request is sent.
    EXPECT_TRUE(reader->handleKey(Qt::Key_Escape));
    EXPECT_FALSE(reader->showBrowse()) << "Escape closes the open sheet, not the reader";
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(QuranReaderTest, BeforeAnyTextTheArrowsStepThroughSurahsAndSaveNothing)
{
    save({5, 10});
    // The Arabic download is held, so the reader stays in its loading state until releaseHeld().
    rig.holdDownload(ReaderRig::arabic);
    auto reader = makeReader();
    reader->appear();
    ASSERT_TRUE(rig.heldRequestArrived());
    // With no text yet, the arrows only change selectedSurah. Left from surah 1 stays at 1, two
    // Rights reach 3, and the ayah index and the saved 5:10 are left alone.
    reader->handleKey(Qt::Key_Left);
    EXPECT_EQ(reader->selectedSurah(), 1);
    reader->handleKey(Qt::Key_Right);
    reader->handleKey(Qt::Key_Right);
    EXPECT_EQ(reader->selectedSurah(), 3);
    EXPECT_EQ(reader->ayahIndex(), 0);
    EXPECT_EQ(saved(), (Position{5, 10}));

    ASSERT_TRUE(rig.releaseHeld());
    // Once the text arrives, the saved position wins over the surah the keys picked.
    EXPECT_EQ(shown(*reader), (Position{5, 10})) << "the restore replaces where the keys went";
}

// The saved position is applied as soon as the text is there, so a reader
// opened again, or closed before its own load ends, never saves the first
// ayah over it.
TEST_F(QuranReaderTest, TheSavedPositionSurvivesAnEarlyCloseDuringASlowLoad)
{
    // Arabic and English are loaded first, so only the German translation has to download when the
    // reader opens.
    rig.load(u"en"_s);
    save({18, 10});
    rig.settings.setQuranTranslationLang(u"de"_s);
    rig.holdDownload(ReaderRig::german);
    {
        auto reader = makeReader();
        reader->appear();
        EXPECT_EQ(shown(*reader), (Position{18, 10})) << "at once: the text is already there";
        EXPECT_EQ(reader->content(), Content::Page) << "no loading view on a second opening";
        ASSERT_TRUE(rig.heldRequestArrived());
        // Closing while German is still held must keep 18:10, both in memory and on disk.
        reader->closeReader();
    }
    EXPECT_EQ(saved(), (Position{18, 10}));
    EXPECT_EQ(stored(rig.settings), (Position{18, 10}));
    ASSERT_TRUE(rig.releaseHeld());
    EXPECT_EQ(saved(), (Position{18, 10})) << "the load ending after the close changes nothing";
}

TEST_F(QuranReaderTest, ACloseBeforeTheFirstTextArrivesSavesNothing)
{
    save({7, 20});
    // With the Arabic text held, no ayah exists yet, so neither goNext nor closing may write a
    // position.
    rig.holdDownload(ReaderRig::arabic);
    {
        auto reader = makeReader();
        reader->appear();
        ASSERT_TRUE(rig.heldRequestArrived());
        EXPECT_EQ(reader->content(), Content::Loading);
        reader->goNext();
        reader->closeReader();
    }
    ASSERT_TRUE(rig.releaseHeld());
    // The library still ends the load after the reader is gone, and the saved 7:20 is untouched.
    EXPECT_TRUE(rig.library.isReady());
    EXPECT_EQ(saved(), (Position{7, 20}));
}

TEST_F(QuranReaderTest, AFailedFirstLoadOffersARetryWhichThenOpensTheSavedPosition)
{
    save({4, 12});
    ReaderRig::unstore(ReaderRig::arabic);
    // A 503 answer makes the first load fail.
    rig.serve(ReaderRig::arabic, Answer::html("<html>busy</html>", 503));
    auto reader = openReader();
    EXPECT_EQ(reader->content(), Content::Failed);
    // The reader shows the library's own error message.
    EXPECT_EQ(reader->errorText(), rig.library.errorMessage());
    EXPECT_FALSE(reader->errorText().isEmpty());
    EXPECT_FALSE(reader->showsBottomBar());
    reader->goNext();
    EXPECT_EQ(saved(), (Position{4, 12})) << "nothing is saved while the text is missing";

    // The same URL now serves the real edition, so retry() loads it.
    rig.serve(ReaderRig::arabic, Answer::json(ReaderRig::edition(ReaderRig::arabic)));
    reader->retry();
    // Content becomes Page once the library is ready. The second wait lets any remaining download
    // end before the saved position is checked.
    ASSERT_TRUE(ReaderRig::waitFor([&] { return rig.library.isReady(); }));
    EXPECT_EQ(reader->content(), Content::Page);
    EXPECT_EQ(shown(*reader), (Position{4, 12}));
    ASSERT_TRUE(ReaderRig::waitFor([&] { return !rig.library.isDownloading(); }));
    EXPECT_EQ(saved(), (Position{4, 12}));
}

TEST_F(QuranReaderTest, AChangedTranslationKeepsTheAyahAndThePageStaysMeanwhile)
{
    save({3, 10});
    auto reader = openReader();
    // Changing the language starts a German download that is held, so the test can look at the
    // reader while it waits.
    rig.holdDownload(ReaderRig::german);
    rig.settings.setQuranTranslationLang(u"de"_s);
    ASSERT_TRUE(rig.heldRequestArrived());
    // The old page and bottom bar stay visible during a reload; only a first load shows the
    // loading view.
    EXPECT_EQ(reader->content(), Content::Page) << "the page stays while the new one loads";
    EXPECT_TRUE(reader->showsBottomBar());
    ASSERT_TRUE(rig.releaseHeld());
    // Once German arrives the reader stays on 3:10 and shows German text for that ayah, left to
    // right.
    EXPECT_EQ(shown(*reader), (Position{3, 10}));
    EXPECT_TRUE(reader->translationText().endsWith(
        QuranEditions::ayahText(ReaderRig::german, 3, 10, QuranEditions::Script::latin)));
    EXPECT_FALSE(reader->translationRightToLeft());

    rig.settings.setQuranTranslationLang(u"ur"_s);
    // Waits until the Urdu text is in place, because the download and the text update may end at
    // different times.
    ASSERT_TRUE(ReaderRig::waitFor([&] {
        return !rig.library.isDownloading() && reader->translationText().contains(ReaderRig::urdu);
    }));
    EXPECT_TRUE(reader->translationRightToLeft());
    // Right-to-left translations are prefixed with U+200F, as the Arabic line is.
    EXPECT_TRUE(reader->translationText().startsWith(QChar(0x200F)));
}

TEST_F(QuranReaderTest, AFailedReloadInReadingFullScreenShowsTheErrorAndEscapeStillLeaves)
{
    FakeWindowOperations windows;
    windows.setKeyWindow(windows.add());
    auto reader = openReader();
    reader->enterReadingFullScreen();
    // The German translation answers 404, so the reload fails while reading full screen is on.
    rig.serve(ReaderRig::german, Answer::html("<html>gone</html>", 404));
    rig.settings.setQuranTranslationLang(u"de"_s);
    ASSERT_TRUE(ReaderRig::waitFor([&] { return !rig.library.isDownloading(); }));
    EXPECT_EQ(reader->content(), Content::Failed);
    // The full-screen controls are hidden over the error, yet Escape must still leave reading full
    // screen and give the window back.
    EXPECT_FALSE(reader->showsFullscreenControls());
    EXPECT_TRUE(reader->handleKey(Qt::Key_Escape));
    EXPECT_FALSE(reader->fullscreen());
    EXPECT_FALSE(windows.isFullScreen(1));
}

TEST_F(QuranReaderTest, TheReaderGivesBackOnlyTheFullScreenItTook)
{
    FakeWindowOperations windows;
    const quintptr main = windows.add();
    windows.setKeyWindow(main);
    auto reader = openReader();

    // A window in a normal state goes full screen with the reader and back.
    reader->enterReadingFullScreen();
    EXPECT_TRUE(windows.isFullScreen(main));
    EXPECT_TRUE(reader->enteredSystemFullScreen());
    reader->exitReadingFullScreen();
    EXPECT_FALSE(windows.isFullScreen(main));
    EXPECT_FALSE(reader->enteredSystemFullScreen());

    // One already in full screen stays there throughout and after.
    windows.setFullScreen(main, true);
    reader->enterReadingFullScreen();
    EXPECT_FALSE(reader->enteredSystemFullScreen());
    reader->exitReadingFullScreen();
    reader->closeReader();
    EXPECT_TRUE(windows.isFullScreen(main));
    // toggled() counts system switches: two from the first enter and exit, none from the second
    // round.
    EXPECT_EQ(windows.toggled().size(), 2) << "only the first round trip toggled";

    // Left by the user meanwhile: nothing to give back, and nothing toggled.
    windows.setFullScreen(main, false);
    // Entering toggles once, giving 3. The user then leaves full screen, so the exit finds nothing
    // to give back and toggles nothing more.
    reader->enterReadingFullScreen();
    windows.setFullScreen(main, false);
    reader->exitReadingFullScreen();
    EXPECT_FALSE(windows.isFullScreen(main));
    EXPECT_EQ(windows.toggled().size(), 3);
    EXPECT_FALSE(reader->enteredSystemFullScreen());
}

TEST_F(QuranReaderTest, ClosingOrLeavingTheScreenRestoresTheWindowTheReaderMadeFullScreen)
{
    FakeWindowOperations windows;
    const quintptr main = windows.add();
    windows.setKeyWindow(main);
    {
        auto reader = openReader();
        reader->enterReadingFullScreen();
        // Closing gives back the system full screen but leaves the reader's own fullscreen() flag
        // as it was.
        reader->closeReader();
        EXPECT_FALSE(windows.isFullScreen(main)) << "Done restores it";
        EXPECT_TRUE(reader->fullscreen()) << "reading full screen is left as it was";
    }
    {
        auto reader = openReader();
        // A new reader starts outside reading full screen whatever the last one did.
        EXPECT_FALSE(reader->fullscreen()) << "every opening starts outside it";
        reader->enterReadingFullScreen();
        EXPECT_TRUE(windows.isFullScreen(main));
        // disappear() also gives back the window.
        reader->disappear();
        EXPECT_FALSE(windows.isFullScreen(main)) << "leaving the screen restores it";
    }
    {
        auto reader = openReader();
        reader->enterReadingFullScreen();
    } // a view torn down without a word
    // Destroying the reader without close or disappear still restores the window.
    EXPECT_FALSE(windows.isFullScreen(main));
}

TEST_F(QuranReaderTest, FullScreenFindsAVisibleWindowWithoutAKeyOneAndNeverTouchesAnother)
{
    FakeWindowOperations windows;
    // The first window added is hidden and the second visible. With no key window, the reader must
    // pass over the hidden one.
    const quintptr hidden = windows.add(false);
    const quintptr main = windows.add();
    auto reader = openReader();

    reader->enterReadingFullScreen();
    EXPECT_FALSE(windows.isFullScreen(hidden));
    EXPECT_TRUE(windows.isFullScreen(main)) << "the first visible window, with no key window";

    // Another window in full screen of its own holds the keyboard when the
    // reader gives back what it took: only the reader's window comes out.
    const quintptr other = windows.add(true, true);
    windows.setKeyWindow(other);
    reader->exitReadingFullScreen();
    EXPECT_FALSE(windows.isFullScreen(main));
    EXPECT_TRUE(windows.isFullScreen(other));

    // With none, a fake holding no window, reading full screen still works, but no system full
    // screen is recorded and nothing is toggled.
    FakeWindowOperations none;
    reader->enterReadingFullScreen();
    EXPECT_TRUE(reader->fullscreen()) << "reading full screen works without a window";
    EXPECT_FALSE(reader->enteredSystemFullScreen());
    EXPECT_TRUE(none.toggled().isEmpty());
}

TEST_F(QuranReaderTest, TheNoteUnderThePageSaysSoWhenTheReadingPositionCannotBeSaved)
{
    rig.load();
    auto reader = openReader();
    EXPECT_EQ(reader->property("savedNoteText").toString(), u"Progress saved automatically"_s);

    // The home can no longer be written: a file stands where the settings
    // folder was.
    const QString folder = QFileInfo(Preferences::standardPath()).absolutePath();
    // Replacing the settings folder with a plain file makes any later write of the preferences
    // fail.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    reader->goNext();
    // sync() forces the write, so the failure happens now rather than at some later flush.
    Preferences::standard().sync();
    // The writer's report reaches the notice on its own thread.
    QCoreApplication::sendPostedEvents(&SaveNotice::shared());
    EXPECT_EQ(reader->property("savedNoteText").toString(),
              u"Progress cannot be saved: the folder may not be written to"_s);
}
