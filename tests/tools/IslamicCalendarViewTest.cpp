/*
 * Drives the calendar sheet end to end: each test builds the QML view in a window of its own with
 * a fixed moment, language, labels, place and day offset, then reads named items' texts, cell
 * positions and rendered pixel colours. CalendarSheet loads the view, waits until the window is
 * exposed and looks up the sheet item and its IslamicCalendarModel. A failed step leaves those
 * pointers null, so every test checks ready() before anything else. Clicks are sent to the window
 * at an item's scene centre, so the layout decides what gets hit. Two tests drive the model alone,
 * and each test first makes a TempHome.
 */
#include "CalendarTestSupport.h"
#include "local/LocalHijri.h"
#include "model/Theme.h"
#include "local/HijriAuthority.h"
#include "platform/Preferences.h"
#include "support/OffscreenRender.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"
#include "tools/IslamicCalendarModel.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Only red, green and blue are compared, each within the tolerance; alpha is ignored, so a
// translucent colour matches on its channels alone.
bool near(QColor a, QColor b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// `color` at `alpha` over `ground`, as the renderer blends it.
QColor over(QColor color, qreal alpha, QColor ground)
{
    // Each channel is rounded to the nearest integer by adding 0.5 before truncation: a = 200, b =
    // 20 at alpha 0.55 gives 110 + 9 = 119.0, which becomes 119.
    const auto mix = [alpha](int a, int b) { return int(a * alpha + b * (1 - alpha) + 0.5); };
    return QColor(mix(color.red(), ground.red()), mix(color.green(), ground.green()),
                  mix(color.blue(), ground.blue()));
}

// Index 0 holds month 1, so withArabicMonths reads entry month - 1.
const QStringList arabicMonths{
    u"محرم"_s, u"صفر"_s,   u"ربيع الأول"_s, u"ربيع الآخر"_s, u"جمادى الأولى"_s, u"جمادى الآخرة"_s,
    u"رجب"_s,  u"شعبان"_s, u"رمضان"_s,      u"شوال"_s,       u"ذو القعدة"_s,    u"ذو الحجة"_s};

QVariantMap withArabicMonths(QVariantMap labels)
{
    // Runs month from 1 to 12, filling hmonth_1 to hmonth_12 and their short keys with the same
    // full name; any key already in labels is overwritten.
    for (qsizetype month = 1; month <= arabicMonths.size(); ++month) {
        labels.insert(u"hmonth_%1"_s.arg(month), arabicMonths[month - 1]);
        labels.insert(u"hmonth_short_%1"_s.arg(month), arabicMonths[month - 1]);
    }
    return labels;
}

// The labels an Arabic opener would pass: texts under the keys the sheet reads for its heading,
// its today button, its two grid modes and its caption, plus the twelve month names.
const QVariantMap arabicLabels = withArabicMonths({
    {u"calendar"_s, u"التقويم"_s},
    {u"calendar_today"_s, u"اليوم"_s},
    {u"calendar_mode_gregorian"_s, u"ميلادي"_s},
    {u"calendar_mode_hijri"_s, u"هجري"_s},
    {u"calendar_caption"_s,
     u"تقويم شهري عادي يظهر التاريخ الهجري في كل يوم. تتبع التواريخ الماضية التقويم الهجري المدني المعتمد، وقد تتقدم الأشهر القادمة أو تتأخر يومًا عند رؤية الهلال في موقعك."_s},
});

// The sheet at its smallest size in a window of its own, opened as the clock
// face opens it: with the bundle's language, labels and place, the day offset
// and the clock's time.
class CalendarSheet
{
public:
    // By default the sheet is in English with no labels, placed three hours east of UTC and with
    // no day offset.
    explicit CalendarSheet(const QDateTime &today, const QString &lang = u"en"_s,
                           const QVariantMap &labels = {}, double tzOffsetHours = 3,
                           qint64 dayOffset = 0)
    {
        // Set before loadData so the Window's aliases receive all five values as the sheet is
        // created, rather than one by one afterwards.
        engine.setInitialProperties({{u"today"_s, today},
                                     {u"lang"_s, lang},
                                     {u"labels"_s, labels},
                                     {u"tzOffsetHours"_s, tzOffsetHours},
                                     {u"dayOffset"_s, dayOffset}});
        // The window takes the sheet's implicit size, so a test that checks the window size is
        // checking the sheet's smallest size.
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Window
            import Sorvane

            Window {
                property alias today: sheet.today
                property alias lang: sheet.lang
                property alias labels: sheet.labels
                property alias tzOffsetHours: sheet.tzOffsetHours
                property alias dayOffset: sheet.dayOffset

                width: sheet.implicitWidth
                height: sheet.implicitHeight
                visible: true

                IslamicCalendarView {
                    id: sheet
                    objectName: "sheet"
                    anchors.fill: parent
                    latitude: 21.4225
                    longitude: 39.8262
                }
            }
        )",
                        // Beside the module's own files, so its views are known by name.
                        QUrl(u"qrc:/Sorvane/CalendarSheetUnderTest.qml"_s));
        // A QML error leaves no root object; returning here keeps window, sheet and model null, so
        // ready() is false.
        if (engine.rootObjects().isEmpty())
            return;
        // Waiting for exposure makes sure the sheet has a layout before any click or grab.
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        if (!window || !QTest::qWaitForWindowExposed(window))
            return;
        sheet = window->findChild<QQuickItem *>(u"sheet"_s);
        // The model is found by objectName among the window's QObject descendants, not among its
        // visual items.
        model = window->findChild<IslamicCalendarModel *>(u"calendarModel"_s);
    }

    bool ready() const { return window && sheet && model; }

    // Items by name, repeated ones too (a repeater's items are no QObject children).
    QQuickItem *item(const QString &name) const { return itemIn(window->contentItem(), name); }
    // Depth-first, in child order: returns the first item with the name, or null if there is none.
    static QQuickItem *itemIn(QQuickItem *parent, const QString &name)
    {
        for (QQuickItem *child : parent->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = itemIn(child, name))
                return found;
        }
        return nullptr;
    }
    QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        // A missing item gives an empty string, so a text check fails on the comparison instead of
        // crashing.
        return found ? found->property("text").toString() : QString();
    }

    // The day cells of the grid, in the order of the days model.
    QList<QQuickItem *> cells() const
    {
        QList<QQuickItem *> found;
        for (QQuickItem *child : item(u"monthGrid"_s)->childItems()) {
            // property() gives an invalid QVariant when the item has no such property, so only
            // children with a caption count as day cells.
            if (child->property("caption").isValid())
                found.append(child);
        }
        return found;
    }

    QPoint centreOf(QQuickItem *item) const
    {
        // Rounded to whole pixels, as mouse clicks and image pixels need.
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // A point on the cell's fill, clear of its outline and its texts.
    QPoint fillOf(QQuickItem *cell) const
    {
        return cell->mapToScene(QPointF(5, cell->height() / 2)).toPoint();
    }

    void click(QQuickItem *item) const
    {
        // No keyboard modifiers; the point is in scene coordinates, which are the window's own.
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item));
    }

    QImage grab() const { return OffscreenRender::grab(window); }

    // Declared first, so it is destroyed last; the three pointers below refer to objects this
    // engine created and are valid only while it lives.
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    QQuickItem *sheet = nullptr;
    IslamicCalendarModel *model = nullptr;
};

} // namespace

