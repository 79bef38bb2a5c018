/*
 * Pure layout arithmetic for the clock face, in design points. It decides whether a window gets
 * the narrow column and how the 1280-wide canvas scales to a window. It also decides which
 * measured heights count as new, how much height the forecast grid gets, and the narrow layout's
 * dial size. It works out what a theme decides for the dial, the dial logo's address and each
 * sheet's minimum size. The measured functions return nothing for implausible heights or for moves
 * of 0.5 points or less, and non-finite inputs fall back to defaults.
 */
#include "face/FaceLayout.h"

#include "network/LogoDiskCache.h"
#include "network/NasaSunImage.h"

#include <algorithm>
#include <cmath>

namespace FaceLayout {

namespace {

// A measure the probes accept moves by more than this.
constexpr double probeTolerance = 0.5;
// Canvas heights outside (1, 2000) are a layout still settling, not the face.
constexpr double contentFloor = 1;
constexpr double contentCeiling = 2000;

constexpr double weatherPanelWithoutMoon = 124;
constexpr double weatherPanelWithMoon = 284;
constexpr double minimumForecastHeight = 120;

constexpr double largestPhoneClock = 240;
constexpr double smallestPhoneClock = 168;
constexpr double largestBareClock = 280;
constexpr double smallestBareClock = 200;

constexpr double defaultSkySize = 120;

// NaN and infinities become the fallback, so callers can pass sizes that are still settling
// straight through.
double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// A theme's picture size; a missing, zero or negative one is the default.
double skySize(const std::optional<qint64> &size)
{
    return size && *size > 0 ? double(*size) : defaultSkySize;
}

} // namespace

bool isPhone(double width)
{
    // Written as not-greater so that a NaN width also counts as a phone: 760 gives true and 761
    // gives false.
    return !(width > phoneMaxWidth);
}

double shrinkToFit(double natural, double available)
{
    // Only ever shrinks: content that fits, or a non-positive or NaN measure, gives 1; natural 600
    // in an available 480 gives 0.8.
    if (!(natural > 0) || !(available > 0) || natural <= available)
        return 1;
    return available / natural;
}

double designHeight(double contentH)
{
    // NaN or anything under 860 is laid out as 860, and 20 points of slack are always added, so
    // 1000 gives 1020 and NaN gives 880.
    return std::max(finiteOr(contentH, minimumContentHeight), minimumContentHeight) + designSlack;
}

Canvas canvas(double width, double height, double contentH)
{
    const double w = std::max(finiteOr(width, 0), 0.0);
    const double h = std::max(finiteOr(height, 0), 0.0);
    const double designH = designHeight(contentH);
    Canvas c;
    // The tighter axis wins. A 1920 × 1080 window with content 860 (design 880) takes min(1.5,
    // 1.227) = 1.227, which frames about 1571 × 1080 centred at x ≈ 174.5.
    c.scale = std::min(w / canvasWidth, h / designH);
    c.width = canvasWidth * c.scale;
    c.height = designH * c.scale;
    c.x = (w - c.width) / 2;
    return c;
}

std::optional<double> measuredContent(double h, double contentH)
{
    // With content 860, a measure of 900 returns 900 and 860.4 returns nothing. Anything at or
    // below 1, or at or above 2000, also returns nothing.
    if (!(h > contentFloor && h < contentCeiling) || std::abs(h - contentH) <= probeTolerance)
        return std::nullopt;
    return h;
}

double faceAspect(double contentH)
{
    return canvasWidth / std::max(contentH, 1.0);
}

std::optional<double> measuredRow(double h, double mainRowH)
{
    if (!(h > rowProbeFloor) || !std::isfinite(h))
        return std::nullopt;
    // The clamp comes before the tolerance test, so a 700-point column against a 640 row clamps to
    // 640 and returns nothing.
    const double v = std::clamp(h, minimumRowHeight, maximumRowHeight);
    if (std::abs(v - mainRowH) <= probeTolerance)
        return std::nullopt;
    return v;
}

double weatherPanelHeight(bool moonInClock)
{
    // When the dial draws the moon, the panel drops its moon section, hence the shorter height.
    return moonInClock ? weatherPanelWithoutMoon : weatherPanelWithMoon;
}

double forecastFitHeight(double columnHeight, bool moonInClock)
{
    return forecastFitHeight(columnHeight, weatherPanelHeight(moonInClock), designForecastChrome);
}

double forecastFitHeight(double columnHeight, double weatherHeight, double forecastChrome)
{
    // With the designed chrome of 54, a 520-point column gives 520 − 124 − 12 − 54 = 330 with the
    // moon in the dial and 170 without; results never go under 120.
    return std::max(columnHeight - weatherHeight - spacing - forecastChrome, minimumForecastHeight);
}

std::optional<double> measuredColumnPart(double h, double current)
{
    // Unlike measuredContent, any height above zero counts here, not just heights above 1.
    if (!(h > 0 && h < contentCeiling) || std::abs(h - current) <= probeTolerance)
        return std::nullopt;
    return h;
}

Phone phone(double width, bool anyInClock)
{
    Phone p;
    // A 390-wide window leaves 366. With flanks (2 × 58 + 16 = 132) the dial gets 234, inside
    // 168..240; with no flanks the bare dial gets min(280, 366) = 280.
    p.avail = std::max(finiteOr(width, 0) - 2 * phoneMargin, 0.0);
    if (anyInClock) {
        // Two flanks and the two gaps beside the dial.
        const double flanks = 2 * phoneFlankWidth + 2 * 8;
        p.clockSize = std::min(largestPhoneClock, std::max(p.avail - flanks, smallestPhoneClock));
        p.flankWidth = phoneFlankWidth;
    } else {
        p.clockSize = std::min(largestBareClock, std::max(p.avail, smallestBareClock));
        p.flankWidth = 0;
    }
    return p;
}

ThemeLook themeLook(const std::optional<ThemeConfig> &theme)
{
    ThemeLook look;
    look.sunImageURL = NasaSunImage::defaultUrl().toString(QUrl::FullyEncoded);
    if (!theme)
        return look;
    // Each absent option keeps the default of drawing that body in the dial; only sizes above zero
    // replace 120.
    look.sunInClock = theme->sunInClock.value_or(true);
    look.moonInClock = theme->moonInClock.value_or(true);
    look.sunSize = skySize(theme->sunSize);
    look.moonSize = skySize(theme->moonSize);
    if (theme->sunImageUrl)
        look.sunImageURL = *theme->sunImageUrl;
    // Only an explicit false shows the moon section; an absent option leaves it hidden.
    look.showMoonPanel = theme->moonInClock.has_value() && !*theme->moonInClock;
    return look;
}

QUrl logoURL(const QUrl &dialLogoURL, const std::optional<Branding> &branding)
{
    // The engine's pick wins outright. A branding address must be non-empty after trimming and
    // valid in strict mode before the cache maps it.
    if (!dialLogoURL.isEmpty())
        return dialLogoURL;
    if (!branding || !branding->logoAvailable || branding->logoUrl.trimmed().isEmpty())
        return {};
    if (!QUrl(branding->logoUrl, QUrl::StrictMode).isValid())
        return {};
    // The same rule as the logo cache's: a path on the maker's server or an
    // http(s) address it named.
    return LogoDiskCache::slotAddress(branding->logoUrl);
}

QSizeF sheetMinimumSize(Sheet sheet)
{
    switch (sheet) {
    case Sheet::Calendar:
        return {720, 640};
    case Sheet::Planetarium:
        return {960, 640};
    case Sheet::LearnAdhan:
        return {720, 480};
    case Sheet::Tasbih:
        return {520, 560};
    case Sheet::Qibla:
        return {560, 720};
    }
    // Reached only for a value outside the listed enumerators.
    return {720, 640};
}

} // namespace FaceLayout
