#include "processor/WaveShaping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Utilities
{
namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float pi = 3.1415927f;
constexpr float inverseSize = 0.001953125f; // 1/512

float lerp (float a, float b, float f) noexcept { return a + f * (b - a); }

// A read position limited to 0..top, so that no setting can index outside the plane.
float readPosition (float pos, float top) noexcept
{
    return pos >= 0.0f ? std::min (pos, top) : 0.0f;
}

// base^n by squaring. Once a square overflows or underflows the remaining factors can only
// push the result further the same way, so the loop stops there instead of running n times.
float integerPower (float base, std::int64_t n) noexcept
{
    if (n < 0)
    {
        base = 1.0f / base;
        n = -n;
    }
    float result = 1.0f;
    while (n > 0)
    {
        if ((n & 1) != 0)
            result *= base;
        n >>= 1;
        if (n == 0)
            break;
        base *= base;
        if (base == 0.0f || ! std::isfinite (base))
            return result * base;
    }
    return result;
}

float power (float r, float i) noexcept
{
    if (std::abs (i) < 1e-12f)
        return 1.0f;
    if (std::abs (r) < 1e-20f)
        return 0.0f;
    const float rounded = std::nearbyint (i);
    if (r < 0.0f && std::abs (i - rounded) <= 1e-4f)
    {
        // Floats beyond 2^24 are all even, so capping the exponent keeps its parity.
        constexpr double cap = 1073741824.0; // 2^30
        const auto n = (std::int64_t) std::clamp ((double) rounded, -cap, cap);
        return integerPower (r, n);
    }
    const float e = std::clamp (i * std::log2 (std::max (std::abs (r), 1e-6f)), -3.0f, 3.0f);
    return std::copysign (std::exp2 (e), r);
}

float logBase (float r, float i) noexcept
{
    const float s = r * i >= 0.0f ? 1.0f : -1.0f;
    return s * (std::log (std::max (std::abs (r), 1e-20f)) - std::log (std::max (std::abs (i), 1e-20f)));
}

float modulo (float r, float i) noexcept
{
    const float c = std::abs (i);
    if (c < 1e-6f)
        return r;
    float m = r - std::nearbyint (r / c) * c;
    if (m <= -c * 0.5f)
        m += c;
    if (m > c * 0.5f)
        m -= c;
    return 2.0f * m / c;
}

float combine (float r, float i, Constants::CombinedMode mode) noexcept
{
    switch (mode)
    {
        case Constants::SumOfSquares: return r * r + i * i;
        case Constants::Difference:   return r - i;
        case Constants::Ratio:
        {
            const float d = std::abs (i) >= 1e-20f ? i : (i >= 0.0f ? 1e-20f : -1e-20f);
            return r / d;
        }
        case Constants::Power:        return power (r, i);
        case Constants::LogBase:      return logBase (r, i);
        case Constants::Modulo:       return modulo (r, i);
        case Constants::Mean:         return (r + i) * 0.5f;
        case Constants::Angle:        return std::atan2 (i, r) / pi;
        case Constants::Max:          return std::max (r, i);
        case Constants::HarmonicMean: return std::abs (r + i) < 1e-20f ? 0.0f : 2.0f * r * i / (r + i);
        case Constants::Softmax:
        {
            const float m = std::max (r, i);
            return m + std::log (std::exp (r - m) + std::exp (i - m));
        }
        case Constants::NumCombinedModes:
        default: return 0.0f;
    }
}

float compressValue (float v, const CompressorSettings& c) noexcept
{
    const float magnitude = std::abs (v);
    float level = magnitude > 1e-8f ? 20.0f * std::log10 (magnitude) : -70.0f;
    if (! (level > -70.0f))
        level = -70.0f;
    if (level > c.thresholdDb)
    {
        const float compressed = (level - c.thresholdDb) / c.ratio + c.thresholdDb;
        v = compressed > -100.0f ? std::copysign (std::pow (10.0f, compressed / 20.0f), v)
                                 : std::copysign (0.0f, v);
    }
    if (c.thresholdDb < 0.0f)
        v *= c.makeup;
    return v;
}
} // namespace

void processCombineMode (float* out, const float* re, const float* im, Constants::CombinedMode mode) noexcept
{
    if (mode < 0 || mode >= Constants::NumCombinedModes)
        return;
    for (int j = 0; j < planeSize; ++j)
        out[j] = combine (re[j], im[j], mode);
}

