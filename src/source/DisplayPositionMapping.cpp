#include "source/DisplayPositionMapping.h"

#include <algorithm>
#include <cmath>

namespace DisplayPositionMapping
{
namespace
{
// Amounts this close to zero leave a stage out, so that the neutral setting is exact.
constexpr float neutralAmount = 1e-9f;
// Floors that keep logarithms and divisions finite at the ends of the range.
constexpr float smallestBase = 1e-20f;
constexpr float smallestExponentDivisor = 1e-6f;

bool isActive (float amount) noexcept
{
    return std::abs (amount) > neutralAmount;
}

// b^e and b^(1/d) for b >= 0 and d > 0, through log2 with the base kept above
// zero. A base of zero gives zero: floored, it would put a potential at the wave's start
// 40 % into the view at full stretch, and the wave's middle 4 points off at full warp.
float power (float base, float exponent) noexcept
{
    return base > 0.0f ? std::exp2 (std::log2 (std::max (base, smallestBase)) * exponent) : 0.0f;
}

float root (float base, float divisor) noexcept
{
    return base > 0.0f ? std::exp2 (std::log2 (std::max (base, smallestBase)) / divisor) : 0.0f;
}

float clampUnit (float v) noexcept
{
    return std::clamp (v, 0.0f, 1.0f);
}
} // namespace

float screenToWave (float x, ViewAmounts amounts) noexcept
{
    float u = x = clampUnit (x);
    if (isActive (amounts.stretch))
    {
        if (amounts.stretch > 0.0f)
            u = root (x, std::max (1.0f - amounts.stretch, smallestExponentDivisor));
        else
            u = 1.0f - root (1.0f - x, 1.0f + amounts.stretch);
    }

    if (isActive (amounts.warp))
    {
        const float t = 2.0f * u - 1.0f;
        u = (t * power (std::abs (t), amounts.warp) + 1.0f) * 0.5f;
    }
    return clampUnit (u);
}

float waveToScreen (float p, ViewAmounts amounts) noexcept
{
    p = clampUnit (p);
    if (isActive (amounts.warp))
    {
        const float t = 2.0f * p - 1.0f;
        const float magnitude = root (std::abs (t), std::max (1.0f + amounts.warp, smallestExponentDivisor));
        p = (std::copysign (magnitude, t) + 1.0f) * 0.5f;
    }

    float x = p;
    if (isActive (amounts.stretch))
    {
        if (amounts.stretch > 0.0f)
            x = power (p, std::max (1.0f - amounts.stretch, smallestExponentDivisor));
        else
            x = 1.0f - power (1.0f - p, 1.0f + amounts.stretch);
    }
    return clampUnit (x);
}
} // namespace DisplayPositionMapping
