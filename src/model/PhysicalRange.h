#pragma once

#include <optional>

// A number from an outside answer is believed only inside the range its
// quantity can physically take; anything beyond it, or not finite, counts as
// missing, so the caller takes the fall-back it has for a missing value.
namespace PhysicalRange {

struct Range {
    double min;
    double max;
};

inline constexpr Range latitude{-90, 90};
inline constexpr Range longitude{-180, 180};
// Every zone in use lies within 14 hours of UTC.
inline constexpr Range utcOffsetHours{-14, 14};
inline constexpr Range earthquakeMagnitude{-2, 10};
inline constexpr Range percent{0, 100};

// The value when it is finite and inside the range, bounds included.
std::optional<double> within(double value, Range range);
std::optional<double> within(std::optional<double> value, Range range);

} // namespace PhysicalRange
