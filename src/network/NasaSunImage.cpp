#include "network/NasaSunImage.h"

#include <algorithm>

namespace NasaSunImage {

std::atomic<int> preferredMaxAgeHours{12};

int maxAgeHours()
{
    return std::clamp(preferredMaxAgeHours.load(), 1, 24);
}

} // namespace NasaSunImage
