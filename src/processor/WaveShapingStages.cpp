// How to add a combined mode (a way of folding a complex sample into one value):
//  1. Name it last in Constants::CombinedMode (shared/ValueLists.h), before NumCombinedModes:
//     presets store the index, so existing modes keep theirs.
//  2. Give it its text at the same index of SourceParams::CombinedModeValues; the choice
//     parameter "combinedMode_" takes its range from that list.
//  3. Add its formula to combine() below.
//  4. If all its values are of one sign, add it to the one-signed rule of
//     SourceParams::calcIsPolarValues and of SourceModule's unipolar values, which spread
//     such values over -1..1.
//  5. Add a case to WaveShapingTest.

#include "processor/WaveShapingStages.h"

#include "params/FastMath.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

// This file is compiled twice: as it stands for every processor, and through
// WaveShapingAvx2.cpp for AVX2 into a namespace of its own. Everything but the table at the
// end stays internal to its namespace, so that neither build's code can stand in for the
// other's at link time.
#ifndef QUORVANE_SHAPING_TARGET
#define QUORVANE_SHAPING_TARGET baseline
#endif

namespace Utilities::QUORVANE_SHAPING_TARGET
{
namespace
{
constexpr float pi = 3.1415927f;
constexpr float inverseSize = 0.001953125f; // 1/512

float lerp (float a, float b, float f) noexcept
{
    return a + f * (b - a);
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
        case Constants::Difference: return r - i;
        case Constants::Ratio:
        {
            const float d = std::abs (i) >= 1e-20f ? i : (i >= 0.0f ? 1e-20f : -1e-20f);
            return r / d;
        }
        case Constants::Power: return power (r, i);
        case Constants::LogBase: return logBase (r, i);
        case Constants::Modulo: return modulo (r, i);
        case Constants::Mean: return (r + i) * 0.5f;
        case Constants::Angle: return std::atan2 (i, r) / pi;
        case Constants::Max: return std::max (r, i);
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

using FastMath::select;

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
    const float small = x
                        * (((((-5.70498872745e-3f * z + 2.06390887954e-2f) * z - 5.37397155531e-2f) * z
                             + 1.33314422036e-1f)
                                * z
                            - 3.33332819422e-1f)
                               * z
                           + 1.0f);
    const float magnitude = std::bit_cast<float> (std::min (magnitudeBits, one));
    const float large = 1.0f - 2.0f / (FastMath::exp (2.0f * magnitude) + 1.0f);
    const float signedLarge = std::bit_cast<float> (std::bit_cast<std::uint32_t> (large) | (bits & 0x80000000u));
    // Not a number takes the polynomial, which keeps it.
    return select (magnitudeBits < polynomialBelow || magnitudeBits > infinity, small, signedLarge);
}

// Compression works on blocks of this many values, each in vector instructions.
constexpr int compressBlock = 16;

// Levels in dB by the engine's own logarithm and exponential, so that the loop over a plane
// runs in vector instructions.
float compressValue (float v, CompressorSettings c) noexcept
{
    constexpr float dbPerNeper = 8.68588964f;   // 20 / ln 10
    constexpr float nepersPerDb = 0.115129255f; // ln 10 / 20
    const float magnitude = std::abs (v);
    // Below -70 dB, and for not a number, the level counts as -70 dB.
    const float level = FastMath::clamp (select (magnitude > 1e-8f, dbPerNeper * FastMath::log (magnitude), -70.0f),
                                         -70.0f, 1000.0f);
    const float compressed = (level - c.thresholdDb) / c.ratio + c.thresholdDb;
    const float lowered = std::copysign (select (compressed > -100.0f, FastMath::exp (compressed * nepersPerDb), 0.0f),
                                         v);
    return select (level > c.thresholdDb, lowered, v);
}

// Four floats in one vector register: a GCC and Clang extension that compiles to the target's
// own vector instructions, for a loop the compiler would not vectorise on its own.
using Float4 = float __attribute__ ((vector_size (16)));

Float4 load4 (const float* p) noexcept
{
    Float4 v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

[[maybe_unused]] void store4 (float* p, Float4 v) noexcept
{
    std::memcpy (p, &v, sizeof (v));
}

// As many floats as the widest vector register of the build holds, and their square roots by
// the processor's own instruction where there is one: in a loop, std::sqrt keeps a library
// call beside each square root (for the error flag), which stops the loop from running in
// vector instructions.
#if defined(__AVX__)
using FloatWide = float __attribute__ ((vector_size (32)));

// The rounding instruction's mode: towards minus infinity, without raising the inexact flag.
constexpr int roundDown = 0x09;

FloatWide squareRoots (FloatWide x) noexcept
{
    return __builtin_ia32_sqrtps256 (x);
}
#else
using FloatWide = Float4;

FloatWide squareRoots (FloatWide x) noexcept
{
#if defined(__SSE__)
    return __builtin_ia32_sqrtps (x);
#else
    for (int k = 0; k < 4; ++k)
        x[k] = std::sqrt (x[k]);
    return x;
#endif
}
#endif
constexpr int wideLanes = (int) (sizeof (FloatWide) / sizeof (float));

// Compression at the ratio of 4 the sources use. Above the threshold T the level
// (L - T) / 4 + T is the magnitude |v|^(1/4) x 10^(3T/80): two square roots in place of a
// logarithm and an exponential, the same curve within rounding, and cheap enough to run over
// the whole plane. Values at the threshold and below, and not a number, pass unchanged; an
// infinity counts as the largest float. A register's worth of values at a time, each through
// the square roots in one instruction (the square roots' throughput bounds the loop).
void compressAtRatioFour (float* plane, float thresholdDb, float makeup) noexcept
{
    const auto threshold = (float) std::pow (10.0, thresholdDb / 20.0);
    const auto scale = (float) std::pow (10.0, 3.0 * thresholdDb / 80.0);
    for (float* values = plane; values < plane + planeSize; values += wideLanes)
    {
        float roots[wideLanes];
        for (int k = 0; k < wideLanes; ++k)
            roots[k] = std::min (std::abs (values[k]), std::numeric_limits<float>::max());
        FloatWide wide;
        std::memcpy (&wide, roots, sizeof (wide));
        wide = squareRoots (squareRoots (wide));
        std::memcpy (roots, &wide, sizeof (wide));
        for (int k = 0; k < wideLanes; ++k)
        {
            const float v = values[k];
            values[k] = select (std::abs (v) > threshold, std::copysign (scale * roots[k], v), v) * makeup;
        }
    }
}

template <typename Combine>
void combineEach (float* out, const float* re, const float* im, Combine combineOne) noexcept
{
    for (int j = 0; j < planeSize; ++j)
        out[j] = combineOne (re[j], im[j]);
}

void processCombineMode (float* out, const float* re, const float* im, Constants::CombinedMode mode) noexcept
{
    if (mode < 0 || mode >= Constants::NumCombinedModes)
        return;
    // The arithmetic modes in loops of their own, which run in vector instructions (the
    // default sound's "r² + i²" among them); the others through the mode switch.
    if (mode == Constants::SumOfSquares)
        combineEach (out, re, im, [] (float r, float i) { return combine (r, i, Constants::SumOfSquares); });
    else if (mode == Constants::Difference)
        combineEach (out, re, im, [] (float r, float i) { return combine (r, i, Constants::Difference); });
    else if (mode == Constants::Mean)
        combineEach (out, re, im, [] (float r, float i) { return combine (r, i, Constants::Mean); });
    else
        combineEach (out, re, im, [mode] (float r, float i) { return combine (r, i, mode); });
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

// The two forward-backward passes of the one-pole y[j] = b y[j-1] + a x[j] on n planes side by
// side. One step at a time each plane's chain would wait on every multiply and add; instead
// each value is taken from the one eight places back, y[j] = b^8 y[j-8] + a (s[j] + b^4 s[j-4])
// with s[j] = x[j] + b x[j-1] + b^2 x[j-2] + b^3 x[j-3], so that eight chains run at once in
// one vector (the same filter, rounded a little differently): a plane waits on 64 multiplies
// and adds per pass instead of 512. The first eight values of a pass start the chains the
// plain way. Each pass reads one buffer and writes the other (the plane, then a copy, then the
// plane again), so that no pass needs a copy of its input.
struct SmoothingWeights
{
    float a, b, b4, b8;
};

// Eight floats side by side: one AVX register, or two 16-byte ones without AVX (where the
// compiler would keep an eight-float vector in memory).
#if defined(__AVX__)
using EightFloats = float __attribute__ ((vector_size (32)));

EightFloats load8 (const float* p) noexcept
{
    EightFloats v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

void store8 (float* p, EightFloats v) noexcept
{
    std::memcpy (p, &v, sizeof (v));
}

// The upper half of a, then the lower half of b.
EightFloats upperThenLower (EightFloats a, EightFloats b) noexcept
{
    return __builtin_shufflevector (a, b, 4, 5, 6, 7, 8, 9, 10, 11);
}

EightFloats lowerTwice (EightFloats v) noexcept
{
    return __builtin_shufflevector (v, v, 0, 1, 2, 3, 0, 1, 2, 3);
}

EightFloats upperTwice (EightFloats v) noexcept
{
    return __builtin_shufflevector (v, v, 4, 5, 6, 7, 4, 5, 6, 7);
}
#else
struct EightFloats
{
    Float4 lower, upper;
};

EightFloats operator+ (EightFloats a, EightFloats b) noexcept
{
    return { a.lower + b.lower, a.upper + b.upper };
}

EightFloats operator* (EightFloats v, float f) noexcept
{
    return { v.lower * f, v.upper * f };
}

EightFloats operator* (float f, EightFloats v) noexcept
{
    return { f * v.lower, f * v.upper };
}

EightFloats load8 (const float* p) noexcept
{
    return { load4 (p), load4 (p + 4) };
}

void store8 (float* p, EightFloats v) noexcept
{
    store4 (p, v.lower);
    store4 (p + 4, v.upper);
}

EightFloats upperThenLower (EightFloats a, EightFloats b) noexcept
{
    return { a.upper, b.lower };
}

EightFloats lowerTwice (EightFloats v) noexcept
{
    return { v.lower, v.lower };
}

EightFloats upperTwice (EightFloats v) noexcept
{
    return { v.upper, v.upper };
}
#endif

// One pass over n planes, forwards from the first point or backwards from the last.
template <std::size_t n, bool forwards>
void smoothPass (const float* const (&from)[n], float* const (&to)[n], SmoothingWeights w) noexcept
{
    constexpr int lanes = 8;
    // One place back along the pass.
    constexpr int back = forwards ? -1 : 1;
    constexpr int first = forwards ? 0 : planeSize - lanes;
    constexpr int second = first - back * lanes;
    // s at the eight points from x on.
    const auto sums = [w] (const float* x) noexcept {
        return ((load8 (x + 3 * back) * w.b + load8 (x + 2 * back)) * w.b + load8 (x + back)) * w.b + load8 (x);
    };
    // s four places back along the pass, from the sums of the eight points before and these.
    const auto fourBack = [] (EightFloats before, EightFloats now) noexcept {
        return forwards ? upperThenLower (before, now) : upperThenLower (now, before);
    };

    EightFloats y[n], before[n];
    for (std::size_t c = 0; c < n; ++c)
    {
        const float* x = from[c];
        float carried = x[forwards ? 0 : planeSize - 1];
        float start[lanes];
        for (int k = 0; k < lanes; ++k)
        {
            const int j = forwards ? k : planeSize - 1 - k;
            carried = carried * w.b + x[j] * w.a;
            start[forwards ? k : lanes - 1 - k] = carried;
        }
        y[c] = load8 (start);
        store8 (to[c] + first, y[c]);
        // The half of the first eight sums that the second eight points need, from points
        // within the plane.
        const EightFloats edge = sums (x + second + 4 * back);
        before[c] = forwards ? lowerTwice (edge) : upperTwice (edge);
    }
    const auto advance = [&] (std::size_t c, int step) noexcept {
        const int j = first - back * lanes * step;
        const EightFloats now = sums (from[c] + j);
        y[c] = w.b8 * y[c] + w.a * (w.b4 * fourBack (before[c], now) + now);
        before[c] = now;
        store8 (to[c] + j, y[c]);
    };
    // The planes' chains side by side, so that each fills the time the other waits.
    for (int step = 1; step < planeSize / lanes; ++step)
        for (std::size_t c = 0; c < n; ++c)
            advance (c, step);
}

template <std::size_t n>
void smoothPlanes (float* const (&planes)[n], float amount) noexcept
{
    if (! (amount > 0.0f))
        return;
    const float a = 1.0f - 0.8f * amount;
    const float b = 1.0f - a;
    const float b4 = (b * b) * (b * b);
    const SmoothingWeights w { a, b, b4, b4 * b4 };
    float copies[n][planeSize];
    const float* planesIn[n];
    const float* copiesIn[n];
    float* copiesOut[n];
    for (std::size_t c = 0; c < n; ++c)
    {
        planesIn[c] = planes[c];
        copiesIn[c] = copies[c];
        copiesOut[c] = copies[c];
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        smoothPass<n, true> (planesIn, copiesOut, w);
        smoothPass<n, false> (copiesIn, planes, w);
    }
}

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
        {
            // A copy, which the stores to the plane cannot change: loads through the reference
            // would keep the loop from running in vector instructions.
            const CompressorSettings settings = compressor;
            const float makeup = settings.thresholdDb < 0.0f ? settings.makeup : 1.0f;
            // (Levels below -70 dB count as -70 dB, which only a lower threshold would tell.)
            if (settings.ratio == 4.0f && settings.thresholdDb >= -70.0f)
            {
                compressAtRatioFour (plane, settings.thresholdDb, makeup);
                break;
            }
            // Most of a wave lies below the threshold, where only the make-up applies: blocks
            // without a value near or above it skip the level computation.
            const auto below = (float) (std::pow (10.0, settings.thresholdDb / 20.0) * (1.0 - 1e-4));
            for (float* block = plane; block < plane + planeSize; block += compressBlock)
            {
                if (FastMath::largestMagnitudeBits (block, compressBlock) >= std::bit_cast<std::int32_t> (below))
                {
                    for (int k = 0; k < compressBlock; ++k)
                        block[k] = compressValue (block[k], settings) * makeup;
                }
                else
                {
                    for (int k = 0; k < compressBlock; ++k)
                        block[k] *= makeup;
                }
            }
            break;
        }
        default: break;
    }
}

// The indices and heights of the points between, packed to the front of listed and packed in
// order; returns their number. Each register of eight moves its points to its front by a
// permutation looked up by their mask, and is stored whole where the last ended (so both
// arrays need eight values to spare).
#if defined(__AVX2__)
struct LeftPacks
{
    // For each mask of eight points, the lanes of the marked ones first, in order.
    std::uint8_t lanes[256][8];
    constexpr LeftPacks() : lanes {}
    {
        for (int mask = 0; mask < 256; ++mask)
        {
            int next = 0;
            for (int lane = 0; lane < 8; ++lane)
                if ((mask >> lane) & 1)
                    lanes[mask][next++] = (std::uint8_t) lane;
        }
    }
};
constexpr LeftPacks leftPacks;
#endif

int packInside (const std::int32_t* __restrict inside, const float* __restrict heights, int* __restrict listed,
                float* __restrict packed) noexcept
{
    int count = 0;
#if defined(__AVX2__)
    const __m256i lane = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
    for (int j = 0; j < planeSize; j += 8)
    {
        const __m256i marks = _mm256_loadu_si256 ((const __m256i*) (inside + j));
        const int mask = _mm256_movemask_ps (_mm256_castsi256_ps (_mm256_sub_epi32 (_mm256_setzero_si256(), marks)));
        std::int64_t order;
        std::memcpy (&order, leftPacks.lanes[mask], sizeof (order));
        const __m256i permutation = _mm256_cvtepu8_epi32 (_mm_cvtsi64_si128 (order));
        const __m256i indices = _mm256_add_epi32 (lane, _mm256_set1_epi32 (j));
        _mm256_storeu_si256 ((__m256i*) (listed + count), _mm256_permutevar8x32_epi32 (indices, permutation));
        _mm256_storeu_ps (packed + count, _mm256_permutevar8x32_ps (_mm256_loadu_ps (heights + j), permutation));
        count += __builtin_popcount ((unsigned) mask);
    }
#else
    for (int i = 0; i < planeSize; ++i)
    {
        listed[count] = i;
        count += inside[i];
    }
    for (int k = 0; k < count; ++k)
        packed[k] = heights[listed[k]];
#endif
    return count;
}

// The last stage of the peak width: each point moves along its flank's curve from the
// flank's valley level `base` up to the hump's `peak`. The arrays never overlap; saying so
// lets the loops run in vector instructions (at -O2 the compiler adds no overlap checks).
template <typename Power>
void reshapeFlanks (float* __restrict plane, const float* __restrict a, const float* __restrict bases,
                    const float* __restrict peaks, float width, Power power, bool powerKeepsEnds) noexcept
{
    // Each point's height on its flank, 0 at the valley and 1 at the peak, and whether it lies
    // strictly between the two.
    float curve[planeSize];
    float heights[planeSize];
    std::int32_t inside[planeSize];
    int between = 0;
    for (int i = 0; i < planeSize; ++i)
    {
        const float rise = peaks[i] - bases[i];
        const bool rises = rise > 1e-20f;
        const float inverse = select (rises, 1.0f / select (rises, rise, 1.0f), 0.0f);
        const float h = FastMath::clamp ((a[i] - bases[i]) * inverse, 0.0f, 1.0f);
        heights[i] = h;
        curve[i] = h;
        inside[i] = (std::int32_t) ((h > 0.0f) & (h < 1.0f));
        between += inside[i];
    }

    // Valleys, peaks and flat stretches sit at the ends of their flank's curve, where a power
    // that keeps the ends is the height itself: only the points between take it. They are
    // listed (every index written, only theirs advancing the count) and packed, so that the
    // power runs in vector instructions over them alone; when nearly all points are between
    // (long smooth flanks), the packing costs more than it saves. Without any, as often in
    // stepped or clipped waves, there is nothing to do.
    if (! powerKeepsEnds || between > planeSize - planeSize / 8)
    {
        for (int i = 0; i < planeSize; ++i)
            curve[i] = power (heights[i], width);
    }
    else if (between > 0)
    {
        int listed[planeSize + 8];
        float packed[planeSize + 8];
        const int count = packInside (inside, heights, listed, packed);
        for (int k = 0; k < count; ++k)
            packed[k] = power (packed[k], width);
        for (int k = 0; k < count; ++k)
            curve[listed[k]] = packed[k];
    }

    const float b0 = std::pow (0.5f, width - 1.0f);
    for (int i = 0; i < planeSize; ++i)
    {
        const float v = (heights[i] * (1.0f - b0) + b0) * bases[i] + (peaks[i] - bases[i]) * curve[i];
        plane[i] = std::copysign (std::abs (select (v < peaks[i], v, peaks[i])), plane[i]);
    }
}

// |x| with a neighbour of 0 on either side, so that the valley test runs over all 512 points.
// A value that is not finite counts as 0, so that every hump has the shape findFlanks expects.
void copyMagnitudes (const float* __restrict plane, float* __restrict padded) noexcept
{
    padded[0] = padded[planeSize + 1] = 0.0f;
    for (int j = 0; j < planeSize; ++j)
    {
        const float m = std::abs (plane[j]);
        padded[j + 1] = select (m <= std::numeric_limits<float>::max(), m, 0.0f);
    }
}

// Whole numbers in as many lanes as the build's vector registers hold: the scans below run a
// register at a time, and take the same values whatever its width.
#if defined(__AVX2__)
constexpr int intLanes = 8;
#else
constexpr int intLanes = 4;
#endif
using Ints = std::int32_t __attribute__ ((vector_size (4 * intLanes)));

Ints loadInts (const std::int32_t* p) noexcept
{
    Ints v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

void storeInts (std::int32_t* p, Ints v) noexcept
{
    std::memcpy (p, &v, sizeof (v));
}

Ints largerOf (Ints a, Ints b) noexcept
{
    return a > b ? a : b;
}

Ints smallerOf (Ints a, Ints b) noexcept
{
    return a < b ? a : b;
}

// Each value the largest of itself and all before it, from `floor` up. In each register the
// lanes take the lanes 1, 2 (and 4) places before them, then the register takes the largest
// of the one before.
void runningLargest (std::int32_t* values, std::int32_t floor) noexcept
{
    const Ints low = Ints {} + floor;
    Ints carried = low;
    for (int j = 0; j < planeSize; j += intLanes)
    {
        Ints v = loadInts (values + j);
#if defined(__AVX2__)
        v = largerOf (v, __builtin_shuffle (v, low, Ints { 8, 0, 1, 2, 3, 4, 5, 6 }));
        v = largerOf (v, __builtin_shuffle (v, low, Ints { 8, 8, 0, 1, 2, 3, 4, 5 }));
        v = largerOf (v, __builtin_shuffle (v, low, Ints { 8, 8, 8, 8, 0, 1, 2, 3 }));
#else
        v = largerOf (v, __builtin_shuffle (v, low, Ints { 4, 0, 1, 2 }));
        v = largerOf (v, __builtin_shuffle (v, low, Ints { 4, 4, 0, 1 }));
#endif
        v = largerOf (v, carried);
        storeInts (values + j, v);
        carried = __builtin_shuffle (v, Ints {} + (intLanes - 1));
    }
}

// Each value the smallest of itself and all after it, from `ceiling` down.
void runningSmallestBackwards (std::int32_t* values, std::int32_t ceiling) noexcept
{
    const Ints high = Ints {} + ceiling;
    Ints carried = high;
    for (int j = planeSize - intLanes; j >= 0; j -= intLanes)
    {
        Ints v = loadInts (values + j);
#if defined(__AVX2__)
        v = smallerOf (v, __builtin_shuffle (v, high, Ints { 1, 2, 3, 4, 5, 6, 7, 8 }));
        v = smallerOf (v, __builtin_shuffle (v, high, Ints { 2, 3, 4, 5, 6, 7, 8, 8 }));
        v = smallerOf (v, __builtin_shuffle (v, high, Ints { 4, 5, 6, 7, 8, 8, 8, 8 }));
#else
        v = smallerOf (v, __builtin_shuffle (v, high, Ints { 1, 2, 3, 4 }));
        v = smallerOf (v, __builtin_shuffle (v, high, Ints { 2, 3, 4, 4 }));
#endif
        v = smallerOf (v, carried);
        storeInts (values + j, v);
        carried = __builtin_shuffle (v, Ints {});
    }
}

// The humps run from valley to valley: the ends and every point no higher than both
// neighbours. A valley belongs to the hump that starts there (the last point to the hump that
// ends there). As no point inside a hump is a valley, each hump rises strictly to its first
// highest point and then falls: a point is on the rising flank exactly when it starts a hump
// or stands above the point before it, and each hump has one last rising point, its peak.
// Gives each point the valley level its flank starts from (a rising flank its hump's first
// point, a falling flank the next hump's first point, or the last point for the last hump)
// and its hump's peak level. padded holds |x| with a 0 on either side; the one past the end
// becomes the last point's level.
void findFlanks (float* __restrict padded, float* __restrict bases, float* __restrict peaks) noexcept
{
    std::int32_t starts[planeSize + 1], tops[planeSize];
    for (int i = 0; i < planeSize; ++i)
        starts[i] = (padded[i + 1] <= padded[i]) & (padded[i + 1] <= padded[i + 2]);
    starts[0] = 1;
    starts[planeSize - 1] = 0;
    starts[planeSize] = 1; // past the end: the last hump ends at the last point
    // A peak is a rising point whose next point starts a hump or does not rise.
    for (int i = 0; i < planeSize; ++i)
        tops[i] = (starts[i] | (padded[i + 1] > padded[i])) & (starts[i + 1] | (padded[i + 2] <= padded[i + 1]));

    // For each point: its hump's first point and the last peak up to it, by running maxima of
    // the marked indices; the next hump's first point and the next peak from it on, by
    // running minima from the end. Before the next first point comes the next peak exactly
    // on a rising flank; a falling flank's peak is the last one before it.
    constexpr std::int32_t none = 2 * planeSize;
    std::int32_t first[planeSize], lastTop[planeSize], nextFirst[planeSize], nextTop[planeSize];
    for (int i = 0; i < planeSize; ++i)
    {
        first[i] = -starts[i] & i;
        lastTop[i] = -tops[i] & i;
        nextFirst[i] = (-starts[i + 1] & (i + 1)) | ((starts[i + 1] - 1) & planeSize);
        nextTop[i] = (-tops[i] & i) | ((tops[i] - 1) & none);
    }
    runningLargest (first, 0);
    runningLargest (lastTop, 0);
    runningSmallestBackwards (nextFirst, planeSize);
    runningSmallestBackwards (nextTop, none);

    padded[planeSize + 1] = padded[planeSize];
    const float* a = padded + 1;
    for (int j = 0; j < planeSize; j += intLanes)
    {
        const Ints nextStart = loadInts (nextFirst + j);
        const Ints next = loadInts (nextTop + j);
        const Ints rising = next < nextStart;
        const Ints baseAt = rising ? loadInts (first + j) : nextStart;
        const Ints peakAt = rising ? next : loadInts (lastTop + j);
        for (int k = 0; k < intLanes; ++k)
        {
            bases[j + k] = a[baseAt[k]];
            peaks[j + k] = a[peakAt[k]];
        }
    }
}

void applyPeakWidth (float* plane, float width) noexcept
{
    if (! (std::abs (width - 1.0f) > 1e-6f))
        return;
    float padded[planeSize + 2];
    copyMagnitudes (plane, padded);
    float bases[planeSize], peaks[planeSize];
    findFlanks (padded, bases, peaks);

    const float* a = padded + 1;
    if (width > 0.0f && std::isfinite (width))
        reshapeFlanks (
            plane, a, bases, peaks, width, [] (float x, float w) { return FastMath::powUnit (x, w); }, true);
    else
        reshapeFlanks (
            plane, a, bases, peaks, width, [] (float x, float w) { return std::pow (x, w); }, false);
}

void applySteps (float* plane, int steps) noexcept
{
    if (steps >= 25)
        return;
    const float n = (float) std::max (1, steps);
    const float inverse = 1.0f / n;
#if defined(__AVX__)
    // The processor rounds down in one instruction, for every float (whole ones, infinities
    // and not a number stay as they are, -0 keeps its sign): the same values as below.
    for (int j = 0; j < planeSize; j += wideLanes)
    {
        FloatWide v;
        std::memcpy (&v, plane + j, sizeof (v));
        v = __builtin_ia32_roundps256 (v * n, roundDown) * inverse;
        std::memcpy (plane + j, &v, sizeof (v));
    }
#else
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
#endif
}

// The gathers and straight lines of a resampling through a copy of the plane. The arrays
// never overlap; saying so lets the arithmetic run in vector instructions (at -O2 the
// compiler adds no overlap checks).
void readPlane (const float* __restrict copy, const std::uint16_t* __restrict index, const float* __restrict fraction,
                float* __restrict plane) noexcept
{
    for (int j = 0; j < planeSize; ++j)
    {
        const int k = index[j];
        plane[j] = lerp (copy[k], copy[(k + 1) & (planeSize - 1)], fraction[j]);
    }
}

void applyResample (float* plane, float* scratch, const ResampleMap& map) noexcept
{
    if (map.identity)
        return;
    // The plane reads from its copy and takes the results directly.
    std::copy (plane, plane + planeSize, scratch);
    readPlane (scratch, map.index.data(), map.fraction.data(), plane);
}

// The straight lines of a stereo resampling from one copy of both planes, left and right
// values taking turns, with the first pair repeated past the end. Position k's four values
// (left and right at k, then at k + 1) lie side by side there, so one load brings them, where
// reading each plane apart costs four scalar loads; the positions' loads are turned into a
// vector per value and run the same arithmetic as before, value for value.
void readPairs (const float* __restrict pairs, const std::uint16_t* __restrict index, const float* __restrict fraction,
                float* __restrict left, float* __restrict right) noexcept
{
    const auto at = [&] (int j) noexcept { return load4 (pairs + 2 * (std::size_t) index[j]); };
#if defined(__AVX__)
    // Eight positions at a time: positions j..j+3 in the low half, j+4..j+7 in the high half,
    // so that every shuffle below stays within its half (one instruction each).
    using Float8 = float __attribute__ ((vector_size (32)));
    using Picks = int __attribute__ ((vector_size (32)));
    const auto atBoth = [&] (int low) noexcept {
        return __builtin_shufflevector (at (low), at (low + 4), 0, 1, 2, 3, 4, 5, 6, 7);
    };
    for (int j = 0; j < planeSize; j += 8)
    {
        const Float8 p0 = atBoth (j), p1 = atBoth (j + 1), p2 = atBoth (j + 2), p3 = atBoth (j + 3);
        // Per half: (L R L' R') of four positions into a vector of each value.
        const Float8 low01 = __builtin_shuffle (p0, p1, Picks { 0, 8, 1, 9, 4, 12, 5, 13 });
        const Float8 high01 = __builtin_shuffle (p0, p1, Picks { 2, 10, 3, 11, 6, 14, 7, 15 });
        const Float8 low23 = __builtin_shuffle (p2, p3, Picks { 0, 8, 1, 9, 4, 12, 5, 13 });
        const Float8 high23 = __builtin_shuffle (p2, p3, Picks { 2, 10, 3, 11, 6, 14, 7, 15 });
        const Float8 leftAt = __builtin_shuffle (low01, low23, Picks { 0, 1, 8, 9, 4, 5, 12, 13 });
        const Float8 rightAt = __builtin_shuffle (low01, low23, Picks { 2, 3, 10, 11, 6, 7, 14, 15 });
        const Float8 leftNext = __builtin_shuffle (high01, high23, Picks { 0, 1, 8, 9, 4, 5, 12, 13 });
        const Float8 rightNext = __builtin_shuffle (high01, high23, Picks { 2, 3, 10, 11, 6, 7, 14, 15 });
        Float8 f;
        std::memcpy (&f, fraction + j, sizeof (f));
        const Float8 l = leftAt + f * (leftNext - leftAt);
        const Float8 r = rightAt + f * (rightNext - rightAt);
        std::memcpy (left + j, &l, sizeof (l));
        std::memcpy (right + j, &r, sizeof (r));
    }
#else
    // Four positions at a time: wider vectors than the registers would go through memory.
    using Picks = int __attribute__ ((vector_size (16)));
    for (int j = 0; j < planeSize; j += 4)
    {
        const Float4 p0 = at (j), p1 = at (j + 1), p2 = at (j + 2), p3 = at (j + 3);
        const Float4 low01 = __builtin_shuffle (p0, p1, Picks { 0, 4, 1, 5 });
        const Float4 high01 = __builtin_shuffle (p0, p1, Picks { 2, 6, 3, 7 });
        const Float4 low23 = __builtin_shuffle (p2, p3, Picks { 0, 4, 1, 5 });
        const Float4 high23 = __builtin_shuffle (p2, p3, Picks { 2, 6, 3, 7 });
        const Float4 leftAt = __builtin_shuffle (low01, low23, Picks { 0, 1, 4, 5 });
        const Float4 rightAt = __builtin_shuffle (low01, low23, Picks { 2, 3, 6, 7 });
        const Float4 leftNext = __builtin_shuffle (high01, high23, Picks { 0, 1, 4, 5 });
        const Float4 rightNext = __builtin_shuffle (high01, high23, Picks { 2, 3, 6, 7 });
        const Float4 f = load4 (fraction + j);
        store4 (left + j, leftAt + f * (leftNext - leftAt));
        store4 (right + j, rightAt + f * (rightNext - rightAt));
    }
#endif
}

void applyResampleStereo (float* left, float* right, const ResampleMap& map) noexcept
{
    if (map.identity)
        return;
    // The planes read from their copy, with the first pair repeated past the end so that
    // every position finds the point after its own without a wrap, and take the results
    // directly.
    float pairs[2 * planeSize + 2];
    for (int j = 0; j < planeSize; ++j)
    {
        pairs[2 * j] = left[j];
        pairs[2 * j + 1] = right[j];
    }
    pairs[2 * planeSize] = left[0];
    pairs[2 * planeSize + 1] = right[0];
    readPairs (pairs, map.index.data(), map.fraction.data(), left, right);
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

void subtract (const float* __restrict src, float* __restrict dst, float mean) noexcept
{
    for (int j = 0; j < planeSize; ++j)
        dst[j] = src[j] - mean;
}

void copyMinusDC (const float* src, float* dst) noexcept
{
    const float mean = FastMath::sumInParts (src, planeSize) * inverseSize;
    if (std::abs (mean) < 1e-7f)
    {
        std::copy (src, src + planeSize, dst);
        return;
    }
    if (src == dst)
    {
        for (int j = 0; j < planeSize; ++j)
            dst[j] -= mean;
        return;
    }
    subtract (src, dst, mean);
}

// Catmull-Rom read of a 512-point cyclic table at index + fraction.
float catmullRom (const float* table, int index, float fraction) noexcept
{
    constexpr int mask = planeSize - 1;
    const float ym1 = table[(index - 1) & mask];
    const float y0 = table[index & mask];
    const float y1 = table[(index + 1) & mask];
    const float y2 = table[(index + 2) & mask];
    const float f = fraction;
    return (((1.5f * y0 - 0.5f * ym1 - 1.5f * y1 + 0.5f * y2) * f + (ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2)) * f
            + (0.5f * y1 - 0.5f * ym1))
               * f
           + y0;
}

// The arrays never overlap; saying so lets the arithmetic run in vector instructions between
// the four reads of each sample. (The reads stay one at a time: the processor's gather
// instructions took longer here than the loads they replace.)
void readTable (const float* __restrict table, const int* __restrict index, const float* __restrict fraction,
                const float* __restrict gains, float* __restrict out, int n) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        const float v = catmullRom (table, index[j], fraction[j]) * gains[j];
        out[j] = std::abs (v) <= std::numeric_limits<float>::max() ? v : 0.0f;
    }
}
} // namespace

extern const ShapingStages stages {
    .processCombineMode = processCombineMode,
    .clampFinite = clampFinite,
    .applyAbsolute = applyAbsolute,
    .applyGain = applyGain,
    .applySmoothing = static_cast<void (*) (float*, float) noexcept> (applySmoothing),
    .applySmoothingPair = static_cast<void (*) (float*, float*, float) noexcept> (applySmoothing),
    .applyAmpMode = applyAmpMode,
    .applyPeakWidth = applyPeakWidth,
    .applySteps = applySteps,
    .applyResample = applyResample,
    .applyResampleStereo = applyResampleStereo,
    .applyEdgeFade = applyEdgeFade,
    .copyMinusDC = copyMinusDC,
    .readTable = readTable,
};
} // namespace Utilities::QUORVANE_SHAPING_TARGET