TEST(IslamicCalendarView, GregorianMonthShowsTodayGoldAndTheDayCard)
{
    TempHome home;
    // 12:00 UTC is 15:00 at the default offset of three hours, still 10 March.
    CalendarSheet sheet(utc(2026, 3, 10, 12));
    ASSERT_TRUE(sheet.ready());
    EXPECT_EQ(sheet.window->size(), QSize(720, 640));
    EXPECT_EQ(sheet.text(u"title"_s), u"March 2026"_s);
    EXPECT_EQ(sheet.text(u"subtitle"_s), u"11 Ramadan – 11 Shawwal 1447 AH"_s);
    EXPECT_EQ(sheet.text(u"detailGregorian"_s), u"Tuesday, 10 March 2026"_s);

    const QList<QQuickItem *> cells = sheet.cells();
    // March 2026 has 31 days from a Sunday, so 31 cells plus 4 after the month fill five weeks of
    // 7.
    ASSERT_EQ(cells.size(), 35);
    // With the month starting in the first cell, cell i is day i + 1: index 9 is 10 March and
    // index 20 is 21 March.
    QQuickItem *today = cells[9]; // March 2026 begins on a Sunday
    QQuickItem *plain = cells[20];
    const QImage shot = sheet.grab();
    OffscreenRender::save(shot, u"calendar-gregorian.png"_s);
    EXPECT_TRUE(near(shot.pixelColor(sheet.fillOf(today)), Theme::gold()))
        << shot.pixelColor(sheet.fillOf(today)).name().toStdString();
    EXPECT_TRUE(near(shot.pixelColor(sheet.fillOf(plain)), Theme::panelHi()));
}

