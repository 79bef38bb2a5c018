/*
 * Maps the stored text-size setting to the pixel sizes and line spacing of the reader's Arabic,
 * translation and surah-name lines. It also steps that setting up or down and names it for
 * display. An unknown stored value is drawn as huge and stepping starts from the drawn size, so
 * the table and the stepper always agree.
 */
#include "quran/QuranPageStyle.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace QuranPageStyle {

QuranTextSize drawnSize(const QString &stored)
{
    return QuranTextSizes::fromRawValue(stored).value_or(QuranTextSize::huge);
}

// Each case fills the five fields in declaration order, then every field is scaled. For example,
// huge at the full-screen factor gives an Arabic size of 84 × 1.12 = 94.08.
Sizes sizes(QuranTextSize size, qreal factor)
{
    Sizes row;
    switch (size) {
    case QuranTextSize::small:
        row = {28, 18, 20, 12, 6};
        break;
    case QuranTextSize::normal:
        row = {40, 22, 26, 16, 8};
        break;
    case QuranTextSize::large:
        row = {56, 28, 34, 20, 10};
        break;
    case QuranTextSize::huge:
        row = {84, 42, 48, 28, 14};
        break;
    }
    return {row.arabic * factor, row.translation * factor, row.surahName * factor,
            row.arabicLineSpacing * factor, row.translationLineSpacing * factor};
}

QString name(QuranTextSize size)
{
    switch (size) {
    case QuranTextSize::small:
        return u"Small"_s;
    case QuranTextSize::normal:
        return u"Normal"_s;
    case QuranTextSize::large:
        return u"Large"_s;
    case QuranTextSize::huge:
        // Huge leaves the switch, so every path returns even for a value outside the four cases.
        break;
    }
    return u"Huge"_s;
}

QString stepped(const QString &stored, int delta)
{
    const QList<QuranTextSize> &order = QuranTextSizes::allCases();
    // An unknown stored value starts from huge's position in the list.
    const qsizetype from = order.indexOf(drawnSize(stored));
    // Widened first, so no delta can overflow on its way into the range.
    const qint64 to = std::clamp<qint64>(qint64(from) + delta, 0, order.size() - 1);
    return QuranTextSizes::rawValue(order[to]);
}

bool isRightToLeft(const QString &translationCode)
{
    return translationCode == "ur"_L1 || translationCode == "ar"_L1;
}

} // namespace QuranPageStyle
