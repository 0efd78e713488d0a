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

#include "dsp/WaveShapingStages.h"

#include "dsp/FastMath.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__AVX2__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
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
constexpr float pi = juce::MathConstants<float>::pi;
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
// the default sound builds. Below 0.625 (and for not a number, which it keeps) a polynomial,
// above it 1 - 2 / (e^2|x| + 1) with the sign of x. Always inlined: a call per value would
// keep the loops over a plane from running in vector instructions.
[[gnu::always_inline]] inline float softClipPolynomial (float x) noexcept
{
    const float z = x * x;
    return x
           * (((((-5.70498872745e-3f * z + 2.06390887954e-2f) * z - 5.37397155531e-2f) * z + 1.33314422036e-1f) * z
               - 3.33332819422e-1f)
                  * z
              + 1.0f);
}

constexpr std::int32_t polynomialBelow = 0x3f200000; // 0.625
constexpr std::int32_t infinityBits = 0x7f800000;

[[gnu::always_inline]] inline float softClipCurve (float x) noexcept
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t> (x);
    constexpr std::uint32_t one = 0x41200000u; // 10: from here on tanh is 1 in single precision
    const float magnitude = std::bit_cast<float> (std::min (bits & 0x7fffffffu, one));
    // e^t for t = 2 |x| in 0..20: FastMath::exp's steps without its clamp, which passes every
    // such t, and with one scaling by 2^n (n at most 29) where it takes two: a product with a
    // power of two that stays a normal float is exact either way, so the values are the same.
    const float t = 2.0f * magnitude;
    const float n = FastMath::roundSmall (t * 1.44269504f);
    const float e = FastMath::expReduced (t, n) * std::bit_cast<float> (((std::int32_t) n + 127) << 23);
    const float large = 1.0f - 2.0f / (e + 1.0f);
    return std::bit_cast<float> (std::bit_cast<std::uint32_t> (large) | (bits & 0x80000000u));
}

