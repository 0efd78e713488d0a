#pragma once

#include <algorithm>
#include <cmath>

namespace Utilities
{
// Relative float comparison used wherever a setting or a moving value is tested for change:
// |a - b| <= 1e-5 x max(1, |a|, |b|). A NaN on either side never counts as equal.
inline bool nearlyEqual (float a, float b) noexcept
{
    return std::abs (a - b) <= 1.0e-5f * std::max ({ 1.0f, std::abs (a), std::abs (b) });
}
} // namespace Utilities
