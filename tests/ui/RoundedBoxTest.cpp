// The face's rounded cards and capsules, drawn by the software renderer at
// the fractional scales a window gives the face: no line through a capsule,
// no notch at a corner.

#include "model/Theme.h"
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

// The first pixel in `area` that is not `colour`; none when all are.
std::optional<QPoint> firstOther(const QImage &picture, const QRect &area, const QColor &colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!Pixels::near(picture.pixelColor(x, y), colour, 3))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// The inside of a rounded box with corners of `radius` pixels, two pixels in
// from its outline: a band across from corner to corner and one down, each
// reaching a pixel into the corners' squares, where their pieces meet.
QList<QRect> inside(const QRectF &box, qreal radius)
{
    const int left = int(std::ceil(box.left())) + 2;
    const int top = int(std::ceil(box.top())) + 2;
    const int right = int(std::floor(box.right())) - 3;
    const int bottom = int(std::floor(box.bottom())) - 3;
    const int r = int(std::floor(radius));
    return {QRect(QPoint(left, int(box.top()) + r - 1), QPoint(right, int(box.bottom()) - r + 1)),
            QRect(QPoint(int(box.left()) + r - 1, top), QPoint(int(box.right()) - r + 1, bottom))};
}

} // namespace

TEST(RoundedBox, CardsAndCapsulesShowNoSeamAtFractionalScales)
{
    const qreal scales[] = {0.8, 0.83, 0.86, 0.89, 0.91, 0.93, 0.95, 0.977, 0.99, 1.3};
    const qreal offsets[] = {0, 0.25, 0.5, 0.75};
    for (const qreal scale : scales) {
        for (const qreal offset : offsets) {
            OffscreenRender::Stage stage({300, 280}, Theme::bg(), scale);
            QQuickItem *card = stage.load(
                u"Panel { x: %1; y: %1; width: 240; height: 200 }"_s.arg(offset).toUtf8());
            QQuickItem *capsule = stage.load(
                u"CapsuleButton {\n"
                "    x: %1; y: %2; width: 150; height: 37; title: \"\"; symbol: \"\"\n"
                "    look: ({ capsuleHPadding: 10, capsuleVPadding: 6, capsuleFill: \"%3\",\n"
                "             capsuleStroke: \"#b09040\", capsuleIconSpacing: 4,\n"
                "             capsuleSymbolSize: 12, capsuleText: \"#e0c070\",\n"
                "             capsuleFont: Qt.font({ pixelSize: 13 }),\n"
                "             capsuleMinimumPixelSize: 8 })\n"
                "}"_s.arg(offset)
                    .arg(220 + offset)
                    .arg(capsuleFill.name())
                    .toUtf8());
            ASSERT_TRUE(card && capsule);
            const QImage picture = stage.grab();
            const QString name = u"rounded-boxes-%1-%2.png"_s.arg(scale).arg(offset);

            for (const QRect &area : inside(covered(card), card->property("radius").toReal() * scale)) {
                const auto seam = firstOther(picture, area, Theme::panel());
                EXPECT_FALSE(seam) << "a card at scale " << scale << ", offset " << offset << ": "
                                   << seam.value_or(QPoint()).x() << ","
                                   << seam.value_or(QPoint()).y() << " in "
                                   << qPrintable(OffscreenRender::save(picture, name));
            }
            const QRectF capsuleBox = covered(capsule);
            for (const QRect &area : inside(capsuleBox, capsuleBox.height() / 2)) {
                const auto seam = firstOther(picture, area, capsuleFill);
                EXPECT_FALSE(seam) << "a capsule at scale " << scale << ", offset " << offset
                                   << ": " << seam.value_or(QPoint()).x() << ","
                                   << seam.value_or(QPoint()).y() << " in "
                                   << qPrintable(OffscreenRender::save(picture, name));
            }
        }
    }
}