void clampFinite (float* plane, float limit) noexcept
{
    for (int j = 0; j < planeSize; ++j)
        plane[j] = std::isfinite (plane[j]) ? std::clamp (plane[j], -limit, limit) : 0.0f;
}

void applyAbsolute (float* plane) noexcept
{
    for (int j = 0; j < planeSize; ++j)
        plane[j] = std::abs (plane[j]);
}

void applyGain (float* plane, float gain) noexcept
{
    if (! (std::abs (gain - 1.0f) > 1e-6f))
        return;
    for (int j = 0; j < planeSize; ++j)
        plane[j] *= gain;
}

void applyFrequencyModulation (float* plane, float* scratch, float depth, float ratio) noexcept
{
    if (! (depth > 0.0f))
        return;
    const float omega = twoPi * ratio * inverseSize;
    const float cosOmega = std::cos (omega);
    const float sinOmega = std::sin (omega);
    float c = 1.0f;
    float s = 0.0f;
    for (int j = 0; j < planeSize; ++j)
    {
        float p = (float) j + depth * s;
        if (p >= 512.0f)
            p -= 512.0f;
        else if (p < 0.0f)
            p += 512.0f;
        // A tiny negative displacement rounds to exactly 512 after the correction; a depth far
        // beyond its range or a broken ratio must not read outside the plane either.
        if (p >= 512.0f)
            p -= 512.0f;
        if (! (p >= 0.0f && p < 512.0f))
            p = 0.0f;
        const int k = (int) p;
        const float f = p - (float) k;
        scratch[j] = lerp (plane[k], plane[k == 511 ? 0 : k + 1], f);

        const float nextS = cosOmega * s + sinOmega * c;
        c = c * cosOmega - s * sinOmega;
        s = nextS;
    }
    std::copy (scratch, scratch + planeSize, plane);
}

void applySmoothing (float* plane, float amount) noexcept
{
    if (! (amount > 0.0f))
        return;
    const float a = 1.0f - 0.8f * amount;
    const float b = 1.0f - a;
    for (int pass = 0; pass < 2; ++pass)
    {
        float y = plane[0];
        for (int j = 0; j < planeSize; ++j)
        {
            plane[j] = y * b + plane[j] * a;
            y = plane[j];
        }
        y = plane[planeSize - 1];
        for (int j = planeSize - 1; j >= 0; --j)
        {
            plane[j] = y * b + plane[j] * a;
            y = plane[j];
        }
    }
}

void applyAmpMode (float* plane, int mode, bool unipolar, const CompressorSettings& compressor) noexcept
{
    switch (mode)
    {
        case hardClip:
            for (int j = 0; j < planeSize; ++j)
                plane[j] = std::clamp (plane[j], -1.0f, 1.0f);
            break;
        case softClip:
            for (int j = 0; j < planeSize; ++j)
                plane[j] = std::tanh (plane[j]);
            break;
        case fold:
            for (int j = 0; j < planeSize; ++j)
            {
                if (unipolar)
                {
                    float t = std::abs (std::fmod (plane[j], 2.0f));
                    plane[j] = t > 1.0f ? 2.0f - t : t;
                }
                else
                {
                    const float t = std::abs (std::fmod (plane[j] + 1.0f, 4.0f));
                    plane[j] = t <= 2.0f ? t - 1.0f : 3.0f - t;
                }
            }
            break;
        case normalize:
        {
            float lowest = plane[0];
            float highest = plane[0];
            for (int j = 1; j < planeSize; ++j)
            {
                lowest = std::min (lowest, plane[j]);
                highest = std::max (highest, plane[j]);
            }
            const float peak = std::max (std::abs (lowest), std::abs (highest));
            if (peak > 1e-12f && std::isfinite (peak))
            {
                const float scale = 1.0f / peak;
                for (int j = 0; j < planeSize; ++j)
                    plane[j] *= scale;
            }
            break;
        }
        case compress:
            for (int j = 0; j < planeSize; ++j)
                plane[j] = compressValue (plane[j], compressor);
            break;
        default:
            break;
    }
}

