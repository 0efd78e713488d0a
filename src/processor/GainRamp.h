#pragma once

#include <algorithm>
#include <cmath>

// A gain that moves towards its target by per-block linear ramps, at most maxStep per
// sample, so that gain and pan changes never click.
struct GainRamp
{
    float current = 1.0f; // gain at the start of the next block
    float maxStep = 0.0f; // largest change per sample

    // Multiplies n samples by the ramp towards target. A block the framework flags as
    // silent is left as it is (nothing to scale) but the ramp still advances.
    void process (float* data, int n, float target, bool silent)
    {
        if (n <= 0)
            return;

        const float tolerance = 1.0e-5f * std::max ({ 1.0f, std::abs (current), std::abs (target) });
        if (std::abs (target - current) <= tolerance)
        {
            if (! silent)
                for (int i = 0; i < n; ++i)
                    data[i] *= current;
            return;
        }

        const float limit = maxStep * (float) n;
        const float end = current + std::clamp (target - current, -limit, limit);
        if (! silent)
        {
            const float step = (end - current) / (float) n;
            for (int i = 0; i < n; ++i)
                data[i] *= current + (float) i * step;
        }
        current = end;
    }
};
