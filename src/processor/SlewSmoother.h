#pragma once

#include "processor/NearlyEqual.h"

#include <cmath>

namespace Utilities
{
// Moves `current` towards a target by at most `maxStep` per call. Targets that are not
// finite, or nearly equal to the current value, leave it where it is.
struct SlewSmoother
{
    float current = 0.0f;
    float maxStep = 0.0f;

    // True when process (target) returns `current` and leaves it as it is, so that a run of
    // calls with this target can read `current` instead.
    bool settledAt (float target) const noexcept
    {
        return ! std::isfinite (target) || (std::isfinite (current) && nearlyEqual (target, current));
    }

    float process (float target) noexcept
    {
        if (! std::isfinite (target))
            return current;
        if (! std::isfinite (current))
            current = target; // never let a broken value stick
        if (nearlyEqual (target, current))
            return current;
        const float d = target - current;
        current += d > maxStep ? maxStep : (d < -maxStep ? -maxStep : d);
        return current;
    }
};
} // namespace Utilities
