#include "settings/TypedCoordinates.h"

#include "model/PhysicalRange.h"
#include "network/QueryText.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Closer to 0 than this on both axes, the settings take a place for none.
constexpr double noPlace = 0.001;

const QString offTheMapMessage
    = u"Those coordinates are off the map: latitude runs from -90 to 90, longitude from -180 to 180."_s;
const QString axesMessage = u"Give one latitude (N or S) and one longitude (E or W)."_s;
const QString noPlaceMessage = u"0, 0 is open sea: type the coordinates of your place."_s;

// A number with an optional sign, or with an optional hemisphere letter, never
// both; a degree sign may follow it. The two are parted by a comma, a
// semicolon or spaces.
const QRegularExpression &pattern()
{
    static const QRegularExpression expression(
        uR"(^\s*(?:([+\-−]?)(\d+(?:\.\d+)?|\.\d+)\s*°?|(\d+(?:\.\d+)?|\.\d+)\s*°?\s*([NSEWnsew]))\s*)"
        uR"((?:[,;]\s*|\s+))"
        uR"((?:([+\-−]?)(\d+(?:\.\d+)?|\.\d+)\s*°?|(\d+(?:\.\d+)?|\.\d+)\s*°?\s*([NSEWnsew]))\s*$)"_s);
    return expression;
}

enum class Axis { Unknown, Latitude, Longitude };

struct Value {
    double number = 0;
    Axis axis = Axis::Unknown;
};

// One of the two halves: captures `first` (sign), `first + 1` (number) for
// the signed form, `first + 2` (number) and `first + 3` (letter) for the
// lettered one.
std::optional<Value> value(const QRegularExpressionMatch &match, int first)
{
    bool ok = false;
    if (match.hasCaptured(first + 1) && !match.captured(first + 1).isEmpty()) {
        const double number = match.captured(first + 1).toDouble(&ok);
        if (!ok)
            return std::nullopt;
        const QString sign = match.captured(first);
        const bool negative = sign == u"-"_s || sign == u"−"_s;
        return Value{negative ? -number : number, Axis::Unknown};
    }
    const double number = match.captured(first + 2).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const QChar letter = match.captured(first + 3).toUpper().at(0);
    const bool negative = letter == u'S' || letter == u'W';
    const Axis axis = letter == u'N' || letter == u'S' ? Axis::Latitude : Axis::Longitude;
    return Value{negative ? -number : number, axis};
}

TypedCoordinates::Reading refused(const QString &message)
{
    return {TypedCoordinates::Reading::Kind::Refused, {}, message};
}

} // namespace

namespace TypedCoordinates {

Reading read(const QString &text)
{
    const QRegularExpressionMatch match = pattern().match(text);
    if (!match.hasMatch())
        return {};
    const std::optional<Value> first = value(match, 1);
    const std::optional<Value> second = value(match, 5);
    if (!first || !second)
        return {};

    if ((first->axis != Axis::Unknown && first->axis == second->axis))
        return refused(axesMessage);
    const bool swapped = first->axis == Axis::Longitude || second->axis == Axis::Latitude;
    const double lat = swapped ? second->number : first->number;
    const double lon = swapped ? first->number : second->number;

    if (!PhysicalRange::within(lat, PhysicalRange::latitude)
        || !PhysicalRange::within(lon, PhysicalRange::longitude))
        return refused(offTheMapMessage);
    if (std::abs(lat) <= noPlace && std::abs(lon) <= noPlace)
        return refused(noPlaceMessage);
    return {Reading::Kind::Accepted, {lat, lon}, {}};
}

AddressSuggestion suggestion(const Point &point)
{
    return AddressSuggestion{.label = QueryText::number(point.lat) + u", "_s
                                      + QueryText::number(point.lon),
                             .placeId = std::nullopt,
                             .lat = point.lat,
                             .lon = point.lon};
}

QString shortName(const Point &point)
{
    // Two decimals are about a kilometre: enough to tell the place, short
    // enough for a title. A value that rounds to zero has no hemisphere sign.
    const auto part = [](double value, QChar positive, QChar negative) {
        const QString digits = QString::number(std::abs(value), 'f', 2);
        return digits + u'°' + (value < 0 && digits != u"0.00" ? negative : positive);
    };
    return part(point.lat, u'N', u'S') + u' ' + part(point.lon, u'E', u'W');
}

} // namespace TypedCoordinates
