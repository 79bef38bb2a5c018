// The face's rounded cards, capsules, pills and chips, drawn by the software
// renderer at the fractional scales a window gives the face: no line through
// a capsule or a pill, no notch at a corner, and every outline whole.

#include "model/Theme.h"
#include "support/FaceWindows.h"
#include "support/OffscreenRender.h"
#include "support/Pixels.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor capsuleFill(0x3a, 0x33, 0x22);

// Where an item covers the window, in pixels.
QRectF covered(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

const QColor capsuleStroke(0xb0, 0x90, 0x40);

// One rounded box on the stage: what it is, its item, its corners' radius
// and outline in design points, the colour it shows inside and its
// outline's colour.
struct Box {
    const char *what;
    QQuickItem *item;
    qreal radius;
    qreal outline;
    QColor inside;
    QColor stroke;
};

// Every pixel inside the box, past its outline, shows its fill, and its
// outline shows on all four sides: at least a third of the stroke it draws
// (what a stroke split over two pixels shows at the least, read against the
// face's colours; see Pixels::outlineInk).
void expectWhole(const QImage &picture, const Box &box, qreal scale, const QString &name)
{
    const QRectF area = covered(box.item);
    const qreal edge = 1 + std::ceil(box.outline * scale);
    const auto seam = Pixels::firstInRoundedBox(
        picture, area, box.radius * scale, edge,
        [&](const QColor &pixel) { return !Pixels::near(pixel, box.inside, 3); });
    EXPECT_FALSE(seam) << box.what << " at scale " << scale << ": " << seam.value_or(QPoint()).x()
                       << "," << seam.value_or(QPoint()).y() << " in "
                       << qPrintable(OffscreenRender::save(picture, name));
    if (box.outline <= 0)
        return;
    const qreal thick = box.outline * scale;
    for (const auto &[side, sideName] : Pixels::everySide) {
        const qreal ink = Pixels::outlineInk(picture, area, side, box.stroke);
        EXPECT_GE(ink, thick / 3) << box.what << " at scale " << scale << ": no outline at its "
                                  << sideName << " (" << ink << " of " << thick << " pixels) in "
                                  << qPrintable(OffscreenRender::save(picture, name));
    }
}

void expectNoSeams(qreal scale, const QString &label)
{
    const qreal offsets[] = {0, 0.25, 0.5, 0.75};
    QColor pillFill = Theme::green();
    pillFill.setAlphaF(0.15f);
    for (const qreal offset : offsets) {
        OffscreenRender::Stage stage({300, 380}, Theme::bg(), scale);
        QQuickItem *card
            = stage.load(u"Panel { x: %1; y: %1; width: 240; height: 200 }"_s.arg(8 + offset).toUtf8());
        const auto capsuleAt = [&](qreal x, qreal y, qreal width, qreal height) {
            return stage.load(
                u"CapsuleButton {\n"
                "    x: %1; y: %2; width: %5; height: %6; title: \"\"; symbol: \"\"\n"
                "    look: ({ capsuleHPadding: 10, capsuleVPadding: 6, capsuleFill: \"%3\",\n"
                "             capsuleStroke: \"%4\", capsuleIconSpacing: 4,\n"
                "             capsuleSymbolSize: 12, capsuleText: \"#e0c070\",\n"
                "             capsuleFont: Qt.font({ pixelSize: 13 }),\n"
                "             capsuleMinimumPixelSize: 8 })\n"
                "}"_s.arg(x)
                    .arg(y)
                    .arg(capsuleFill.name(), capsuleStroke.name())
                    .arg(width)
                    .arg(height)
                    .toUtf8());
        };
        QQuickItem *capsule = capsuleAt(8 + offset, 228 + offset, 150, 37);
        // One laid out to no whole number of points, as the centre column's are.
        QQuickItem *laidOut = capsuleAt(8 + offset, 330 + offset, 150.6, 33.4);
        // A status pill, of a height that is no whole number of pixels at any scale.
        QQuickItem *pill = stage.load(u"RoundedBox { x: %1; y: %2; width: 91.3; height: 23.4;\n"
                                      "    radius: height / 2; color: \"%3\" }"_s.arg(168 + offset)
                                          .arg(230 + offset)
                                          .arg(pillFill.name(QColor::HexArgb))
                                          .toUtf8());
        // A date chip.
        QQuickItem *chip = stage.load(u"RoundedBox { x: %1; y: %2; width: 203.7; height: 45.6;\n"
                                      "    radius: 12; color: \"%3\" }"_s.arg(8 + offset)
                                          .arg(278 + offset)
                                          .arg(Theme::panelHi().name())
                                          .toUtf8());
        ASSERT_TRUE(card && capsule && laidOut && pill && chip);
        const QImage picture = stage.grab();
        const QString name = u"rounded-boxes-%1-%2.png"_s.arg(label).arg(offset);
        const Box boxes[] = {
            {"a card", card, card->property("radius").toReal(), 1, Theme::panel(), Theme::line()},
            {"a capsule", capsule, capsule->height() / 2, 1, capsuleFill, capsuleStroke},
            {"a laid-out capsule", laidOut, laidOut->height() / 2, 1, capsuleFill, capsuleStroke},
            {"a pill", pill, pill->height() / 2, 0, Pixels::over(pillFill, Theme::bg()), {}},
            {"a chip", chip, 12, 0, Theme::panelHi(), {}},
        };
        for (const Box &box : boxes)
            expectWhole(picture, box, scale, name);
    }
}

} // namespace

TEST(RoundedBox, CardsCapsulesPillsAndChipsShowNoSeamAtFractionalScales)
{
    const qreal scales[] = {0.8, 0.83, 0.86, 0.89, 0.91, 0.93, 0.95, 0.977, 0.99, 1.3};
    for (const qreal scale : scales)
        expectNoSeams(scale, QString::number(scale));
}

TEST(RoundedBox, NoSeamAtTheScaleOfAnyCommonWindowSize)
{
    for (const FaceWindows::Size &window : FaceWindows::common())
        expectNoSeams(FaceWindows::scale(window), u"%1x%2"_s.arg(window.width).arg(window.height));
}