void applyPeakWidth (float* plane, float width, float* result, float* magnitudes, int* valleys) noexcept
{
    if (! (std::abs (width - 1.0f) > 1e-6f))
        return;
    const float b0 = std::pow (0.5f, width - 1.0f);
    const float* a = magnitudes;
    for (int j = 0; j < planeSize; ++j)
        magnitudes[j] = std::abs (plane[j]);

    int numValleys = 0;
    valleys[numValleys++] = 0;
    for (int c = 1; c < planeSize - 1; ++c)
        if (a[c] <= a[c - 1] && a[c] <= a[c + 1])
            valleys[numValleys++] = c;
    valleys[numValleys++] = planeSize - 1;

    // One flank of a hump: from the valley value `base` up to the peak over `rise`.
    auto flank = [&] (int from, int to, float base, float rise, float peak)
    {
        const float inverse = rise > 1e-20f ? 1.0f / rise : 0.0f;
        for (int i = from; i <= to; ++i)
        {
            const float x = std::clamp ((a[i] - base) * inverse, 0.0f, 1.0f);
            const float v = (x * (1.0f - b0) + b0) * base + rise * std::pow (x, width);
            result[i] = std::min (peak, v);
        }
    };

    for (int v = 0; v + 1 < numValleys; ++v)
    {
        const int h = valleys[v];
        const int l = valleys[v + 1];
        int p = h;
        for (int i = h + 1; i <= l; ++i)
            if (a[i] > a[p])
                p = i;
        const float peak = a[p];
        flank (h, std::min (p, l), a[h], peak - a[h], peak);
        flank (p + 1, l, a[l], peak - a[l], peak);
    }

    for (int j = 0; j < planeSize; ++j)
        plane[j] = std::copysign (std::abs (result[j]), plane[j]);
}

void applySteps (float* plane, int steps) noexcept
{
    if (steps >= 25)
        return;
    const float n = (float) std::max (1, steps);
    const float inverse = 1.0f / n;
    for (int j = 0; j < planeSize; ++j)
        plane[j] = std::floor (plane[j] * n) * inverse;
}

void applyWarp (float* plane, float* scratch, float warp) noexcept
{
    if (! (std::abs (warp) > 1e-6f))
        return;
    for (int j = 0; j < planeSize; ++j)
    {
        const float e = 2.0f * (float) j * 0.0019569471f - 1.0f;
        const float pos = (e * std::pow (std::abs (e), warp) + 1.0f) * 255.5f;
        const float at = readPosition (pos, 511.0f);
        const int k = std::min ((int) at, 510);
        scratch[j] = lerp (plane[k], plane[k + 1], at - (float) k);
    }
    std::copy (scratch, scratch + planeSize, plane);
}

void applyStretch (float* plane, float* scratch, float stretch) noexcept
{
    if (! (std::abs (stretch) > 1e-6f))
        return;
    for (int j = 0; j < planeSize; ++j)
    {
        const float u = (float) j * inverseSize;
        float pos;
        if (stretch > 0.0f)
        {
            const float q = 1.0f - stretch;
            const float exponent = q > 1e-6f ? 1.0f / q : 1e6f;
            pos = 511.0f * std::pow (u, exponent);
        }
        else
        {
            const float q = stretch + 1.0f;
            const float exponent = q > 1e-6f ? 1.0f / q : 1e6f;
            pos = 511.0f * (1.0f - std::pow (1.0f - u, exponent));
        }
        pos = readPosition (pos, 511.0f);
        const int k = (int) pos;
        const float f = pos - (float) k;
        scratch[j] = k == 511 ? lerp (plane[511], plane[0], f) : lerp (plane[k], plane[k + 1], f);
    }
    std::copy (scratch, scratch + planeSize, plane);
}

void applyEdgeFade (float* plane, int points) noexcept
{
    if (points < 1)
        return;
    const int n = std::min (points, 256);
    if (n == 1)
    {
        plane[0] *= 0.0f;
        plane[planeSize - 1] *= 0.0f;
        return;
    }
    for (int j = 0; j < n; ++j)
    {
        const float u = (float) j / (float) (n - 1);
        const float w = (3.0f - 2.0f * u) * u * u;
        plane[j] *= w;
        plane[planeSize - 1 - j] *= w;
    }
}

void copyMinusDC (const float* src, float* dst) noexcept
{
    float sum = 0.0f;
    for (int j = 0; j < planeSize; ++j)
        sum += src[j];
    const float mean = sum * inverseSize;
    if (std::abs (mean) < 1e-7f)
    {
        std::copy (src, src + planeSize, dst);
        return;
    }
    for (int j = 0; j < planeSize; ++j)
        dst[j] = src[j] - mean;
}
} // namespace Utilities
