#include "tools/QiblaPanelContent.h"

#include "network/Http.h"

#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace QiblaPanelContent {

namespace {

const QString separator = u" \u00B7 "_s;
const QString degree = u"\u00B0"_s;

constexpr double streetAspect = 4.0 / 3.0;
constexpr double mapAspect = 1.0;
constexpr double smallestPictureShare = 0.25;

// The marks over the Street View picture, in points.
constexpr double arrowHeight = 56;
constexpr double arrowBottom = 10;
constexpr double dotSize = 14;
constexpr double arrowClearance = 4;

// Rounded half away from zero, held within a 64-bit integer.
qint64 roundedWhole(double value)
{
    if (!std::isfinite(value))
        return value > 0   ? std::numeric_limits<qint64>::max()
               : value < 0 ? std::numeric_limits<qint64>::min()
                           : 0;
    const double rounded = std::round(value);
    // 2^63 is the first double past the largest 64-bit integer.
    constexpr double limit = 9223372036854775808.0;
    if (rounded >= limit)
        return std::numeric_limits<qint64>::max();
    if (rounded < -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

QString degrees(const ClockBundle &bundle)
{
    return bearingNumber(bundle.qibla.bearing) + degree;
}

// The parts in reading order. A right-to-left bundle reads them from the
// right, each part kept whole: without the isolates a number after Arabic
// text would join it and leave its degree sign behind.
QString line(const ClockBundle &bundle, const QStringList &parts)
{
    if (!bundle.rtl)
        return parts.join(separator);
    QStringList isolated;
    for (const QString &part : parts)
        isolated.append(u'\u2068' + part + u'\u2069');
    return u'\u200F' + isolated.join(separator);
}

} // namespace

QString locationKey(double lat, double lon)
{
    return QString::number(roundedWhole(lat * 10000)) + u'-'
           + QString::number(roundedWhole(lon * 10000));
}

QString bearingNumber(double bearing)
{
    return QString::number(std::isnan(bearing) ? 0 : roundedWhole(bearing));
}

bool isWebAddress(const QString &text)
{
    return Http::isSendable(QUrl(text, QUrl::StrictMode));
}

Picture streetPicture(const std::optional<QiblaImages> &images)
{
    if (!images)
        return Picture::Placeholder;
    if (images->streetviewAvailable == false)
        return Picture::NoStreetView;
    return isWebAddress(images->streetviewUrl) ? Picture::Web : Picture::Placeholder;
}

Picture mapPicture(const std::optional<QiblaImages> &images)
{
    return images && isWebAddress(images->mapUrl) ? Picture::Web : Picture::Placeholder;
}

bool streetMarksShown(const std::optional<QiblaImages> &images)
{
    return !images || images->streetviewAvailable != false;
}

QString streetCaption(const ClockBundle &bundle)
{
    return line(bundle,
                {bundle.label(u"arrow_points_qibla"_s), bundle.qibla.compass, degrees(bundle)});
}

QString pillText(const ClockBundle &bundle)
{
    return line(bundle, {bundle.qibla.compass, bundle.label(u"qibla"_s), degrees(bundle)});
}

QString compassText(const ClockBundle &bundle)
{
    return line(bundle, {bundle.label(u"qibla"_s), bundle.qibla.compass, degrees(bundle)});
}

QString noStreetViewText()
{
    return u"Street View not available"_s;
}

PictureHeights pictureHeights(double width, double fitHeight, double chrome)
{
    const double w = std::isfinite(width) ? std::max(width, 0.0) : 0.0;
    PictureHeights natural{w / streetAspect, w / mapAspect};
    const double pictures = natural.street + natural.map;
    if (!(fitHeight > 0) || !std::isfinite(fitHeight) || !(pictures > 0))
        return natural;
    const double room = fitHeight - (std::isfinite(chrome) ? std::max(chrome, 0.0) : 0.0);
    const double share = std::clamp(room / pictures, smallestPictureShare, 1.0);
    if (share == 1.0)
        return natural;
    // Whole points, so the layout's rounding never carries the cards past
    // the height.
    return {std::floor(natural.street * share), std::floor(natural.map * share)};
}

double arrowScale(double boxHeight)
{
    if (!std::isfinite(boxHeight))
        return 1;
    const double room = boxHeight / 2 - dotSize / 2 - arrowClearance - arrowBottom;
    return std::clamp(room / arrowHeight, 0.5, 1.0);
}

} // namespace QiblaPanelContent
