#include "processor/WaveShaping.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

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

// condition ? a : b by bit masks, so that loops with a choice per value still compile to
// vector instructions (a ternary operator there may compile to a branch).
float select (bool condition, float a, float b) noexcept
{
    const auto mask = (std::uint32_t) -(std::int32_t) condition;
    return std::bit_cast<float> ((std::bit_cast<std::uint32_t> (a) & mask) | (std::bit_cast<std::uint32_t> (b) & ~mask));
}

// e^t for 0 <= t <= 20, within two units in the last place: 2^n by the exponent bits times
// a polynomial of the remainder.
float expSmallPositive (float t) noexcept
{
    const int n = (int) (t * 1.44269504f + 0.5f);
    const float r = (t - (float) n * 0.693359375f) + (float) n * 2.12194440e-4f;
    const float p = (((((1.9875691500e-4f * r + 1.3981999507e-3f) * r + 8.3334519073e-3f) * r + 4.1665795894e-2f) * r
                      + 1.6666665459e-1f) * r + 5.0000001201e-1f) * r * r + r + 1.0f;
    return p * std::bit_cast<float> ((n + 127) << 23);
}

// tanh within two units in the last place, as straight-line code that the compiler turns
// into vector instructions: a library call per value was the largest cost of the tables
// the default sound builds. The magnitude is compared by its bits (for non-negative floats
// their order is the integers' order): a float comparison may raise an exception, so the
// compiler would keep it behind a branch.
float softClipValue (float x) noexcept
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t> (x);
    const std::uint32_t magnitudeBits = bits & 0x7fffffffu;
    constexpr std::uint32_t polynomialBelow = 0x3f200000u; // 0.625
    constexpr std::uint32_t one = 0x41200000u;             // 10: from here on tanh is 1 in single precision
    constexpr std::uint32_t infinity = 0x7f800000u;

    const float z = x * x;
    const float small = x * (((((-5.70498872745e-3f * z + 2.06390887954e-2f) * z - 5.37397155531e-2f) * z
                               + 1.33314422036e-1f) * z - 3.33332819422e-1f) * z + 1.0f);
    const float magnitude = std::bit_cast<float> (std::min (magnitudeBits, one));
    const float large = 1.0f - 2.0f / (expSmallPositive (2.0f * magnitude) + 1.0f);
    const float signedLarge = std::bit_cast<float> (std::bit_cast<std::uint32_t> (large) | (bits & 0x80000000u));
    // Not a number takes the polynomial, which keeps it.
    return select (magnitudeBits < polynomialBelow || magnitudeBits > infinity, small, signedLarge);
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
    {
        const float v = plane[j];
        // Not finite: the magnitude is infinite or not a number, and so not at most the
        // largest float.
        const bool finite = std::abs (v) <= std::numeric_limits<float>::max();
        plane[j] = select (finite, std::min (std::max (v, -limit), limit), 0.0f);
    }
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
    ResampleMap map;
    makeFrequencyModulationMap (map, depth, ratio);
    applyResample (plane, scratch, map);
}

namespace
{
// The two passes on n planes side by side: each plane's chain of one-pole steps is its own,
// so running them together hides the latency of one chain behind the other.
template <std::size_t n>
void smoothPlanes (float* const (&planes)[n], float amount) noexcept
{
    if (! (amount > 0.0f))
        return;
    const float a = 1.0f - 0.8f * amount;
    const float b = 1.0f - a;
    for (int pass = 0; pass < 2; ++pass)
    {
        float y[n];
        for (std::size_t c = 0; c < n; ++c)
            y[c] = planes[c][0];
        for (int j = 0; j < planeSize; ++j)
            for (std::size_t c = 0; c < n; ++c)
                y[c] = planes[c][j] = y[c] * b + planes[c][j] * a;
        for (std::size_t c = 0; c < n; ++c)
            y[c] = planes[c][planeSize - 1];
        for (int j = planeSize - 1; j >= 0; --j)
            for (std::size_t c = 0; c < n; ++c)
                y[c] = planes[c][j] = y[c] * b + planes[c][j] * a;
    }
}
} // namespace

