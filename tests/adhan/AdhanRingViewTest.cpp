/*
 * Checks AdhanRingModel, which turns the shared player's current adhan and the window size into
 * the overlay's texts, rows, chips and sizes, and then the QML overlay drawn offscreen. The
 * fixture rings an adhan through the real player with fake sound, so a model built before the ring
 * still reflects it. Most tests set a width and height and read metrics, scales or rows back.
 * RingWindow loads the overlay view in a window, reaches its model through the root object's
 * "model" property and maps named items into window coordinates for the layout checks. TearDown
 * clears the blessing source and stops the player, so each test starts idle.
 */
#include "adhan/AdhanPlayer.h"
#include "adhan/AdhanRingModel.h"
#include "model/AdhanTexts.h"
#include "model/Theme.h"
#include "support/FakeSound.h"
#include "support/OffscreenRender.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Six chips, the most any case uses; tests take the first n with mid.
const QStringList ishaChips = {"4 Sunnah", "4 Fard", "2 Sunnah", "2 Nafl", "3 Witr", "2 Nafl"};

class AdhanRingTest : public ::testing::Test
{
protected:
    // The blessing source is static, so it must be reset here, or a card set by one test would
    // show in the next.
    void TearDown() override
    {
        AdhanRingModel::setBlessingSource({});
        player.stop();
        clock.advance(24h);
        QCoreApplication::processEvents();
    }

    // The arguments not given are fixed at empty strings, 0 and false. With no play length and a
    // fake recording, only stop or the teardown ends the adhan.
    void ring(const QString &kind, const QString &title, const QString &text,
              const QString &prayerName, const QString &rakatTitle, const QStringList &rakatLines,
              const QString &rakatTotal)
    {
        player.play(kind, title, text, prayerName, "", "", 0, false, rakatTitle, rakatLines,
                    rakatTotal);
    }

    void ringFajr()
    {
        const AdhanTexts::Table ar = AdhanTexts::table("ar");
        // The Arabic fajr text. The test below expects it to split into nine rows, with the dawn
        // lines at indices 5 and 6.
        ring("fajr", ar.fajrTitle, ar.fajr, "الفجر", "الفجر", {"2 Sunnah", "2 Fard"}, "4 total");
    }

    static QStringList texts(const AdhanRingTextList *list)
    {
        QStringList out;
        // Collects only each row's text; colours and fonts are checked separately.
        for (const auto &row : list->rows())
            out << row.text;
        return out;
    }

    TempHome home;
    VirtualClock clock;
    FakeSpeaker speaker;
    FakeAudioFilePlayers recordings;
    AdhanPlayer &player = AdhanPlayer::shared();
};

// The overlay as the root view shows it, in a window of its own.
struct RingWindow {
    explicit RingWindow(QSize size)
    {
        // The root object takes the view's size, so the model sees the window's width and height
        // and picks its tier from them.
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        view.setSource(QUrl("qrc:/Sorvane/AdhanRingView.qml"));
        view.show();
        // Kept as a flag rather than asserted here; each test checks it before grabbing.
        exposed = QTest::qWaitForWindowExposed(&view);
    }
    AdhanRingModel *model() const
    {
        // nullptr when the QML failed to load and there is no root object.
        return view.rootObject() ? view.rootObject()->property("model").value<AdhanRingModel *>()
                                 : nullptr;
    }
    QQuickItem *item(const char *name) const
    {
        // Needs a root object; an objectName that no item has gives nullptr.
        return view.rootObject()->findChild<QQuickItem *>(name);
    }
    // Where an item sits in the window.
    QRectF rect(const char *name) const
    {
        QQuickItem *i = item(name);
        // An item that is not found gives an empty rect, which the bounds checks then fail on.
        return i ? i->mapRectToScene(QRectF(0, 0, i->width(), i->height())) : QRectF();
    }
    QQuickView view;
    bool exposed = false;
};

} // namespace