TEST(IslamicCalendarView, ASixWeekMonthFitsTheSheetInEitherLanguage)
{
    TempHome home;
    // August 2026: 31 days from a Saturday.
    for (const auto &[lang, labels, file] :
         {std::tuple{u"en"_s, QVariantMap(), u"calendar-six-weeks.png"_s},
          std::tuple{u"ar"_s, arabicLabels, u"calendar-arabic-six-weeks.png"_s}}) {
        // August 2026 starts on a Saturday: 6 leading cells plus 31 days are 37, rounded up to six
        // weeks of 7, 42 cells.
        CalendarSheet sheet(utc(2026, 8, 20, 12), lang, labels);
        ASSERT_TRUE(sheet.ready());
        ASSERT_EQ(sheet.cells().size(), 42);
        OffscreenRender::save(sheet.grab(), file);
        QQuickItem *caption = sheet.item(u"caption"_s);
        ASSERT_NE(caption, nullptr);
        // The caption's bottom edge must stay above the sheet's bottom padding in both languages.
        EXPECT_LE(caption->mapToScene(QPointF(0, caption->height())).y(),
                  sheet.window->height() - sheet.model->property("sheetPadding").toReal())
            << lang.toStdString();
    }
}

TEST(IslamicCalendarView, WithoutAnOpenerTheSheetTakesTheStoredOffsetAndTheClock)
{
    TempHome home;
    VirtualClock clock(utc(2026, 3, 19, 12));
    // With no opener the model reads this stored offset, which the next line expects as a
    // dayOffset of 1.
    HijriAuthority::keepOffset(1, 0);
    IslamicCalendarModel model;
    EXPECT_EQ(model.dayOffset(), 1);
    EXPECT_EQ(model.today(), utc(2026, 3, 19, 12));
    EXPECT_EQ(model.titleText(), u"March 2026"_s);
    EXPECT_EQ(model.detailHijriText(), u"1 Shawwal 1447 AH"_s) << "30 Ramadan moved a day on";

    // Only texts are labels.
    model.setLabels({{u"hmonth_10"_s, 10}, {u"calendar_today"_s, u"Heute"_s}});
    EXPECT_EQ(model.detailHijriText(), u"1 Shawwal 1447 AH"_s);
    EXPECT_EQ(model.todayText(), u"Heute"_s);
    // An invalid QDateTime makes the model fall back to the virtual clock's time.
    model.setToday(QDateTime());
    EXPECT_EQ(model.today(), utc(2026, 3, 19, 12)) << "no moment is the clock's";

    // The clock's every second leaves the page alone; a new day at the place moves it.
    QSignalSpy page(&model, &IslamicCalendarModel::pageChanged);
    // From 12:00 to 23:59 on the same date the page stays; the step to 00:01 on 20 March crosses a
    // day and emits pageChanged once.
    model.setToday(utc(2026, 3, 19, 23, 59));
    EXPECT_EQ(page.count(), 0);
    model.setToday(utc(2026, 3, 20, 0, 1));
    EXPECT_EQ(page.count(), 1);
}

TEST(IslamicCalendarView, StepSymbolsAreInTheSymbolFont)
{
    TempHome home;
    IslamicCalendarModel model;
    // QRawFont::fromFont resolves the family; if the font is missing, another family comes back
    // and the next assertion fails.
    const QRawFont font = QRawFont::fromFont(QFont(model.symbolFont()));
    ASSERT_EQ(font.familyName(), model.symbolFont()) << "the font is installed";
    for (const QString &symbol : {model.yearBackSymbol(), model.monthBackSymbol(),
                                  model.monthForwardSymbol(), model.yearForwardSymbol()}) {
        // Each symbol must be a single UTF-16 code unit so supportsCharacter can check it.
        ASSERT_EQ(symbol.size(), 1);
        EXPECT_TRUE(font.supportsCharacter(symbol.front())) << int(symbol.front().unicode());
    }
    // Arabic pages point the other way.
    const QString forward = model.monthForwardSymbol();
    // Switching to Arabic swaps the symbols, so the Arabic back symbol is the English forward one.
    model.setLang(u"ar"_s);
    EXPECT_EQ(model.monthBackSymbol(), forward);
}