// The magnitude is compared by its bits (for non-negative floats their order is the integers'
// order, and they fit a signed integer, whose comparison is one vector instruction): a float
// comparison may raise an exception, so the compiler would keep it behind a branch.
[[gnu::always_inline]] inline float softClipValue (float x) noexcept
{
    const auto magnitudeBits = (std::int32_t) (std::bit_cast<std::uint32_t> (x) & 0x7fffffffu);
    return select (magnitudeBits < polynomialBelow || magnitudeBits > infinityBits, softClipPolynomial (x),
                   softClipCurve (x));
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
constexpr int allWideLanes = (1 << wideLanes) - 1;
using WideInts = std::int32_t __attribute__ ((vector_size (sizeof (FloatWide))));

// A bit per lane of a comparison's result, set where the comparison holds.
int laneBits (WideInts holds) noexcept
{
#if defined(__AVX__)
    return __builtin_ia32_movmskps256 ((FloatWide) holds);
#elif defined(__SSE__)
    return __builtin_ia32_movmskps ((FloatWide) holds);
#else
    int bits = 0;
    for (int k = 0; k < wideLanes; ++k)
        bits |= (holds[k] != 0 ? 1 : 0) << k;
    return bits;
#endif
}

// The two constants of compression at ratio 4 (below) for a threshold T in dB.
struct RatioFourCurve
{
    float threshold = 0.0f; // as a magnitude
    float scale = 1.0f;     // 10^(3T/80)
};

// Compression at ratio 4 takes its own path, down to -70 dB: levels below count as -70 dB,
// which only a lower threshold would tell.
bool compressesAtRatioFour (const CompressorSettings& compressor) noexcept
{
    return compressor.ratio == 4.0f && compressor.thresholdDb >= -70.0f;
}

RatioFourCurve ratioFourCurve (float thresholdDb) noexcept
{
    return { (float) std::pow (10.0, thresholdDb / 20.0), (float) std::pow (10.0, 3.0 * thresholdDb / 80.0) };
}

// The plane's values as an amp mode reads them: as they stand, or times a gain in the same
// pass (the same products as a gain stage run before it).
struct AsTheyStand
{
    template <typename Values>
    Values operator() (Values v) const noexcept
    {
        return v;
    }
};

struct TimesGain
{
    float gain;

    template <typename Values>
    Values operator() (Values v) const noexcept
    {
        return v * gain;
    }
};

// Compression at the ratio of 4 the sources use. Above the threshold T the level
// (L - T) / 4 + T is the magnitude |v|^(1/4) x 10^(3T/80): two square roots in place of a
// logarithm and an exponential, the same curve within rounding, and cheap enough to run over
// the whole plane. Values at the threshold and below, and not a number, pass unchanged; an
// infinity counts as the largest float. A register's worth of values at a time, each through
// the square roots in one instruction (the square roots' throughput bounds the loop).
template <typename Input>
void compressAtRatioFour (float* plane, RatioFourCurve curve, float makeup, Input input) noexcept
{
    for (float* values = plane; values < plane + planeSize; values += wideLanes)
    {
        float in[wideLanes], roots[wideLanes];
        for (int k = 0; k < wideLanes; ++k)
        {
            in[k] = input (values[k]);
            roots[k] = std::min (std::abs (in[k]), std::numeric_limits<float>::max());
        }
        FloatWide wide;
        std::memcpy (&wide, roots, sizeof (wide));
        wide = squareRoots (squareRoots (wide));
        std::memcpy (roots, &wide, sizeof (wide));
        for (int k = 0; k < wideLanes; ++k)
        {
            const float v = in[k];
            values[k] = select (std::abs (v) > curve.threshold, std::copysign (curve.scale * roots[k], v), v) * makeup;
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
    // Four registers a round: the loop's count and jump were a third of its instructions.
#pragma GCC unroll 4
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

// A gain within 1e-6 of 1 leaves the values as they are.
bool gainApplies (float gain) noexcept
{
    return std::abs (gain - 1.0f) > 1e-6f;
}

void applyGain (float* plane, float gain) noexcept
{
    if (! gainApplies (gain))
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

// The compression at ratio 4 runs on a curve made once for the planes of a tick (its two
// powers cost about as much as a plane's compression); the clips read each value through
// input, so that a gain before them takes no pass of its own.
template <typename Input>
void applyAmpMode (float* plane, int mode, bool unipolar, const CompressorSettings& compressor,
                   const RatioFourCurve& curve, Input input) noexcept
{
    if constexpr (! std::is_same_v<Input, AsTheyStand>)
    {
        // The modes that do not read each value once take the gain in a pass of its own.
        const bool readOnce = mode == hardClip || mode == softClip
                              || (mode == compress && compressesAtRatioFour (compressor));
        if (! readOnce)
        {
            for (int j = 0; j < planeSize; ++j)
                plane[j] = input (plane[j]);
            applyAmpMode (plane, mode, unipolar, compressor, curve, AsTheyStand {});
            return;
        }
    }
    switch (mode)
    {
        case hardClip:
            for (int j = 0; j < planeSize; ++j)
                plane[j] = std::clamp (input (plane[j]), -1.0f, 1.0f);
            break;
        case softClip:
            // Most registers of a wave hold values all below 0.625 or all above it (and finite):
            // those take only the one curve that serves them.
            for (float* block = plane; block < plane + planeSize; block += wideLanes)
            {
                FloatWide in;
                std::memcpy (&in, block, sizeof (in));
                in = input (in);
                const WideInts magnitudeBits = (WideInts) in & 0x7fffffff;
                const int polynomialLanes = laneBits (magnitudeBits < polynomialBelow);
                const int curveLanes = laneBits ((magnitudeBits >= polynomialBelow) & (magnitudeBits <= infinityBits));
                FloatWide out;
                if (polynomialLanes == allWideLanes)
                    for (int k = 0; k < wideLanes; ++k)
                        out[k] = softClipPolynomial (in[k]);
                else if (curveLanes == allWideLanes)
                    for (int k = 0; k < wideLanes; ++k)
                        out[k] = softClipCurve (in[k]);
                else
                    for (int k = 0; k < wideLanes; ++k)
                        out[k] = softClipValue (in[k]);
                std::memcpy (block, &out, sizeof (out));
            }
            break;
        case compress:
        {
            // A copy, which the stores to the plane cannot change: loads through the reference
            // would keep the loop from running in vector instructions.
            const CompressorSettings settings = compressor;
            const float makeup = settings.thresholdDb < 0.0f ? settings.makeup : 1.0f;
            if (compressesAtRatioFour (settings))
            {
                compressAtRatioFour (plane, curve, makeup, input);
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
        default: break;
    }
}

RatioFourCurve curveFor (int mode, const CompressorSettings& compressor) noexcept
{
    return mode == compress && compressesAtRatioFour (compressor) ? ratioFourCurve (compressor.thresholdDb)
                                                                  : RatioFourCurve {};
}

void applyAmpMode (float* plane, int mode, bool unipolar, const CompressorSettings& compressor) noexcept
{
    applyAmpMode (plane, mode, unipolar, compressor, curveFor (mode, compressor), AsTheyStand {});
}

// The gain stage and the amp mode in one pass over each plane (right may be nullptr): the same
// values as applyGain, then applyAmpMode.
void applyGainAndAmpMode (float* left, float* right, float gain, int mode, bool unipolar,
                          const CompressorSettings& compressor) noexcept
{
    const RatioFourCurve curve = curveFor (mode, compressor);
    for (float* plane : { left, right })
    {
        if (plane == nullptr)
            continue;
        if (gainApplies (gain))
            applyAmpMode (plane, mode, unipolar, compressor, curve, TimesGain { gain });
        else
            applyAmpMode (plane, mode, unipolar, compressor, curve, AsTheyStand {});
    }
}

// Floats and whole numbers in as many lanes as the build's vector registers hold: the peak
// width's loops run a register at a time, and take the same values whatever its width.
#if defined(__AVX2__)
constexpr int vectorLanes = 8;
#else
constexpr int vectorLanes = 4;
#endif
using Floats = float __attribute__ ((vector_size (4 * vectorLanes)));
using Ints = std::int32_t __attribute__ ((vector_size (4 * vectorLanes)));
using Bits = std::uint32_t __attribute__ ((vector_size (4 * vectorLanes)));

template <typename Vector, typename Value>
Vector loadVector (const Value* p) noexcept
{
    Vector v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

template <typename Vector, typename Value>
void storeVector (Value* p, Vector v) noexcept
{
    std::memcpy (p, &v, sizeof (v));
}

// x^w for registers of x strictly between 0 and 1 and a finite w > 0, in two steps over all
// the registers, w log x (timesLogOf) and then its exponential (exponentialOf): the operations
// of FastMath::powUnit in the same order, so the same values to the bit. Its choices for x at 0
// or above 1, for a logarithm above 88 and for an exponent above 88.6 always pass there (the
// logarithm of x below 1 is negative) and are left out. Each step alone is a short chain of
// dependent operations, which the processor overlaps from register to register; the power in
// one piece waits on the chain through both.
Floats timesLogOf (Floats x, float w) noexcept
{
    const Floats zero {};
    // The logarithm: x = m 2^e with m in [sqrt(1/2), sqrt(2)), taken apart as FastMath::log does.
    const Ints subnormal = x < zero + 1.17549435e-38f;
    const Floats scaled = subnormal ? x * 16777216.0f : x;
    constexpr std::uint32_t rootHalf = 0x3f3504f3u;
    const Bits shifted = (Bits) scaled - rootHalf;
    const Ints e = ((Ints) shifted >> 23) - (subnormal & 24);
    const Floats m = (Floats) ((shifted & 0x007fffffu) + rootHalf);
    return w * FastMath::logOfParts (m, __builtin_convertvector(e, Floats));
}

// e^t as FastMath::exp takes it, for t below 0.
Floats exponentialOf (Floats t) noexcept
{
    const Floats zero {};
    t = t > zero - FastMath::expLimit ? t : zero - FastMath::expLimit;
    constexpr float shifter = 12582912.0f; // 1.5 * 2^23
    const Floats n = (t * 1.44269504f + shifter) - shifter;
    const Ints whole = __builtin_convertvector(n, Ints);
    // Any split of the scaling into two normal powers of two gives the one rounding of the same
    // product; the shift rounds half the exponent down, with one operation where a division
    // takes three (every t from 0 to -110 gives FastMath::exp's value).
    const Ints half = whole >> 1;
    return FastMath::expReduced (t, n) * (Floats) ((half + 127) << 23) * (Floats) ((whole - half + 127) << 23);
}

// A register's marks as bits, lane k at bit k (marks are 0 or -1).
unsigned bitsOf (Ints marks) noexcept
{
#if defined(__AVX2__)
    return (unsigned) _mm256_movemask_ps ((__m256) marks);
#elif defined(__SSE2__)
    return (unsigned) _mm_movemask_ps ((__m128) marks);
#else
    unsigned bits = 0;
    for (int k = 0; k < vectorLanes; ++k)
        bits |= (unsigned) (marks[k] & 1) << k;
    return bits;
#endif
}

#if defined(__AVX2__)
// Lane choices by a mask of eight marked lanes, eight bytes each: the marks as lanes of 0 or -1
// (lanes); and for a register's permutation, the marked lanes to the front in order (packs); for
// each lane, the last marked lane at or before it (lastMarked) or the first at or after it
// (nextMarked); for each marked lane, its place among the marked ones (spreads). A lane that
// takes none is -128, whose sign bit then chooses another value in a blend.
struct LanePicks
{
    std::int8_t lanes[256][8];
    std::int8_t packs[256][8];
    std::int8_t lastMarked[256][8];
    std::int8_t nextMarked[256][8];
    std::int8_t spreads[256][8];
    constexpr LanePicks() : lanes {}, packs {}, lastMarked {}, nextMarked {}, spreads {}
    {
        constexpr std::int8_t none = -128;
        for (int mask = 0; mask < 256; ++mask)
        {
            const auto marked = [mask] (int lane) { return ((mask >> lane) & 1) != 0; };
            std::int8_t count = 0, last = none, next = none;
            for (int lane = 0; lane < 8; ++lane)
            {
                lanes[mask][lane] = marked (lane) ? -1 : 0;
                last = marked (lane) ? (std::int8_t) lane : last;
                lastMarked[mask][lane] = last;
                spreads[mask][lane] = marked (lane) ? count : none;
                if (marked (lane))
                    packs[mask][count++] = (std::int8_t) lane;
            }
            for (int lane = 7; lane >= 0; --lane)
            {
                next = marked (lane) ? (std::int8_t) lane : next;
                nextMarked[mask][lane] = next;
            }
        }
    }
};
constexpr LanePicks lanePicks;

__m256i lanesOf (const std::int8_t (&picks)[8]) noexcept
{
    std::int64_t bytes;
    std::memcpy (&bytes, picks, sizeof (bytes));
    return _mm256_cvtepi8_epi32 (_mm_cvtsi64_si128 (bytes));
}

// A register's values at the chosen lanes, and `otherwise` where the choice is -128.
Floats picked (Floats values, __m256i lanes, Floats otherwise) noexcept
{
    return (Floats) _mm256_blendv_ps (_mm256_permutevar8x32_ps ((__m256) values, lanes), (__m256) otherwise,
                                      _mm256_castsi256_ps (lanes));
}
#endif

// A register's marks as lanes of 0 or -1 from its bits.
Ints lanesMarked (unsigned bits) noexcept
{
#if defined(__AVX2__)
    return (Ints) lanesOf (lanePicks.lanes[bits]);
#else
    // The lanes of each mask of four, looked up: cheaper than spreading the bits.
    struct FourLanes
    {
        std::int32_t lanes[16][4];
        constexpr FourLanes() : lanes {}
        {
            for (int mask = 0; mask < 16; ++mask)
                for (int lane = 0; lane < 4; ++lane)
                    lanes[mask][lane] = ((mask >> lane) & 1) != 0 ? -1 : 0;
        }
    };
    static constexpr FourLanes fourLanes;
    return loadVector<Ints> (fourLanes.lanes[bits]);
#endif
}

// marks ? a : b for marks of 0 or -1, in one blend where the build has it.
Floats choose (Ints marks, Floats a, Floats b) noexcept
{
#if defined(__AVX2__)
    return (Floats) _mm256_blendv_ps ((__m256) b, (__m256) a, (__m256) marks);
#else
    return marks ? a : b;
#endif
}

// a < b ? a : b, in one instruction where the build has it.
Floats smaller (Floats a, Floats b) noexcept
{
#if defined(__AVX2__)
    return (Floats) _mm256_min_ps ((__m256) a, (__m256) b);
#else
    return a < b ? a : b;
#endif
}

// A register's step of carrying marked values forward over the unmarked ones after them: each
// lane takes the value of the last marked lane up to it, or `carried` where none is, which then
// becomes the last lane's value.
Floats carryForward (Floats values, unsigned marked, Floats& carried) noexcept
{
#if defined(__AVX2__)
    values = picked (values, lanesOf (lanePicks.lastMarked[marked]), carried);
    carried = (Floats) _mm256_permutevar8x32_ps ((__m256) values, _mm256_set1_epi32 (7));
#else
    // Unless marked, each lane takes the lane before it (marked if either is), then the lane
    // two before it; lanes still without a mark take the carried value.
    Ints marks = lanesMarked (marked);
    values = marks ? values : __builtin_shufflevector (values, carried, 4, 0, 1, 2);
    marks |= __builtin_shufflevector (marks, marks, 0, 0, 1, 2) & Ints { 0, -1, -1, -1 };
    values = marks ? values : __builtin_shufflevector (values, carried, 4, 5, 0, 1);
    marks |= __builtin_shufflevector (marks, marks, 0, 0, 0, 1) & Ints { 0, 0, -1, -1 };
    values = marks ? values : carried;
    carried = __builtin_shufflevector (values, values, 3, 3, 3, 3);
#endif
    return values;
}

// The same backward: each lane takes the value of the first marked lane from it on, or `carried`.
Floats carryBackward (Floats values, unsigned marked, Floats& carried) noexcept
{
#if defined(__AVX2__)
    values = picked (values, lanesOf (lanePicks.nextMarked[marked]), carried);
    carried = (Floats) _mm256_permutevar8x32_ps ((__m256) values, _mm256_setzero_si256());
#else
    Ints marks = lanesMarked (marked);
    values = marks ? values : __builtin_shufflevector (values, carried, 1, 2, 3, 4);
    marks |= __builtin_shufflevector (marks, marks, 1, 2, 3, 3) & Ints { -1, -1, -1, 0 };
    values = marks ? values : __builtin_shufflevector (values, carried, 2, 3, 4, 5);
    marks |= __builtin_shufflevector (marks, marks, 2, 3, 3, 3) & Ints { -1, -1, 0, 0 };
    values = marks ? values : carried;
    carried = __builtin_shufflevector (values, values, 0, 0, 0, 0);
#endif
    return values;
}

// Appends a register's marked lanes of h to packed at count, in lane order. Writes a whole
// register there, so packed needs a register to spare.
void packMarked (Floats h, unsigned marked, float* packed, int& count) noexcept
{
#if defined(__AVX2__)
    _mm256_storeu_ps (packed + count, _mm256_permutevar8x32_ps ((__m256) h, lanesOf (lanePicks.packs[marked])));
    count += __builtin_popcount (marked);
#else
    for (int k = 0; k < vectorLanes; ++k)
    {
        packed[count] = h[k];
        count += (int) ((marked >> k) & 1u);
    }
#endif
}

// The register h with the values that packMarked took from it back in their lanes, from
// packed at count.
Floats spreadMarked (Floats h, unsigned marked, const float* packed, int& count) noexcept
{
#if defined(__AVX2__)
    h = picked (loadVector<Floats> (packed + count), lanesOf (lanePicks.spreads[marked]), h);
    count += __builtin_popcount (marked);
#else
    // Built from single values in registers: a register written a lane at a time in memory
    // and then read whole waits for the writes.
    const int at1 = count + (int) (marked & 1u), at2 = at1 + (int) ((marked >> 1) & 1u);
    const int at3 = at2 + (int) ((marked >> 2) & 1u);
    h = lanesMarked (marked) ? Floats { packed[count], packed[at1], packed[at2], packed[at3] } : h;
    count = at3 + (int) ((marked >> 3) & 1u);
#endif
    return h;
}

// Marks of the plane's points as bits, eight points a byte (point j at bit j % 8 of byte
// j / 8), so that a register's marks are one small number.
constexpr int markBytes = planeSize / 8;
using PointMarks = std::uint8_t[markBytes];

// The marks of the register of points from j.
unsigned registerMarks (const PointMarks& marks, int j) noexcept
{
    if constexpr (vectorLanes == 8)
        return marks[j / 8];
    else
        return (unsigned) (marks[j / 8] >> (j % 8)) & ((1u << vectorLanes) - 1u);
}

// Adds the marks of the register of points from j to marks that were cleared.
void addRegisterMarks (PointMarks& marks, int j, unsigned bits) noexcept
{
    if constexpr (vectorLanes == 8)
        marks[j / 8] = (std::uint8_t) bits;
    else
        marks[j / 8] |= (std::uint8_t) (bits << (j % 8));
}

// What the peak width's passes find of each point: whether it is a valley (starts a hump),
// rises (starts a hump or stands above the point before it) or is a top (a hump's last
// rising point, its peak), and the marks whose levels carry forward and backward over the
// points between them.
struct FlankMarks
{
    PointMarks valley, rising, top, forward, backward;
};

// |x| after two 0s and before the last point's once more, so that the neighbour tests run over
// all 512 points. A value that is not finite counts as 0, so that every hump has the shape
// markFlanks expects.
void copyMagnitudes (const float* __restrict plane, float* __restrict padded) noexcept
{
    padded[0] = padded[1] = 0.0f;
    for (int j = 0; j < planeSize; j += vectorLanes)
    {
        const Bits magnitude = loadVector<Bits> (plane + j) & 0x7fffffffu;
        storeVector (padded + j + 2, (Floats) (magnitude & (Bits) (magnitude < 0x7f800000u)));
    }
    padded[planeSize + 2] = padded[planeSize + 1];
}

// The humps run from valley to valley: the ends and every point no higher than both
// neighbours. A valley belongs to the hump that starts there (the last point to the hump that
// ends there). As no point inside a hump is a valley, each hump rises strictly to its first
// highest point and then falls: a point is on the rising flank exactly when it starts a hump
// or stands above the point before it, and each hump has one last rising point, its top.
// A rising point's flank starts at its hump's first point, a falling point's at the next
// hump's first point (the last point for the last hump).
//
// The levels carried over the points: forward from the valleys (with their level) and the
// points just after a top (with the top's level): up to a rising point the latest is its
// hump's first point, up to a falling point the one after its top. Backward from the tops and
// the points just before a valley (with the valley's level): from a rising point on the first
// is its top, from a falling point on the one before the next valley. So one level carried each
// way serves both flanks. a holds |x| with two points before it and one after.
void markFlanks (const float* a, FlankMarks& marks) noexcept
{
    // The neighbour tests, a register at a time: valleys, and points no higher than the one
    // before them (in marks.rising until the words below make them the rising points).
    constexpr int words = planeSize / 64;
    std::uint64_t valley[words + 1], notAbove[words + 1];
    for (int j = 0; j < planeSize; j += 8)
    {
        unsigned valleys = 0, notAboves = 0;
        for (int k = 0; k < 8; k += vectorLanes)
        {
            const Floats here = loadVector<Floats> (a + j + k);
            const Ints low = here <= loadVector<Floats> (a + j + k - 1);
            valleys |= bitsOf (low & (here <= loadVector<Floats> (a + j + k + 1))) << k;
            notAboves |= bitsOf (low) << k;
        }
        marks.valley[j / 8] = (std::uint8_t) valleys;
        marks.rising[j / 8] = (std::uint8_t) notAboves;
    }

    // The rest by whole words of 64 points, point j at bit j % 64 of word j / 64.
    static_assert (std::endian::native == std::endian::little);
    std::memcpy (valley, marks.valley, sizeof (marks.valley));
    std::memcpy (notAbove, marks.rising, sizeof (marks.rising));
    valley[0] |= 1u;                                   // the first point starts the first hump
    valley[words - 1] &= ~(std::uint64_t { 1 } << 63); // the last one ends the last hump
    valley[words] = 1u;                                // as if a valley followed it
    notAbove[words] = 1u;
    std::uint64_t topBefore = 0;
    for (int w = 0; w < words; ++w)
    {
        const std::uint64_t rising = valley[w] | ~notAbove[w];
        const std::uint64_t valleyAfter = (valley[w] >> 1) | (valley[w + 1] << 63);
        const std::uint64_t notAboveAfter = (notAbove[w] >> 1) | (notAbove[w + 1] << 63);
        const std::uint64_t top = rising & (valleyAfter | notAboveAfter);
        const std::uint64_t forward = valley[w] | (top << 1) | topBefore;
        const std::uint64_t backward = top | valleyAfter;
        topBefore = top >> 63;
        std::memcpy (marks.valley + w * 8, &valley[w], 8);
        std::memcpy (marks.rising + w * 8, &rising, 8);
        std::memcpy (marks.top + w * 8, &top, 8);
        std::memcpy (marks.forward + w * 8, &forward, 8);
        std::memcpy (marks.backward + w * 8, &backward, 8);
    }
}

// What the reshaping takes of each point: the straight part of its value (from the valley level
// it starts from, scaled along the height), its flank's rise from that level to the peak, the
// peak, and its height on the flank, 0 at the valley and 1 at the peak; and the heights strictly
// between 0 and 1 as marks.
struct FlankLevels
{
    float straight[planeSize], rise[planeSize], peak[planeSize], height[planeSize];
    PointMarks between;
};

// Each point's flank and height on it. The forward levels go to levels.straight, to be
// overwritten in the backward pass that finds the rest. The heights strictly between are
// packed, from the last register to the first, to the front of packed; returns their number.
int flankHeights (const float* __restrict a, const FlankMarks& marks, float b0, FlankLevels& levels,
                  float* __restrict packed) noexcept
{
    float* const last = levels.straight;
    Floats carried {};
    for (int j = 0; j < planeSize; j += vectorLanes)
    {
        const Floats level = choose (lanesMarked (registerMarks (marks.valley, j)), loadVector<Floats> (a + j),
                                     loadVector<Floats> (a + j - 1));
        storeVector (last + j, carryForward (level, registerMarks (marks.forward, j), carried));
    }

    const Floats zero {}, one = zero + 1.0f;
    carried = zero;
    int count = 0;
    std::memset (levels.between, 0, sizeof (levels.between));
    for (int j = planeSize - vectorLanes; j >= 0; j -= vectorLanes)
    {
        const Floats here = loadVector<Floats> (a + j);
        const Floats level = choose (lanesMarked (registerMarks (marks.top, j)), here, loadVector<Floats> (a + j + 1));
        const Floats next = carryBackward (level, registerMarks (marks.backward, j), carried);
        const Floats before = loadVector<Floats> (last + j);
        const Ints rising = lanesMarked (registerMarks (marks.rising, j));
        const Floats base = choose (rising, before, next), peak = choose (rising, next, before);
        const Floats rise = peak - base;
        const Ints rises = rise > 1e-20f;
        const Floats inverse = rises ? one / (rises ? rise : one) : zero;
        const Floats x = (here - base) * inverse;
        const Ints above = x > zero, below = x < one;
        const Floats h = (Floats) (above & (Ints) smaller (x, one));
        const unsigned between = bitsOf (above & below);
        addRegisterMarks (levels.between, j, between);
        storeVector (levels.straight + j, (h * (1.0f - b0) + b0) * base);
        storeVector (levels.rise + j, rise);
        storeVector (levels.peak + j, peak);
        storeVector (levels.height + j, h);
        packMarked (h, between, packed, count);
    }
    // The rest of the last register: any height between.
    std::fill (packed + count, packed + count + vectorLanes, 0.5f);
    return count;
}

// The last stage of the peak width: each point moves along its flank's curve from the
// flank's valley level up to the hump's peak, keeping its sign. curveOf gives a register's
// values of the curve from its heights and its point, taking the registers from the last to
// the first.
template <typename Curve>
void reshapeFlanks (float* __restrict plane, const FlankLevels& levels, Curve curveOf) noexcept
{
    for (int j = planeSize - vectorLanes; j >= 0; j -= vectorLanes)
    {
        const Floats curve = curveOf (loadVector<Floats> (levels.height + j), j);
        const Floats v = loadVector<Floats> (levels.straight + j) + loadVector<Floats> (levels.rise + j) * curve;
        const Bits magnitude = (Bits) smaller (v, loadVector<Floats> (levels.peak + j)) & 0x7fffffffu;
        storeVector (plane + j, (Floats) (magnitude | ((Bits) loadVector<Floats> (plane + j) & 0x80000000u)));
    }
}

void applyPeakWidth (float* plane, float width) noexcept
{
    if (! (std::abs (width - 1.0f) > 1e-6f))
        return;
    float padded[planeSize + 3];
    copyMagnitudes (plane, padded);
    FlankMarks marks;
    markFlanks (padded + 2, marks);
    FlankLevels levels;
    float packed[planeSize + vectorLanes];
    const int count = flankHeights (padded + 2, marks, std::pow (0.5f, width - 1.0f), levels, packed);

    if (width > 0.0f && std::isfinite (width))
    {
        // Valleys, peaks and flat stretches sit at the ends of their flank's curve, where the
        // power is the height itself: only the packed heights between take it, in vector
        // instructions, and go back to their places.
        for (int k = 0; k < count; k += vectorLanes)
            storeVector (packed + k, timesLogOf (loadVector<Floats> (packed + k), width));
        for (int k = 0; k < count; k += vectorLanes)
            storeVector (packed + k, exponentialOf (loadVector<Floats> (packed + k)));
        int taken = 0;
        reshapeFlanks (plane, levels, [&] (Floats h, int j) {
            return spreadMarked (h, registerMarks (levels.between, j), packed, taken);
        });
    }
    else
    {
        reshapeFlanks (plane, levels, [width] (Floats h, int) {
            for (int k = 0; k < vectorLanes; ++k)
                h[k] = std::pow (h[k], width);
            return h;
        });
    }
}

void applySteps (float* plane, int steps) noexcept
{
    if (steps >= 25)
        return;
    const float n = (float) std::max (1, steps);
    const float inverse = 1.0f / n;
#if defined(__AVX__)
    // The processor rounds down in one instruction, for every float (whole ones, infinities
    // and not a number stay as they are, -0 keeps its sign): the same values as below. Two
    // registers a round, which spares a third of the loop's count and jumps.
#pragma GCC unroll 2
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

// Four values at each of a register's positions, from groups of four that lie side by side
// (groupAt (k) points at position k's), into a register of the groups' first values, one of
// their second values, and so on. With eight lanes, positions 0..3 go into the low half and
// 4..7 into the high half, so that every shuffle stays within its half (one instruction each);
// one load brings a group, where reading the values apart costs four scalar loads.
template <typename GroupAt>
[[gnu::always_inline]] inline std::array<Floats, 4> valuesOfGroups (GroupAt groupAt) noexcept
{
#if defined(__AVX2__)
    const auto groupsAt = [&] (int low) noexcept {
        return __builtin_shufflevector (load4 (groupAt (low)), load4 (groupAt (low + 4)), 0, 1, 2, 3, 4, 5, 6, 7);
    };
    const Floats p0 = groupsAt (0), p1 = groupsAt (1), p2 = groupsAt (2), p3 = groupsAt (3);
    // Per half: (a b c d) of four positions into a register of each value.
    const Floats low01 = __builtin_shufflevector (p0, p1, 0, 8, 1, 9, 4, 12, 5, 13);
    const Floats high01 = __builtin_shufflevector (p0, p1, 2, 10, 3, 11, 6, 14, 7, 15);
    const Floats low23 = __builtin_shufflevector (p2, p3, 0, 8, 1, 9, 4, 12, 5, 13);
    const Floats high23 = __builtin_shufflevector (p2, p3, 2, 10, 3, 11, 6, 14, 7, 15);
    return { __builtin_shufflevector (low01, low23, 0, 1, 8, 9, 4, 5, 12, 13),
             __builtin_shufflevector (low01, low23, 2, 3, 10, 11, 6, 7, 14, 15),
             __builtin_shufflevector (high01, high23, 0, 1, 8, 9, 4, 5, 12, 13),
             __builtin_shufflevector (high01, high23, 2, 3, 10, 11, 6, 7, 14, 15) };
#else
    const Floats p0 = load4 (groupAt (0)), p1 = load4 (groupAt (1)), p2 = load4 (groupAt (2)), p3 = load4 (groupAt (3));
    const Floats low01 = __builtin_shufflevector (p0, p1, 0, 4, 1, 5);
    const Floats high01 = __builtin_shufflevector (p0, p1, 2, 6, 3, 7);
    const Floats low23 = __builtin_shufflevector (p2, p3, 0, 4, 1, 5);
    const Floats high23 = __builtin_shufflevector (p2, p3, 2, 6, 3, 7);
    return { __builtin_shufflevector (low01, low23, 0, 1, 4, 5),
             __builtin_shufflevector (low01, low23, 2, 3, 6, 7),
             __builtin_shufflevector (high01, high23, 0, 1, 4, 5),
             __builtin_shufflevector (high01, high23, 2, 3, 6, 7) };
#endif
}

// The straight lines of a stereo resampling from one copy of both planes, left and right
// values taking turns, with the first pair repeated past the end. Position k's four values
// (left and right at k, then at k + 1) lie side by side there, so one load brings them; they
// run the same arithmetic as each plane alone, value for value.
void readPairs (const float* __restrict pairs, const std::uint16_t* __restrict index, const float* __restrict fraction,
                float* __restrict left, float* __restrict right) noexcept
{
    for (int j = 0; j < planeSize; j += vectorLanes)
    {
        const auto [leftAt, rightAt, leftNext, rightNext] = valuesOfGroups (
            [&] (int k) noexcept { return pairs + 2 * (std::size_t) index[j + k]; });
        const Floats f = loadVector<Floats> (fraction + j);
        storeVector (left + j, leftAt + f * (leftNext - leftAt));
        storeVector (right + j, rightAt + f * (rightNext - rightAt));
    }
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

// The faded points times their weights, front and back; x 1 would leave the others as they
// are, so they are left out. (The weights never overlap the plane: saying so spares the loops
// their overlap checks.)
void multiplyEach (float* __restrict values, const float* __restrict weights, int count) noexcept
{
#pragma GCC unroll 4
    for (int j = 0; j < count; ++j)
        values[j] *= weights[j];
}

void applyEdgeFadeWeights (float* plane, const EdgeFadeWeights& fade) noexcept
{
    const int n = fade.points;
    multiplyEach (plane, fade.weights.data(), n);
    multiplyEach (plane + planeSize - n, fade.weights.data() + planeSize - n, n);
}

// Both loops four registers a round: their count and jump were half their instructions.
void subtract (const float* __restrict src, float* __restrict dst, float mean) noexcept
{
#pragma GCC unroll 4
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
#pragma GCC unroll 4
        for (int j = 0; j < planeSize; ++j)
            dst[j] -= mean;
        return;
    }
    subtract (src, dst, mean);
}

// Catmull-Rom read of a 512-point cyclic table at index + fraction.
[[gnu::always_inline]] inline float catmullRom (const float* table, int index, float fraction) noexcept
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

// One read as catmullRom gives it, times its gain, or 0 where that is not finite.
[[gnu::always_inline]] inline float readOne (const float* table, int index, float fraction, float gain) noexcept
{
    const float v = catmullRom (table, index, fraction) * gain;
    return std::abs (v) <= std::numeric_limits<float>::max() ? v : 0.0f;
}

// Whether a register's positions all read four points in a row inside the table (none next
// to its ends, where the reads wrap round).
bool readsInsideTable (const int* index) noexcept
{
    const Bits lastInside = Bits {} + (std::uint32_t) (planeSize - 4);
    const Ints outside = (Bits) (loadVector<Ints> (index) - 1) > lastInside;
#if defined(__AVX2__)
    return _mm256_testz_si256 ((__m256i) outside, (__m256i) outside) != 0;
#else
    return (outside[0] | outside[1] | outside[2] | outside[3]) == 0;
#endif
}

// A register of reads, from one table or from each of a pair at the same positions. Where the
// four points of each lie in a row inside the table, one load brings them (the processor's
// gather instructions took longer here than single loads) and they run catmullRom's arithmetic
// in the same order, so the same values to the bit; reads next to the ends go one at a time.
template <std::size_t tables>
[[gnu::always_inline]] inline void readRegister (const float* const (&table)[tables], const int* index,
                                                 const float* fraction, const float* gains,
                                                 float* const (&out)[tables]) noexcept
{
    if (! readsInsideTable (index))
    {
        for (std::size_t t = 0; t < tables; ++t)
            for (int k = 0; k < vectorLanes; ++k)
                out[t][k] = readOne (table[t], index[k], fraction[k], gains[k]);
        return;
    }
    const Floats f = loadVector<Floats> (fraction);
    const Floats g = loadVector<Floats> (gains);
    const Floats largest = Floats {} + std::numeric_limits<float>::max();
    for (std::size_t t = 0; t < tables; ++t)
    {
        const float* points = table[t];
        const auto [ym1, y0, y1, y2] = valuesOfGroups ([&] (int k) noexcept { return points + index[k] - 1; });
        const Floats v = ((((1.5f * y0 - 0.5f * ym1 - 1.5f * y1 + 0.5f * y2) * f
                            + (ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2))
                               * f
                           + (0.5f * y1 - 0.5f * ym1))
                              * f
                          + y0)
                         * g;
        // Finite values stay, the rest become +0.
        const Ints finite = (Floats) ((Ints) v & 0x7fffffff) <= largest;
        storeVector (out[t], (Floats) ((Ints) v & finite));
    }
}

template <std::size_t tables>
[[gnu::always_inline]] inline void readTables (const float* const (&table)[tables], const int* index,
                                               const float* fraction, const float* gains, float* const (&out)[tables],
                                               int n) noexcept
{
    int j = 0;
    for (; j + vectorLanes <= n; j += vectorLanes)
    {
        float* outAt[tables];
        for (std::size_t t = 0; t < tables; ++t)
            outAt[t] = out[t] + j;
        readRegister (table, index + j, fraction + j, gains + j, outAt);
    }
    const int rest = n - j;
    if (rest <= 0)
        return;
    // The last few through a register of their own, whose spare lanes read inside the table.
    int lastIndex[vectorLanes];
    float lastFraction[vectorLanes], lastGains[vectorLanes], lastOut[tables][vectorLanes];
    for (int k = 0; k < vectorLanes; ++k)
    {
        const bool used = k < rest;
        lastIndex[k] = used ? index[j + k] : 1;
        lastFraction[k] = used ? fraction[j + k] : 0.0f;
        lastGains[k] = used ? gains[j + k] : 0.0f;
    }
    float* lastOutAt[tables];
    for (std::size_t t = 0; t < tables; ++t)
        lastOutAt[t] = lastOut[t];
    readRegister (table, lastIndex, lastFraction, lastGains, lastOutAt);
    for (std::size_t t = 0; t < tables; ++t)
        for (int k = 0; k < rest; ++k)
            out[t][j + k] = lastOut[t][k];
}

void readTable (const float* table, const int* index, const float* fraction, const float* gains, float* out,
                int n) noexcept
{
    readTables<1> ({ table }, index, fraction, gains, { out }, n);
}

void readTablePair (const float* left, const float* right, const int* index, const float* fraction, const float* gains,
                    float* outLeft, float* outRight, int n) noexcept
{
    readTables<2> ({ left, right }, index, fraction, gains, { outLeft, outRight }, n);
}
} // namespace

extern const ShapingStages stages {
    .processCombineMode = processCombineMode,
    .clampFinite = clampFinite,
    .applyAbsolute = applyAbsolute,
    .applyGain = applyGain,
    .applySmoothing = static_cast<void (*) (float*, float) noexcept> (applySmoothing),
    .applySmoothingPair = static_cast<void (*) (float*, float*, float) noexcept> (applySmoothing),
    .applyAmpMode = static_cast<void (*) (float*, int, bool, const CompressorSettings&) noexcept> (applyAmpMode),
    .applyGainAndAmpMode = applyGainAndAmpMode,
    .applyPeakWidth = applyPeakWidth,
    .applySteps = applySteps,
    .applyResample = applyResample,
    .applyResampleStereo = applyResampleStereo,
    .applyEdgeFadeWeights = applyEdgeFadeWeights,
    .copyMinusDC = copyMinusDC,
    .readTable = readTable,
    .readTablePair = readTablePair,
};
} // namespace Utilities::QUORVANE_SHAPING_TARGET
