/*
 * A value passes only when finite and between the bounds, bounds included: latitude 90 passes,
 * while 90.5 or NaN give nothing. An absent optional stays absent.
 */
#include "model/PhysicalRange.h"

#include <cmath>

namespace PhysicalRange {

std::optional<double> within(double value, Range range)
{
    if (!std::isfinite(value) || value < range.min || value > range.max)
        return std::nullopt;
    return value;
}

std::optional<double> within(std::optional<double> value, Range range)
{
    return value ? within(*value, range) : std::nullopt;
}

} // namespace PhysicalRange
