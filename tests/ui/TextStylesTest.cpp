/*
 * Checks the shared text style table and font setup: each named style's pixel size and weight, the
 * fallback family order, and that a mixed Latin, Arabic and emoji line lands in the interface,
 * Arabic and emoji fonts with the Arabic run right to left. Further tests confirm that installing
 * the fonts sets the application default and that QML views reach the same styles by enum name.
 * Offscreen stages render QML snippets and save screenshots for inspection. Panel headings gain
 * letter spacing and uppercase, except that right-to-left titles get no spacing.
 */
#include "ui/TextStyles.h"
#include "model/Theme.h"
#include "support/OffscreenRender.h"
#include "ui/AppFonts.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

using TextStyles::Style;

TEST(TextStyles, EachStyleHasItsSizeAndWeight)
{
    // Expected pixel size and default weight per style; Headline is the only bold one and Caption2
    // the only medium one.
    const struct {
        Style style;
        int size;
        QFont::Weight weight;
    } cases[] = {
        {Style::LargeTitle, 26, QFont::Normal}, {Style::Title, 22, QFont::Normal},
        {Style::Title2, 17, QFont::Normal},     {Style::Title3, 15, QFont::Normal},
        {Style::Headline, 13, QFont::Bold},     {Style::Body, 13, QFont::Normal},
        {Style::Callout, 12, QFont::Normal},    {Style::Subheadline, 11, QFont::Normal},
        {Style::Footnote, 10, QFont::Normal},   {Style::Caption, 10, QFont::Normal},
        {Style::Caption2, 10, QFont::Medium},
    };
    for (const auto &c : cases) {
        const QFont font = TextStyles::font(c.style);
        EXPECT_EQ(font.pixelSize(), c.size) << int(c.style);
        EXPECT_EQ(font.weight(), c.weight) << int(c.style);
        EXPECT_EQ(font.families(), TextStyles::families());
        // An explicit weight argument overrides the style's default weight for every style.
        EXPECT_EQ(TextStyles::font(c.style, QFont::DemiBold).weight(), QFont::DemiBold);
    }
    // Order matters: Noto Sans is tried first, Amiri covers Arabic, and the colour emoji font
    // comes last.
    EXPECT_EQ(TextStyles::families(),
              QStringList({QStringLiteral("Noto Sans"), QStringLiteral("Amiri"),
                           QStringLiteral("Noto Color Emoji")}));
}

TEST(TextStyles, ArabicShapesInAmiriRightToLeftAndEmojiComeInColour)
{
    const QString arabic = QStringLiteral("الفجر");
    const QString emoji = QStringLiteral("🔴");
    // Latin, Arabic and an emoji in one string force the layout to split into glyph runs per
    // resolved font.
    QTextLayout layout(QStringLiteral("Fajr ") + arabic + u' ' + emoji,
                       TextStyles::font(Style::Body));
    // glyphRuns() is empty until a line is laid out; begin, create and end with no width gives one
    // line holding all the text.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();

    QStringList families;
    bool arabicRightToLeft = false;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QString family = run.rawFont().familyName();
        families << family;
        // If Arabic falls into several runs, the last one's direction is the one checked.
        if (family == AppFonts::arabicFamily)
            arabicRightToLeft = run.isRightToLeft();
    }
    EXPECT_TRUE(families.contains(AppFonts::interfaceFamily)) << families.join(u',').toStdString();
    EXPECT_TRUE(families.contains(AppFonts::arabicFamily)) << families.join(u',').toStdString();
    EXPECT_TRUE(families.contains(AppFonts::emojiFamily)) << families.join(u',').toStdString();
    EXPECT_TRUE(arabicRightToLeft);
}

TEST(AppFonts, InstallMakesTheInterfaceFontTheDefault)
{
    // status.missing names the fonts that failed to load, joined into the failure message.
    const AppFonts::Status status = AppFonts::install();
    EXPECT_TRUE(status.missing.isEmpty()) << status.missing.join(u',').toStdString();
    EXPECT_EQ(QGuiApplication::font().families().value(0), AppFonts::interfaceFamily);
    // 13 is the Body style's pixel size.
    EXPECT_EQ(QGuiApplication::font().pixelSize(), 13);
}