TEST(IslamicCalendarView, TappingADaySelectsItAndTheCardFollows)
{
    TempHome home;
    CalendarSheet sheet(utc(2026, 3, 10, 12));
    ASSERT_TRUE(sheet.ready());
    // Index 24 is day 25, as March's first cell is 1 March.
    QQuickItem *chosen = sheet.cells()[24]; // 25 March
    sheet.click(chosen);
    EXPECT_EQ(sheet.text(u"detailGregorian"_s), u"Wednesday, 25 March 2026"_s);
    EXPECT_EQ(sheet.text(u"detailHijri"_s), u"5 Shawwal 1447 AH"_s);

    const QImage shot = sheet.grab();
    OffscreenRender::save(shot, u"calendar-selected.png"_s);
    // The selected cell is gold at 55% alpha over the background, while cell 9, today, keeps solid
    // gold.
    EXPECT_TRUE(near(shot.pixelColor(sheet.fillOf(chosen)), over(Theme::gold(), 0.55, Theme::bg())))
        << shot.pixelColor(sheet.fillOf(chosen)).name().toStdString();
    EXPECT_TRUE(near(shot.pixelColor(sheet.fillOf(sheet.cells()[9])), Theme::gold()))
        << "today stays gold";
}

TEST(IslamicCalendarView, HijriGridFromThePickerAndStepsFromTheButtons)
{
    TempHome home;
    CalendarSheet sheet(utc(2026, 3, 10, 12));
    ASSERT_TRUE(sheet.ready());
    // Fatal mode aborts the test at the first inconsistency in the days model as the mode switches
    // and steps below reset it.
    const QAbstractItemModelTester tester(sheet.model->days(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    sheet.click(sheet.item(u"hijriMode"_s));
    EXPECT_TRUE(sheet.model->useHijriGrid());
    EXPECT_EQ(sheet.text(u"title"_s), u"Ramadan 1447 AH"_s);
    EXPECT_EQ(sheet.text(u"subtitle"_s), u"Feb 2026 – Mar 2026"_s);
    // 10 March 2026 is 21 Ramadan, so switching the grid keeps today selected and shows its Hijri
    // month.
    EXPECT_EQ(sheet.text(u"detailHijri"_s), u"21 Ramadan 1447 AH"_s) << "today stays selected";
    OffscreenRender::save(sheet.grab(), u"calendar-hijri.png"_s);

    // Stepping a month selects the first day of the new month, here 1 Shawwal.
    sheet.click(sheet.item(u"monthForward"_s));
    EXPECT_EQ(sheet.text(u"title"_s), u"Shawwal 1447 AH"_s);
    EXPECT_EQ(sheet.text(u"detailHijri"_s), u"1 Shawwal 1447 AH"_s);
    sheet.click(sheet.item(u"yearBack"_s));
    EXPECT_EQ(sheet.text(u"title"_s), u"Shawwal 1446 AH"_s);
    // The today button returns to the month holding today, whatever steps came before.
    sheet.click(sheet.item(u"todayButton"_s));
    EXPECT_EQ(sheet.text(u"title"_s), u"Ramadan 1447 AH"_s);
    sheet.click(sheet.item(u"gregorianMode"_s));
    EXPECT_EQ(sheet.text(u"title"_s), u"March 2026"_s);
}

TEST(IslamicCalendarView, ArabicSheetReadsRightToLeft)
{
    TempHome home;
    CalendarSheet sheet(utc(2026, 3, 10, 12), u"ar"_s, arabicLabels);
    ASSERT_TRUE(sheet.ready());
    // The Gregorian title uses Arabic-Indic digits, while the Hijri subtitle keeps Western digits
    // and the AH suffix.
    EXPECT_EQ(sheet.text(u"title"_s), u"مارس ٢٠٢٦"_s);
    EXPECT_EQ(sheet.text(u"subtitle"_s), u"11 رمضان – 11 شوال 1447 AH"_s);

    // Sunday, the first place of the week, is on the right; the steps back too.
    const QList<QQuickItem *> cells = sheet.cells();
    ASSERT_EQ(cells.size(), 35);
    // Cell 0, the Sunday, lies to the right of cell 6 once the layout is mirrored.
    EXPECT_GT(sheet.centreOf(cells[0]).x(), sheet.centreOf(cells[6]).x());
    EXPECT_GT(sheet.centreOf(sheet.item(u"yearBack"_s)).x(),
              sheet.centreOf(sheet.item(u"yearForward"_s)).x());
    EXPECT_GT(sheet.centreOf(sheet.item(u"doneButton"_s)).x(),
              sheet.centreOf(sheet.item(u"todayButton"_s)).x());
    OffscreenRender::save(sheet.grab(), u"calendar-arabic.png"_s);

    sheet.click(sheet.item(u"hijriMode"_s));
    EXPECT_EQ(sheet.text(u"title"_s), u"رمضان 1447 AH"_s);
    OffscreenRender::save(sheet.grab(), u"calendar-arabic-hijri.png"_s);
}

TEST(IslamicCalendarView, StepsAtTheEndsOfTheCalendarAreFaintAndDoNothing)
{
    TempHome home;
    // January 1900 at UTC is the first month the sheet offers, so both back steps start disabled.
    CalendarSheet sheet(utc(1900, 1, 20, 12), u"en"_s, {}, 0);
    ASSERT_TRUE(sheet.ready());
    QQuickItem *yearBack = sheet.item(u"yearBack"_s);
    QQuickItem *monthBack = sheet.item(u"monthBack"_s);
    EXPECT_FALSE(yearBack->isEnabled());
    EXPECT_FALSE(monthBack->isEnabled());
    EXPECT_TRUE(sheet.item(u"monthForward"_s)->isEnabled());
    // Clicks on disabled steps must not move the page, as the title check below shows.
    sheet.click(monthBack);
    sheet.click(yearBack);
    EXPECT_EQ(sheet.text(u"title"_s), u"January 1900"_s);
    OffscreenRender::save(sheet.grab(), u"calendar-1900.png"_s);
    // A disabled step symbol is drawn at 35% opacity; an enabled one is solid gold.
    EXPECT_NEAR(sheet.model->navSymbolColor(false).alphaF(), 0.35, 0.005);
    EXPECT_EQ(sheet.model->navSymbolColor(true), Theme::gold());
}

TEST(IslamicCalendarView, DoneAndEscapeCloseTheSheet)
{
    TempHome home;
    CalendarSheet sheet(utc(2026, 3, 10, 12));
    ASSERT_TRUE(sheet.ready());
    // The old-style SIGNAL macro is used because done() is declared by the sheet's QML, not by a
    // C++ class.
    QSignalSpy done(sheet.sheet, SIGNAL(done()));
    sheet.click(sheet.item(u"doneButton"_s));
    EXPECT_EQ(done.count(), 1);
    // Escape only reaches the sheet while it holds active focus; the click on Done may have moved
    // the focus.
    sheet.sheet->forceActiveFocus();
    QTest::keyClick(sheet.window, Qt::Key_Escape);
    EXPECT_EQ(done.count(), 2);
}

TEST(IslamicCalendarView, OpenerValuesArriveTogetherAndLaterOnesKeepTheMonth)
{
    TempHome home;
    // A day offset and a place west of UTC from the opener.
    CalendarSheet sheet(utc(2026, 3, 10, 2), u"en"_s, {}, -5, 1);
    ASSERT_TRUE(sheet.ready());
    EXPECT_EQ(sheet.text(u"detailGregorian"_s), u"Monday, 9 March 2026"_s);
    EXPECT_EQ(sheet.text(u"detailHijri"_s), u"21 Ramadan 1447 AH"_s);

    sheet.click(sheet.item(u"monthForward"_s));
    sheet.model->setToday(utc(2026, 3, 11, 12));
    sheet.model->setDayOffset(0);
    // The later today and offset leave the April page in place; with no offset 1 Shawwal is 20
    // March, so 1 April, the day selected by the step, is 13 Shawwal.
    EXPECT_EQ(sheet.text(u"title"_s), u"April 2026"_s);
    EXPECT_EQ(sheet.text(u"detailHijri"_s), u"13 Shawwal 1447 AH"_s);
}
