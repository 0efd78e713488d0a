#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

// Elementary functions for the engine's per-point loops, written as straight-line code without
// branches or library calls so that the compiler turns a loop over them into vector
// instructions. Each stays within a few units in the last place of the library function on
// the range its comment gives, and returns a finite value for any input, also infinities and
// not-a-number (those give values at the ends of the range).
//
// All are always inlined: the AVX2 builds of the stages use them too, and a copy the compiler
// left out of line there (as sanitizer builds do) would be a shared symbol that plain code
// could end up calling on a processor without AVX2.
namespace FastMath
{
// condition ? a : b by bit masks: a ternary operator in a loop may compile to a branch.
[[gnu::always_inline]] inline float select (bool condition, float a, float b) noexcept
{
    const auto mask = (std::uint32_t) - (std::int32_t) condition;
    return std::bit_cast<float> ((std::bit_cast<std::uint32_t> (a) & mask)
                                 | (std::bit_cast<std::uint32_t> (b) & ~mask));
}

// lo <= x <= hi; not a number gives lo. By bit masks as well: std::min and std::max let the
// compiler split the loop into paths for the clamped and the passed values.
[[gnu::always_inline]] inline float clamp (float x, float lo, float hi) noexcept
{
    return select (x > lo, select (x < hi, x, hi), lo);
}

// Rounds to the nearest integer (ties to even) for |x| < 2^22, by the float adder's own rounding.
[[gnu::always_inline]] inline float roundSmall (float x) noexcept
{
    constexpr float shifter = 12582912.0f; // 1.5 * 2^23
    return (x + shifter) - shifter;
}

// std::nearbyint in the default rounding mode (nearest, ties to even), bit for bit, for every
// float: below 2^23 the adder rounds away the fraction of x +- 2^23, from there on every float
// is whole already (and infinities and not a number stay as they are). The sign goes back on
// at the end, so that -0.3 gives -0 as the library does.
[[gnu::always_inline]] inline float roundNearest (float x) noexcept
{
    constexpr float wholeFrom = 8388608.0f; // 2^23
    const float shifter = std::copysign (wholeFrom, x);
    const float rounded = std::copysign ((x + shifter) - shifter, x);
    return select (std::abs (x) < wholeFrom, rounded, x);
}

// 2^n for -252 <= n <= 254 as the product of two normal powers, so that results in the
// subnormal range and up to the largest float need no branch.
[[gnu::always_inline]] inline float scaleByPowerOfTwo (float x, int n) noexcept
{
    const int half = n / 2;
    return x * std::bit_cast<float> ((half + 127) << 23) * std::bit_cast<float> ((n - half + 127) << 23);
}

// e^t: within two units in the last place for -87 <= t <= 88; below that the result runs
// through the subnormals to 0, above it stays at e^88.6 (about 3e38). Not a number gives 0.
// From -expLimit down every t gives the same value, e^-expLimit.
constexpr float expLimit = 104.0f;

// e^(t - n ln 2) for the nearest whole n to t / ln 2: the part of exp between the rounding and
// the scaling, for a float or a vector of floats alike (GCC's vector extension), so that vector
// code elsewhere takes the same operations and values.
template <typename Floats>
[[gnu::always_inline]] inline Floats expReduced (Floats t, Floats n) noexcept
{
    // t - n ln 2 with ln 2 in two parts, the first exact in a product with any n here.
    const Floats r = (t - n * 0.693359375f) + n * 2.12194440e-4f;
    return (((((1.9875691500e-4f * r + 1.3981999507e-3f) * r + 8.3334519073e-3f) * r + 4.1665795894e-2f) * r
             + 1.6666665459e-1f)
                * r
            + 5.0000001201e-1f)
               * r * r
           + r + 1.0f;
}

[[gnu::always_inline]] inline float exp (float t) noexcept
{
    t = clamp (t, -expLimit, 88.6f);
    const float n = roundSmall (t * 1.44269504f);
    return scaleByPowerOfTwo (expReduced (t, n), (int) n);
}

// The points j of 0..count-1, as [from, to), outside which exp (-d^2 / (2 sigma^2)) with
// d = j - centre meets the lower limit of exp, and so gives e^-expLimit: the reach of a
// Gaussian, with two points to spare for rounding. Everything when sigma or centre is not finite.
[[gnu::always_inline]] inline std::pair<int, int> gaussianReach (float centre, float sigma, int count) noexcept
{
    const double reach = std::sqrt (2.0 * (double) expLimit) * std::abs ((double) sigma) + 2.0;
    if (! (std::isfinite (reach) && std::isfinite (centre)))
        return { 0, count };
    const double from = std::clamp (std::floor ((double) centre - reach), 0.0, (double) count);
    const double to = std::clamp (std::ceil ((double) centre + reach) + 1.0, 0.0, (double) count);
    return { (int) from, (int) to };
}

// ln (m 2^e) for a mantissa m in [sqrt(1/2), sqrt(2)) and a whole e: the part of log after
// taking x apart, for a float or a vector of floats alike, as expReduced.
template <typename Floats>
[[gnu::always_inline]] inline Floats logOfParts (Floats m, Floats e) noexcept
{
    const Floats f = m - 1.0f;
    const Floats z = f * f;
    const Floats tail = ((((((((7.0376836292e-2f * f - 1.1514610310e-1f) * f + 1.1676998740e-1f) * f - 1.2420140846e-1f)
                                 * f
                             + 1.4249322787e-1f)
                                * f
                            - 1.6668057665e-1f)
                               * f
                           + 2.0000714765e-1f)
                              * f
                          - 2.4999993993e-1f)
                             * f
                         + 3.3333331174e-1f)
                        * f * z;
    return ((tail - e * 2.12194440e-4f) - 0.5f * z + f) + e * 0.693359375f;
}

// Natural logarithm of a positive x, subnormals included, within two units in the last
// place. Zero, negative values and not a number give -104 (e^-104 is 0 in single precision),
// infinity gives about 88.7.
[[gnu::always_inline]] inline float log (float x) noexcept
{
    constexpr float smallestNormal = 1.17549435e-38f;
    const bool subnormal = x < smallestNormal;
    const float scaled = select (subnormal, x * 16777216.0f, x); // 2^24
    // x = m 2^e with the mantissa m in [sqrt(1/2), sqrt(2)): subtracting the bits of sqrt(1/2)
    // leaves e in the exponent field (negative below sqrt(1/2)) and the offset of m in the rest.
    constexpr std::uint32_t rootHalf = 0x3f3504f3u;
    const std::uint32_t shifted = std::bit_cast<std::uint32_t> (scaled) - rootHalf;
    const int e = (std::bit_cast<std::int32_t> (shifted) >> 23) - 24 * (int) subnormal;
    const float m = std::bit_cast<float> ((shifted & 0x007fffffu) + rootHalf);
    const float result = logOfParts (m, (float) e);
    const bool positive = x > 0.0f; // false for not a number
    return select (positive, select (result < 88.73f, result, 88.73f), -104.0f);
}

// x^w for 0 <= x <= 1 and w > 0 (x = 0 gives 0), within an absolute error of 1e-7.
[[gnu::always_inline]] inline float powUnit (float x, float w) noexcept
{
    return select (x > 0.0f, exp (w * log (x)), 0.0f);
}

// sin x and cos x, within an absolute error of 2e-7 for |x| <= 8192. Larger magnitudes are
// clamped to 8192; not a number counts as -8192.
constexpr float sinCosLimit = 8192.0f;

[[gnu::always_inline]] inline void sinCos (float x, float& sine, float& cosine) noexcept
{
    x = clamp (x, -sinCosLimit, sinCosLimit);
    const float q = roundSmall (x * 0.636619772f); // nearest multiple of pi/2
    // x - q pi/2 with pi/2 in three parts; the first has few bits so its product is exact.
    const float r = ((x - q * 1.5703125f) - q * 4.837512969970703125e-4f) - q * 7.54978995489188216e-8f;
    const float z = r * r;
    const float s = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
    const float c = ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z - 0.5f * z
                    + 1.0f;
    const auto quadrant = (std::uint32_t) (int) q;
    const bool swap = (quadrant & 1u) != 0;
    const std::uint32_t sineSign = (quadrant & 2u) << 30;
    const std::uint32_t cosineSign = ((quadrant + 1u) & 2u) << 30;
    sine = std::bit_cast<float> (std::bit_cast<std::uint32_t> (select (swap, c, s)) ^ sineSign);
    cosine = std::bit_cast<float> (std::bit_cast<std::uint32_t> (select (swap, s, c)) ^ cosineSign);
}

// The sum of count values (a multiple of eight) in eight interleaved parts: a single running
// sum waits on every add, the parts run in vector instructions. Rounds a little differently
// from the plain sum.
[[gnu::always_inline]] inline float sumInParts (const float* values, int count) noexcept
{
    float parts[8] {};
    for (int j = 0; j < count; j += 8)
        for (int k = 0; k < 8; ++k)
            parts[k] += values[j + k];
    return ((parts[0] + parts[1]) + (parts[2] + parts[3])) + ((parts[4] + parts[5]) + (parts[6] + parts[7]));
}

// The bits of the largest magnitude among the values: for magnitudes the order of the bits is
// the order of the values, with infinity above every finite value and not a number above
// infinity. Compared as integers the loop runs in vector instructions.
[[gnu::always_inline]] inline std::int32_t largestMagnitudeBits (const float* values, int count) noexcept
{
    std::int32_t largest = 0;
    for (int j = 0; j < count; ++j)
        largest = std::max (largest, (std::int32_t) (std::bit_cast<std::uint32_t> (values[j]) & 0x7fffffffu));
    return largest;
}

// True when every angle is within the range where sinCos matches the library (a finite
// magnitude of at most sinCosLimit).
[[gnu::always_inline]] inline bool withinSinCosRange (const float* angles, int count) noexcept
{
    return largestMagnitudeBits (angles, count) <= std::bit_cast<std::int32_t> (sinCosLimit);
}
} // namespace FastMath