TEST(TextStyles, ViewsReachThemByName)
{
    OffscreenRender::Stage stage({560, 350}, Theme::panel(), 2);
    QQuickItem *column = stage.load(R"(
Column {
    x: 14; y: 10; spacing: 3
    Repeater {
        model: ["LargeTitle", "Title", "Title2", "Title3", "Headline", "Body", "Callout",
                "Subheadline", "Footnote", "Caption", "Caption2"]
        Text {
            required property string modelData
            text: modelData + " · Maghrib 18:42 · المغرب ١٨:٤٢ · 🟠"
            textFormat: Text.PlainText
            font: TextStyles.font(TextStyles[modelData])
            color: "white"
        }
    }
    Text {
        text: "Weather & Moon"
        textFormat: Text.PlainText
        font: TextStyles.tracked(TextStyles.font(TextStyles.Caption2, Font.DemiBold), 1.2, true)
        color: Theme.textMuted
    }
}
)");
    ASSERT_NE(column, nullptr);
    const QImage shot = stage.grab();
    OffscreenRender::save(shot, QStringLiteral("text-styles@2x.png"));
    // Repeater delegates sit before the repeater in the child list, so indices 0 to 10 are the
    // styled texts, 11 is the repeater and 12 is the caption.
    ASSERT_EQ(column->childItems().size(), 13); // eleven styles, the caption, the repeater
    // Each name gives its own style.
    const int sizes[] = {26, 22, 17, 15, 13, 13, 12, 11, 10, 10, 10};
    for (int i = 0; i < 11; ++i) {
        const QFont font = column->childItems().value(i)->property("font").value<QFont>();
        EXPECT_EQ(font.pixelSize(), sizes[i]) << i;
        // Style(i) relies on the enum order matching the model list, with LargeTitle as 0.
        EXPECT_EQ(font.weight(), TextStyles::font(Style(i)).weight()) << i;
    }
    const QFont caption = column->childItems().value(12)->property("font").value<QFont>();
    // The third argument of tracked, true, turns on uppercase.
    EXPECT_EQ(caption.capitalization(), QFont::AllUppercase);
    // The 1/64 tolerance absorbs fixed-point rounding of letter spacing.
    EXPECT_NEAR(caption.letterSpacing(), 1.2, 1.0 / 64);
    EXPECT_EQ(caption.weight(), QFont::DemiBold);
}

TEST(TextStyles, APanelHeadingIsSpacedOutUnlessItReadsRightToLeft)
{
    const struct {
        const char *title;
        qreal spacing;
    } cases[] = {
        {"Weather & Moon", 1.2},
        {"Street View · Qibla direction", 1.2},
        {"التنبيهات", 0},                  // joined letters stay joined
        {"الطقس والقمر", 0},
        {"\u200F\u2068القبلة\u2069 · N", 0}, // a marked right-to-left line
    };
    for (const auto &c : cases) {
        // panelTitle looks at the text: the marked line counts as right to left even though it
        // ends in a Latin N, so spacing drops to 0 to keep joined letters together.
        const QFont font = TextStyles::panelTitle(QString::fromUtf8(c.title), 1.2);
        EXPECT_NEAR(font.letterSpacing(), c.spacing, 1.0 / 64) << c.title;
        EXPECT_EQ(font.capitalization(), QFont::AllUppercase) << c.title;
        EXPECT_EQ(font.weight(), QFont::DemiBold) << c.title;
        // Headings take their pixel size from Caption2.
        EXPECT_EQ(font.pixelSize(), TextStyles::metrics(Style::Caption2).pixelSize) << c.title;
    }

    // The card itself asks for it by its title.
    OffscreenRender::Stage stage({300, 140}, Theme::bg(), 2);
    QQuickItem *column = stage.load(R"(
Column {
    x: 10; y: 10; width: 280; spacing: 8
    Panel { width: 280; title: "Alerts" }
    Panel {
        width: 280; title: "التنبيهات"
        LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true
    }
}
)");
    ASSERT_NE(column, nullptr);
    OffscreenRender::save(stage.grab(), QStringLiteral("panel-titles@2x.png"));
    // Finds the heading by its object name; ADD_FAILURE records the miss and returns -1, so the
    // following EXPECT_NEAR also fails instead of crashing.
    const auto headingSpacing = [](QQuickItem *panel) {
        const QList<QQuickItem *> items = panel->findChildren<QQuickItem *>();
        for (QQuickItem *item : items) {
            if (item->objectName() == u"panelTitle")
                return item->property("font").value<QFont>().letterSpacing();
        }
        ADD_FAILURE() << "no heading";
        return -1.0;
    };
    EXPECT_NEAR(headingSpacing(column->childItems().value(0)), 1.2, 1.0 / 64);
    // The Arabic card gets zero spacing from its title's text, even with layout mirroring switched
    // on.
    EXPECT_NEAR(headingSpacing(column->childItems().value(1)), 0, 1.0 / 64);
}