// Traced from the cases: a height of 699 or less is small whatever the width, and 780 or more with
// a width of 520 or more is large. Everything between, or narrower than 520, is medium. Small and
// medium are both compact.
TEST(AdhanRingModel, TheWindowSizePicksTheTier)
{
    const struct {
        qreal w, h;
        const char *tier;
        bool compact;
        qreal spacing, symbol, title, lineSize;
    } cases[] = {
        {1000, 690, "small", true, 8, 36, 24, 13},   {500, 900, "medium", true, 12, 48, 28, 15},
        {1280, 860, "large", false, 22, 70, 34, 18}, {1000, 779, "medium", true, 12, 48, 28, 15},
        {1000, 780, "large", false, 22, 70, 34, 18}, {519, 780, "medium", true, 12, 48, 28, 15},
        {520, 780, "large", false, 22, 70, 34, 18},  {519, 699, "small", true, 8, 36, 24, 13},
    };
    for (const auto &c : cases) {
        AdhanRingModel model;
        model.setWidth(c.w);
        model.setHeight(c.h);
        const AdhanRingMetrics m = model.metrics();
        const std::string at = std::to_string(int(c.w)) + "x" + std::to_string(int(c.h));
        EXPECT_EQ(model.tier(), c.tier) << at;
        EXPECT_EQ(m.compact, c.compact) << at;
        EXPECT_EQ(m.spacing, c.spacing) << at;
        EXPECT_EQ(m.symbolSize, c.symbol) << at;
        EXPECT_EQ(m.titleSize, c.title) << at;
        EXPECT_EQ(m.lineSize, c.lineSize) << at;
        // Compact tiers use 14 of side padding and 20 below Stop; the large tier uses 24 and 40.
        EXPECT_EQ(m.sidePadding, c.compact ? 14 : 24) << at;
        EXPECT_EQ(m.stopBottomPadding, c.compact ? 20 : 40) << at;
    }
}