void applySmoothing (float* plane, float amount) noexcept
{
    float* const planes[1] { plane };
    smoothPlanes (planes, amount);
}

void applySmoothing (float* left, float* right, float amount) noexcept
{
    float* const planes[2] { left, right };
    smoothPlanes (planes, amount);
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
                plane[j] = softClipValue (plane[j]);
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
    // Every index is written, only valleys advance the count: no branch to mispredict.
    for (int c = 1; c < planeSize - 1; ++c)
    {
        valleys[numValleys] = c;
        numValleys += (a[c] <= a[c - 1]) & (a[c] <= a[c + 1]) ? 1 : 0;
    }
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
    {
        // floor without a library call: truncate, then step down where that rounded up.
        // From 2^23 on every float is whole already (and may not fit an int).
        const float v = plane[j] * n;
        const float truncated = (float) (int) select (std::abs (v) < 8388608.0f, v, 0.0f);
        // floor keeps the sign, also of -0.
        const float down = std::copysign (truncated - select (truncated > v, 1.0f, 0.0f), v);
        plane[j] = select (std::abs (v) < 8388608.0f, down, v) * inverse;
    }
}

namespace
{
// Records the settings; false when the map already holds them.
bool remake (ResampleMap& map, float first, float second) noexcept
{
    if (map.madeFor[0] == first && map.madeFor[1] == second)
        return false;
    map.madeFor = { first, second };
    return true;
}
} // namespace

void makeFrequencyModulationMap (ResampleMap& map, float depth, float ratio) noexcept
{
    if (! remake (map, depth, ratio))
        return;
    map.identity = ! (depth > 0.0f);
    if (map.identity)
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
        map.index[(size_t) j] = (std::uint16_t) k;
        map.next[(size_t) j] = (std::uint16_t) (k == 511 ? 0 : k + 1);
        map.fraction[(size_t) j] = p - (float) k;

        const float nextS = cosOmega * s + sinOmega * c;
        c = c * cosOmega - s * sinOmega;
        s = nextS;
    }
}

void makeWarpMap (ResampleMap& map, float warp) noexcept
{
    if (! remake (map, warp, 0.0f))
        return;
    map.identity = ! (std::abs (warp) > 1e-6f);
    if (map.identity)
        return;
    for (int j = 0; j < planeSize; ++j)
    {
        const float e = 2.0f * (float) j * 0.0019569471f - 1.0f;
        const float pos = (e * std::pow (std::abs (e), warp) + 1.0f) * 255.5f;
        const float at = readPosition (pos, 511.0f);
        const int k = std::min ((int) at, 510);
        map.index[(size_t) j] = (std::uint16_t) k;
        map.next[(size_t) j] = (std::uint16_t) (k + 1);
        map.fraction[(size_t) j] = at - (float) k;
    }
}

void makeStretchMap (ResampleMap& map, float stretch) noexcept
{
    if (! remake (map, stretch, 0.0f))
        return;
    map.identity = ! (std::abs (stretch) > 1e-6f);
    if (map.identity)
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
        map.index[(size_t) j] = (std::uint16_t) k;
        map.next[(size_t) j] = (std::uint16_t) (k == 511 ? 0 : k + 1);
        map.fraction[(size_t) j] = pos - (float) k;
    }
}

void applyResample (float* plane, float* scratch, const ResampleMap& map) noexcept
{
    if (map.identity)
        return;
    for (int j = 0; j < planeSize; ++j)
        scratch[j] = lerp (plane[map.index[(size_t) j]], plane[map.next[(size_t) j]], map.fraction[(size_t) j]);
    std::copy (scratch, scratch + planeSize, plane);
}

void applyWarp (float* plane, float* scratch, float warp) noexcept
{
    ResampleMap map;
    makeWarpMap (map, warp);
    applyResample (plane, scratch, map);
}

void applyStretch (float* plane, float* scratch, float stretch) noexcept
{
    ResampleMap map;
    makeStretchMap (map, stretch);
    applyResample (plane, scratch, map);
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
