/*
 * Does the arithmetic of fitting a window to a screen at a width-over-height ratio. fit() clamps
 * the ratio with aspectFor(), fills the free width, shrinks to the free height when the frame
 * would be too tall, then centres the frame. It also records the resize limits, and
 * Fit::appliedMinimumSize() later caps the minimum to the fitted content.
 */
#include "app/WindowFit.h"

#include "face/FaceLayout.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace WindowFit {

namespace {

QSizeF frameFor(const QSizeF &content, const QMarginsF &margins)
{
    return {content.width() + margins.left() + margins.right(),
            content.height() + margins.top() + margins.bottom()};
}

} // namespace

QSizeF Fit::appliedMinimumSize() const
{
    // Example: a minimum of 900×450 against fitted content of 800×600 gives a scale of min(0.889,
    // 1.333), so the minimum becomes 800×400.
    if (minimumContentSize.width() <= content.width()
        && minimumContentSize.height() <= content.height())
        return minimumContentSize;
    // Scale down at the same ratio until both sides fit.
    const double scale = std::min(content.width() / minimumContentSize.width(),
                                  content.height() / minimumContentSize.height());
    return minimumContentSize * scale;
}

bool enabled()
{
    return !qEnvironmentVariableIsSet("HALVORO_PHONE");
}

double aspectFor(double faceAspect)
{
    // std::max alone would pass a NaN through, so non-finite ratios are caught first.
    if (!std::isfinite(faceAspect))
        return minimumAspect;
    return std::max(faceAspect, minimumAspect);
}

bool isLaidOut(double faceAspect)
{
    // The negated test also turns away zero and negative ratios, so the division below never
    // divides by zero.
    if (!std::isfinite(faceAspect) || !(faceAspect > 0))
        return false;
    return FaceLayout::canvasWidth / faceAspect >= FaceLayout::leastContentHeight;
}

bool sameShape(double a, double b)
{
    constexpr double tolerance = 0.0025;
    // The tolerance is relative. Example: 2.0 against 2.004 differ by 0.004, within
    // 0.0025×2.004≈0.005, so they count as one shape.
    return std::abs(a - b) <= tolerance * std::max(std::abs(a), std::abs(b));
}

std::optional<Fit> fit(const QRectF &visibleFrame, const QMarginsF &frameMargins, double aspect)
{
    const double a = aspectFor(aspect);
    const double width = visibleFrame.width() - screenMargin;
    const double limit = visibleFrame.height() - screenMargin;
    const double chromeWidth = frameMargins.left() + frameMargins.right();
    const double chromeHeight = frameMargins.top() + frameMargins.bottom();
    // The comparisons are negated, so a NaN size also yields no fit.
    if (!(width > chromeWidth) || !(limit > chromeHeight))
        return std::nullopt;

    QSizeF content(width, width / a);
    QSizeF frame = frameFor(content, frameMargins);
    // Example: a 1920×1080 area, a 30-point title bar and a ratio of 1.6 give content 1908×1192.5.
    // Its frame is 1222.5 high, above the limit of 1068, so the content becomes 1660.8×1038.
    if (frame.height() > limit) {
        // Too tall: the limit less the chrome, and the width that keeps the ratio.
        const double height = limit + (content.height() - frame.height());
        content = QSizeF(a * height, height);
        frame = frameFor(content, frameMargins);
    }

    // The leftover space in the whole free area is split equally on both sides, so the frame's
    // centre is the free area's centre.
    const QPointF origin(visibleFrame.left() + (visibleFrame.width() - frame.width()) * 0.5,
                         visibleFrame.top() + (visibleFrame.height() - frame.height()) * 0.5);
    Fit result;
    result.frame = QRectF(origin, frame);
    result.content = QRectF(origin + QPointF(frameMargins.left(), frameMargins.top()), content);
    result.aspect = a;
    // This is not yet capped to the fitted content; appliedMinimumSize() does that.
    result.minimumContentSize = QSizeF(minimumContentWidth, minimumContentWidth / a);
    // The whole free area less the chrome, narrowed to the ratio where it is
    // too wide for it.
    const double largestWidth = std::min(visibleFrame.width() - chromeWidth,
                                          a * (visibleFrame.height() - chromeHeight));
    // No screenMargin is taken off here. In the example above this gives min(1920, 1.6×1050) =
    // 1680, so 1680×1050, slightly larger than the fitted 1660.8 width.
    result.maximumContentSize = QSizeF(largestWidth, largestWidth / a);
    return result;
}

} // namespace WindowFit