TEST(AdhanRingModel, TheLinesBlockNeverOutgrowsTheWindowOr560)
{
    const struct {
        qreal w, h, maxWidth;
    } cases[] = {{300, 900, 272}, {1280, 860, 560}, {590, 860, 534}, {600, 690, 560}, {10, 600, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(AdhanRingModel::metricsFor(c.w, c.h).linesMaxWidth, c.maxWidth) << c.w;
}

TEST(AdhanRingModel, TooTallAColumnShrinksItsLinesFirstThenAsAWhole)
{
    AdhanRingModel model;
    // With no player there is no for line and no rak'at block, so their measured heights of 20 and
    // 50 are left out of every sum below.
    model.setPlayer(nullptr); // no "for" line, no rak'at block
    model.setWidth(1000);
    model.setHeight(600); // small: spacing 8, symbol 36, least spaces 6 and 4, Stop padding 20
    // Feeds in the row heights the view would measure, keyed by row name.
    const auto measure = [&](int lines) {
        model.setRowHeights({{"label", 10},
                             {"forLine", 20},
                             {"lines", lines},
                             {"rakat", 50},
                             {"note", 30},
                             {"stop", 40}});
    };
    measure(300);
    // The title's line is the model's own: 24 × 1.36, rounded.
    EXPECT_EQ(model.naturalHeight(), 6 + 36 + 10 + 33 + 300 + 4 + 30 + 40 + 20 + 7 * 8);
    EXPECT_EQ(model.linesScale(), 1);
    EXPECT_EQ(model.fitScale(), 1);

    measure(460);
    // 235 + 460 = 695 is too tall, so the lines alone shrink, to (600 − 235) / 460 ≈ 0.79, and the
    // column then fits whole.
    EXPECT_DOUBLE_EQ(model.linesScale(), (600.0 - 235) / 460);
    EXPECT_DOUBLE_EQ(model.fitScale(), 1);

    measure(800); // 0.46 would fit; the lines stop at 0.65
    EXPECT_DOUBLE_EQ(model.linesScale(), 0.65);
    // At the 0.65 floor the column is 235 + 520 = 755 high, so the whole column shrinks by 600 /
    // 755 ≈ 0.79.
    EXPECT_DOUBLE_EQ(model.fitScale(), 600 / (235 + 800 * 0.65));
}

TEST_F(AdhanRingTest, ShowsThePlayersAdhanWithTheBundlesLabels)
{
    AdhanRingModel model;
    model.setWidth(1280);
    model.setHeight(860);
    // The testers check the lines and chips models for item-model consistency as ringing an adhan
    // changes them.
    QAbstractItemModelTester linesTester(model.lines());
    QAbstractItemModelTester chipsTester(model.chips());
    // Blank and whitespace-only lines are removed, and each remaining line is trimmed.
    ring("regular", "Adhan",
         "  Allahu Akbar\n\n\tHayya 'ala as-salah  \n \t \nLa ilaha illa Allah\n", "Isha", "Isha",
         ishaChips, "17 total");

    EXPECT_TRUE(model.ringing());
    EXPECT_EQ(model.adhanNow(), "ADHAN NOW");
    EXPECT_EQ(model.title(), "Adhan");
    EXPECT_TRUE(model.showFor());
    EXPECT_EQ(model.forLine(), "Time for Isha");
    EXPECT_EQ(texts(model.lines()),
              QStringList({"Allahu Akbar", "Hayya 'ala as-salah", "La ilaha illa Allah"}))
        << "blank lines vanish, indentation is trimmed";
    EXPECT_TRUE(model.showRakat());
    EXPECT_EQ(model.rakatHeading(), "Rakats · Isha");
    EXPECT_EQ(texts(model.chips()), ishaChips);
    EXPECT_TRUE(model.showRakatTotal());
    EXPECT_EQ(model.rakatTotal(), "17 total");
    EXPECT_EQ(model.stopText(), "Stop");

    // Labels are keyed by name; the adhan_for label goes before the prayer name.
    model.setLabels({{"adhan_now", "الأذان الآن"}, {"adhan_for", "وقت"}, {"stop", "إيقاف"}});
    EXPECT_EQ(model.adhanNow(), "الأذان الآن");
    EXPECT_EQ(model.forLine(), "وقت Isha");
    EXPECT_EQ(model.stopText(), "إيقاف");
    EXPECT_EQ(model.rakatHeading(), "Rakats · Isha") << "keys the bundle lacks stay English";
}

TEST_F(AdhanRingTest, ChipsTakeColumnsOfTheLeastWidthInEvenRows)
{
    // One model follows each ring. Its width and height are set after the ring, so its columns are
    // worked out again for each case.
    AdhanRingModel model;
    const struct {
        qreal w, h;
        int chips;
        int columns;
        qreal chipWidth;
    } cases[] = {
        {1280, 860, 6, 3, 99}, // room for four of 99 in 420; six fill two rows of three
        {1280, 860, 4, 4, 99},
        {1280, 860, 2, 2, 99},
        {1000, 690, 6, 3, 79},   // compact: 340 wide, at least 72 each
        {300, 900, 6, 3, 85.33}, // 272 wide: three fit
        {300, 900, 5, 3, 85.33},
        {120, 690, 6, 1, 92}, // not even one of the least width: one, as wide as there is room
    };
    // Traced: the chip width comes from the most columns of at least the least width that fit,
    // with 8 between them. At 1000×690 there is 340 of width, four chips of 72 fit, and (340 − 24)
    // / 4 = 79; six chips then take three columns, making two even rows at that width. At 120 wide
    // not even one fits, so a single column fills the 92 there is.
    for (const auto &c : cases) {
        ring("regular", "Adhan", "Allahu Akbar", "Isha", "Isha", ishaChips.mid(0, c.chips), "");
        model.setWidth(c.w);
        model.setHeight(c.h);
        EXPECT_EQ(model.chipColumns(), c.columns) << c.w << " " << c.chips;
        EXPECT_NEAR(model.chipWidth(), c.chipWidth, 0.01) << c.w << " " << c.chips;
        // The block's width is the columns' widths plus the 8-wide gaps between them.
        EXPECT_NEAR(model.chipsWidth(), c.columns * c.chipWidth + (c.columns - 1) * 8, 0.05)
            << c.w << " " << c.chips;
    }
}

TEST_F(AdhanRingTest, RowsThatHaveNothingToShowAreLeftOut)
{
    AdhanRingModel model;
    ring("regular", "Adhan", "Allahu Akbar", "", "Asr", {}, "8 total");
    EXPECT_FALSE(model.showFor()) << "no prayer name: no \"for\" line";
    EXPECT_EQ(model.forLine(), "");
    EXPECT_FALSE(model.showRakat()) << "no rak'at lines: no block and no heading";
    EXPECT_EQ(model.rakatHeading(), "");
    EXPECT_FALSE(model.showRakatTotal());

    // A total line shows only when a total is given, while chips show whenever there are rak'at
    // lines.
    ring("regular", "Adhan", "Allahu Akbar", "Asr", "Asr", {"4 Sunnah", "4 Fard"}, "");
    EXPECT_TRUE(model.showRakat());
    EXPECT_FALSE(model.showRakatTotal()) << "chips without a total line";
}

TEST_F(AdhanRingTest, TheDawnLineStandsOutInGoldAndArabicLinesUseTheArabicFont)
{
    AdhanRingModel model;
    model.setWidth(1280);
    model.setHeight(860);
    ringFajr();
    const QList<AdhanRingTextList::Row> rows = model.lines()->rows();
    ASSERT_EQ(rows.size(), 9);
    for (int i = 0; i < rows.size(); ++i) {
        // Rows 5 and 6 are the dawn lines, drawn in gold; the other rows are white at 0.92 alpha.
        const bool dawn = i == 5 || i == 6;
        EXPECT_EQ(rows[i].emphasized, dawn) << i;
        EXPECT_EQ(rows[i].color, dawn ? Theme::gold() : QColor::fromRgbF(1, 1, 1, 0.92f)) << i;
        // Arabic lines all use Amiri at more than the tier's line size; the English text below
        // gets Noto Sans at exactly the large tier's 18.
        EXPECT_EQ(rows[i].fontFamily, "Amiri") << i;
        EXPECT_GT(rows[i].fontSize, model.metrics().lineSize) << i;
    }
    ring("regular", "Adhan", AdhanTexts::table("en").regular, "Asr", "Asr", {"4 Fard"}, "");
    EXPECT_EQ(model.lines()->rows().first().fontFamily, "Noto Sans");
    EXPECT_EQ(model.lines()->rows().first().fontSize, 18);
}

TEST_F(AdhanRingTest, TheNoteShowsTheBlessingWithAPrayerForTheAuthorAlways)
{
    const struct {
        const char *what;
        std::optional<AdhanRingModel::BlessingCard> card;
        QString arabic;
        QString line;
    } cases[] = {
        {"no card", std::nullopt, "في سبيل الله  ·  جزاهم الله خيراً",
         "Fi sabilillah — For the sake of Allah  ·  May Allah reward the author"},
        {"a card without a prayer for the author",
         AdhanRingModel::BlessingCard{.arabic = "في سبيل الله",
                                      .transliteration = " Fi sabilillah\t",
                                      .english = "In God's way"},
         "في سبيل الله  ·  جزاهم الله خيراً",
         "Fi sabilillah — In God's way  ·  May Allah reward the author"},
        {"only a transliteration",
         AdhanRingModel::BlessingCard{.transliteration = "Fi sabilillah",
                                      .authorDuaArabic = "بارك الله فيه",
                                      .authorDuaEnglish = "God bless him"},
         "  ·  بارك الله فيه", "Fi sabilillah  ·  God bless him"},
    };
    // Traced: with no card, the note falls back to the default texts, and the card's
    // transliteration is trimmed. When the card has no Arabic, the note begins with its separator.
    // A prayer for the author is always added, taken from the card when it has one.
    for (const auto &c : cases) {
        AdhanRingModel::setBlessingSource([card = c.card] { return card; });
        // Stopping first lets each ring start a new adhan, which is when the card is read.
        player.stop();
        AdhanRingModel model;
        ring("regular", "Adhan", "Allahu Akbar", "Asr", "Asr", {}, "");
        EXPECT_EQ(model.noteArabic(), c.arabic) << c.what;
        EXPECT_EQ(model.noteLine(), c.line) << c.what;
    }

    // The card is read again each time an adhan starts.
    player.stop();
    AdhanRingModel model;
    // Set after the model exists but before the ring, so the card is taken when the adhan starts.
    // With no transliteration, the line is the English text alone.
    AdhanRingModel::setBlessingSource([] {
        return AdhanRingModel::BlessingCard{.arabic = "ما شاء الله",
                                            .english = "What Allah willed"};
    });
    ring("regular", "Adhan", "Allahu Akbar", "Asr", "Asr", {}, "");
    EXPECT_EQ(model.noteLine(), "What Allah willed  ·  May Allah reward the author");
}

TEST_F(AdhanRingTest, StopEndsTheAdhan)
{
    AdhanRingModel model;
    ringFajr();
    ASSERT_TRUE(model.ringing());
    QSignalSpy changed(&model, &AdhanRingModel::contentChanged);
    // Calls stop by name through the meta-object, the way the QML Stop button reaches it.
    QMetaObject::invokeMethod(&model, "stop");
    EXPECT_FALSE(player.ringing());
    EXPECT_FALSE(model.ringing());
    // At least one contentChanged is emitted for the view to redraw.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(recordings.sounding(), std::nullopt);
}

TEST_F(AdhanRingTest, RendersEachTierWholeAndCentred)
{
    const struct {
        QSize size;
        const char *tier;
        const char *file;
    } cases[] = {
        {{1000, 690}, "small", "adhan-ring-small-1000x690.png"},
        {{500, 900}, "medium", "adhan-ring-medium-500x900.png"},
        {{1280, 860}, "large", "adhan-ring-large-1280x860.png"},
    };
    for (const auto &c : cases) {
        // The medium case shows the English Isha adhan with six chips; the other cases show the
        // Arabic fajr adhan.
        if (QString(c.tier) == "medium")
            ring("regular", "Adhan", AdhanTexts::table("en").regular, "Isha", "Isha", ishaChips,
                 "17 total");
        else
            ringFajr();
        // A new window for each case; its model follows the ring just made.
        RingWindow window(c.size);
        ASSERT_TRUE(window.exposed) << c.file;
        ASSERT_NE(window.model(), nullptr) << c.file;
        EXPECT_EQ(window.model()->tier(), c.tier) << c.file;
        // The image is saved for inspection, and its size must match the window.
        const QImage shot = OffscreenRender::grab(&window.view);
        OffscreenRender::save(shot, c.file);
        ASSERT_EQ(shot.size(), c.size);

        const QRectF bounds(QPointF(0, 0), QSizeF(c.size));
        for (const char *name :
             {"ringSymbol", "ringTitle", "ringLines", "ringRakat", "ringNote", "ringStop"}) {
            const QRectF r = window.rect(name);
            EXPECT_TRUE(bounds.contains(r)) << c.file << " " << name;
            // Each item lies inside the window and is centred horizontally to within 1.5 pixels.
            EXPECT_NEAR(r.center().x(), c.size.width() / 2.0, 1.5) << c.file << " " << name;
        }
        // Top to bottom without overlap.
        const QRectF title = window.rect("ringTitle");
        const QRectF lines = window.rect("ringLines");
        const QRectF rakat = window.rect("ringRakat");
        const QRectF note = window.rect("ringNote");
        const QRectF stop = window.rect("ringStop");
        EXPECT_LE(title.bottom(), lines.top()) << c.file;
        EXPECT_LE(lines.bottom(), rakat.top()) << c.file;
        EXPECT_LE(rakat.bottom(), note.top()) << c.file;
        EXPECT_LE(note.bottom(), stop.top()) << c.file;
        // At these sizes neither the lines nor the whole column need shrinking.
        EXPECT_EQ(window.model()->fitScale(), 1) << c.file << ": fits without shrinking whole";

        // The Stop button is red on the dark background.
        const QColor stopPixel = shot.pixelColor(stop.left() + 6, stop.center().y());
        // The pixel 6 px in from the button's left edge, at its middle height, must be strongly
        // red with little green.
        EXPECT_GT(stopPixel.red(), 150) << c.file;
        EXPECT_LT(stopPixel.green(), 60) << c.file;
    }
}

TEST_F(AdhanRingTest, AShortWindowStillShowsTheWholeColumn)
{
    // The full Isha column is too tall for a 420-high window, so the lines shrink, while Stop at
    // the bottom and the symbol at the top stay inside the window.
    ring("regular", "Adhan", AdhanTexts::table("en").regular, "Isha", "Isha", ishaChips,
         "17 total");
    RingWindow window(QSize(800, 420));
    const QImage shot = OffscreenRender::grab(&window.view);
    OffscreenRender::save(shot, "adhan-ring-short-800x420.png");
    EXPECT_LT(window.model()->linesScale(), 1);
    const QRectF bounds(0, 0, 800, 420);
    EXPECT_TRUE(bounds.contains(window.rect("ringStop")));
    EXPECT_TRUE(bounds.contains(window.rect("ringSymbol")));
}
