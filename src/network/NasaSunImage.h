#pragma once

#include <atomic>

// The live sun picture from NASA SDO. Only its freshness window lives here for
// now: the bundle builder sets it from the user's setting on every build.
namespace NasaSunImage {

// Hours a cached picture stays fresh, as last set (12 until the first build).
// Written by the builder and read by the picture's own checks, hence atomic.
extern std::atomic<int> preferredMaxAgeHours;

// preferredMaxAgeHours clamped to 1…24, as every reader takes it.
int maxAgeHours();

} // namespace NasaSunImage
