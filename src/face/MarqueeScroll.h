#pragma once

#include <QtGlobal>

// The rule of the scrolling ticker: when it moves, and where its line stands
// after a given time. The line is two copies of the text a gap apart; one
// cycle moves it by one text width plus the gap, at which point the second
// copy stands where the first began, so the wrap cannot be seen.
namespace MarqueeScroll {

// Forced: whenever there is text (width over a point). Otherwise only a text
// more than a point wider than a measured strip; the one-point margins keep
// it still until both widths are known and stop a text that fits to within a
// point from moving.
bool scrolls(bool forceScroll, qreal textWidth, qreal containerWidth);

// How far the line has moved left after `elapsedSeconds` at `speed` points a
// second: always within [0, textWidth + gap), also for a clock set back
// (negative time) or an empty cycle (0).
qreal offset(double elapsedSeconds, qreal speed, qreal textWidth, qreal gap);

// Milliseconds between steps so the line moves one device pixel a step at
// `pixelScale` pixels a point: text stands on whole pixels, so more often
// would only draw the same picture again. Never faster than 60 steps a
// second, never slower than one.
int frameInterval(qreal speed, qreal pixelScale);

} // namespace MarqueeScroll
