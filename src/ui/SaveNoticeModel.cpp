/*
 * Backs the bar that reports failed saves to QML. The text and the dismissal go through the shared
 * SaveNotice, whose changed signal is passed on. The bar's size is worked out here by laying the
 * text out as a Qt Quick Text would. The sizes build on each other: the button from its label,
 * barWidth from the text on one line plus the button, textWidth from what is left, and barHeight
 * from the text wrapped to that width. Every size getter recomputes on each call, and nothing is
 * cached.
 */
#include "ui/SaveNoticeModel.h"

#include "model/Theme.h"
#include "platform/SaveNotice.h"
#include "ui/AppFonts.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The size of `text` laid out as a Qt Quick Text lays it out (design
// metrics, each line's leading included and its height rounded up to a
// whole point), wrapped at word boundaries to `width`; its width is the
// widest line's.
QSizeF laidOut(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    QSizeF size(0, 0);
    // Each line's height is rounded up before the heights are added, so three lines of 16.4 give
    // 51 rather than the 50 that rounding the 49.2 total would give.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setLeadingIncluded(true);
        size.rwidth() = std::max(size.width(), line.naturalTextWidth());
        size.rheight() += std::ceil(line.height());
    }
    layout.endLayout();
    return {std::ceil(size.width()), std::ceil(size.height())};
}

// A width no text reaches, so laidOut gives the size of the text on a single line.
constexpr qreal unbounded = std::numeric_limits<int>::max();

} // namespace

SaveNoticeModel::SaveNoticeModel(QObject *parent)
    : QObject(parent)
{
    connect(&SaveNotice::shared(), &SaveNotice::changed, this, &SaveNoticeModel::changed);
}

SaveNoticeModel::~SaveNoticeModel() = default;

QString SaveNoticeModel::text() const
{
    return SaveNotice::shared().text();
}

QString SaveNoticeModel::dismissLabel() const
{
    return u"OK"_s;
}

QColor SaveNoticeModel::fill() const
{
    // A warm, dark amber: a warning that stays calm over the dark face.
    return QColor(0x4a, 0x33, 0x12);
}

QColor SaveNoticeModel::outline() const
{
    QColor edge = Theme::gold();
    edge.setAlphaF(0.55f);
    return edge;
}

QColor SaveNoticeModel::textColor() const
{
    return QColor(0xf6, 0xee, 0xdc);
}

QColor SaveNoticeModel::buttonFill() const
{
    QColor fill = Theme::gold();
    fill.setAlphaF(0.25f);
    return fill;
}

QFont SaveNoticeModel::font() const
{
    QFont font(AppFonts::interfaceFamily);
    font.setPixelSize(14);
    return font;
}

void SaveNoticeModel::setAvailableWidth(qreal width)
{
    // NaN, infinities and negative widths become 0. barWidth is then 0, because its bound 0 − 32
    // is negative and the max with 0 wins.
    if (!std::isfinite(width) || width < 0)
        width = 0;
    if (width == m_availableWidth)
        return;
    m_availableWidth = width;
    Q_EMIT changed();
}

qreal SaveNoticeModel::buttonWidth() const
{
    return laidOut(dismissLabel(), font(), unbounded).width() + 2 * padding;
}

qreal SaveNoticeModel::buttonHeight() const
{
    return laidOut(dismissLabel(), font(), unbounded).height() + padding;
}

qreal SaveNoticeModel::barWidth() const
{
    const qreal wanted = laidOut(text(), font(), unbounded).width() + buttonWidth() + 3 * padding;
    // Example: in a 300-wide place the bound is 300 − 32 = 268, so a bar that wants 400 gets 268.
    // In a 1000-wide place the bar is capped at 620.
    return std::max(0.0, std::min({wanted, maximumWidth, m_availableWidth - 2 * margin}));
}

qreal SaveNoticeModel::textWidth() const
{
    return std::max(0.0, barWidth() - buttonWidth() - 3 * padding);
}

qreal SaveNoticeModel::textHeight() const
{
    return laidOut(text(), font(), textWidth()).height();
}

qreal SaveNoticeModel::barHeight() const
{
    return std::max(textHeight(), buttonHeight()) + 2 * padding;
}

qreal SaveNoticeModel::bottomRoom() const
{
    return shown() ? barHeight() + margin : 0;
}

void SaveNoticeModel::dismiss()
{
    SaveNotice::shared().dismiss();
}
