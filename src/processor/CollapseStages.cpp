#include "processor/CollapseStages.h"

#include "dsp/FastMath.h"
#include "params/WaveTables.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

// Compiled twice, as WaveShapingStages.cpp is: for every processor and, through
// CollapseStagesAvx2.cpp, for AVX2. Everything but the table at the end stays internal to its
// namespace, so that neither build's code can stand in for the other's at link time.
#ifndef QUORVANE_SHAPING_TARGET
#define QUORVANE_SHAPING_TARGET baseline
#endif

namespace Utilities::QUORVANE_SHAPING_TARGET
{
namespace
{
constexpr int size = gridSize;

// For values from 0 up the order of the bits is the order of the values, with infinity above
// every finite value and not a number above infinity: compared as integers, a search for the
// largest runs in vector instructions.
std::int32_t magnitudeBits (float x) noexcept
{
    return (std::int32_t) (std::bit_cast<std::uint32_t> (x) & 0x7fffffffu);
}

// The first point whose bits are `bits`; there is one.
int firstWithBits (const float* values, std::int32_t bits) noexcept
{
#if defined(__AVX2__)
    const __m256i wanted = _mm256_set1_epi32 (bits);
    for (int j = 0; j < size; j += 8)
    {
        const __m256i v = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (values + j));
        const auto found = (unsigned) _mm256_movemask_ps (_mm256_castsi256_ps (_mm256_cmpeq_epi32 (v, wanted)));
        if (found != 0)
            return j + std::countr_zero (found);
    }
    return size - 1;
#else
    int j = 0;
    while (j < size - 1 && std::bit_cast<std::int32_t> (values[j]) != bits)
        ++j;
    return j;
#endif
}

void copyBounded (const float* __restrict re, const float* __restrict im, float* __restrict copyRe,
                  float* __restrict copyIm, float limit) noexcept
{
    const auto bounded = [limit] (float v) {
        // Not finite: the magnitude is infinite or not a number, and so not at most the
        // largest float.
        const bool finite = std::abs (v) <= std::numeric_limits<float>::max();
        return FastMath::select (finite, std::min (std::max (v, -limit), limit), 0.0f);
    };
    for (int j = 0; j < size; ++j)
    {
        copyRe[j] = bounded (re[j]);
        copyIm[j] = bounded (im[j]);
    }
}

int probabilityPeak (const float* __restrict re, const float* __restrict im, float* __restrict prob) noexcept
{
    std::int32_t highest = 0;
    for (int j = 0; j < size; ++j)
    {
        const float p = re[j] * re[j] + im[j] * im[j];
        prob[j] = p;
        highest = std::max (highest, magnitudeBits (p));
    }
    // Silence, or a point that is infinite or not a number: the sum would be 0 or not finite.
    constexpr std::int32_t infinityBits = 0x7f800000;
    if (highest == 0 || highest >= infinityBits)
        return -1;
    // Only so large a point can make the sum of all overflow; below it the sum is not needed.
    constexpr float safeLargest = std::numeric_limits<float>::max() / 1024.0f;
    if (highest > std::bit_cast<std::int32_t> (safeLargest) && ! std::isfinite (FastMath::sumInParts (prob, size)))
        return -1;
    return firstWithBits (prob, highest);
}

float gaussianL2UnitGain (int centre, float sigma, int count) noexcept
{
    // The distances wrapped by a mask (as SourceModule::wrapDist does), the engine's own
    // exponential in vector instructions.
    const float twoSigmaSquared = 2.0f * sigma * sigma;
    auto distance = [=] (int j) { return ((j - centre + size / 2) & (size - 1)) - size / 2; };
    auto squaredEnvelope = [=] (int d) {
        const float fd = (float) d;
        const float g = FastMath::exp (-fd * fd / twoSigmaSquared);
        return g * g;
    };
    const int n = std::clamp (count, 0, size);
    // Beyond the Gaussian's reach the squares are exactly 0 (see FastMath::gaussianReach).
    const int reach = size / 2 - FastMath::gaussianReach ((float) size / 2, sigma, size).first;
    const float beyond = FastMath::exp (-FastMath::expLimit);
    if (n != size || ! (reach < size / 2 && beyond * beyond == 0.0f))
    {
        float squares[size + 8] {};
        for (int j = 0; j < n; ++j)
            squares[j] = squaredEnvelope (distance (j));
        const float sum = FastMath::sumInParts (squares, (n + 7) / 8 * 8);
        return sum > 0.0f && std::isfinite (sum) ? 1.0f / std::sqrt (sum) : 1.0f;
    }

    // Only the blocks of eight points that hold a point within reach, in the order of the
    // grid and packed one after another: the sum takes each eighth point into the same part
    // in the same order as over the whole grid, and the blocks left out would add only zeros,
    // which change no part.
    float squares[size];
    int packed = 0;
    auto addBlocks = [&] (int fromBlock, int toBlock) {
        for (int block = fromBlock; block <= toBlock; ++block, packed += 8)
            for (int k = 0; k < 8; ++k)
            {
                const int d = distance (8 * block + k);
                squares[packed + k] = FastMath::select (std::abs (d) <= reach, squaredEnvelope (d), 0.0f);
            }
    };
    const int first = (centre - reach) & (size - 1);
    const int last = first + 2 * reach; // past the grid's end where the reach wraps round
    constexpr int lastBlock = size / 8 - 1;
    if (last < size)
    {
        addBlocks (first / 8, last / 8);
    }
    else
    {
        const int wrappedBlock = (last - size) / 8;
        addBlocks (0, wrappedBlock);
        addBlocks (std::max (first / 8, wrappedBlock + 1), lastBlock);
    }
    const float sum = FastMath::sumInParts (squares, packed);
    return sum > 0.0f && std::isfinite (sum) ? 1.0f / std::sqrt (sum) : 1.0f;
}

void applyPeakMatchGain (float* __restrict newRe, float* __restrict newIm, const float* __restrict oldRe,
                         const float* __restrict oldIm) noexcept
{
    // The largest squared magnitudes, a point that is not a number left out.
#if defined(__AVX2__)
    // The vector maximum returns its second operand where the first is not a number, so it
    // passes such a point by; a maximum is exact, so eight running ones and then the largest of
    // them give the plain form's value. (Without -ffast-math the compiler keeps a float maximum
    // reduction scalar.)
    __m256 largestNew = _mm256_setzero_ps();
    __m256 largestOld = _mm256_setzero_ps();
    for (int j = 0; j < size; j += 8)
    {
        const __m256 nr = _mm256_loadu_ps (newRe + j);
        const __m256 ni = _mm256_loadu_ps (newIm + j);
        const __m256 orr = _mm256_loadu_ps (oldRe + j);
        const __m256 oi = _mm256_loadu_ps (oldIm + j);
        largestNew = _mm256_max_ps (_mm256_add_ps (_mm256_mul_ps (nr, nr), _mm256_mul_ps (ni, ni)), largestNew);
        largestOld = _mm256_max_ps (_mm256_add_ps (_mm256_mul_ps (orr, orr), _mm256_mul_ps (oi, oi)), largestOld);
    }
    alignas (32) float partsNew[8];
    alignas (32) float partsOld[8];
    _mm256_store_ps (partsNew, largestNew);
    _mm256_store_ps (partsOld, largestOld);
    float peakNew = 0.0f;
    float peakOld = 0.0f;
    for (int k = 0; k < 8; ++k)
    {
        peakNew = std::max (peakNew, partsNew[k]);
        peakOld = std::max (peakOld, partsOld[k]);
    }
#else
    std::int32_t largestNew = 0;
    std::int32_t largestOld = 0;
    for (int j = 0; j < size; ++j)
    {
        const float n = newRe[j] * newRe[j] + newIm[j] * newIm[j];
        const float o = oldRe[j] * oldRe[j] + oldIm[j] * oldIm[j];
        largestNew = std::max (largestNew, magnitudeBits (FastMath::select (n == n, n, 0.0f)));
        largestOld = std::max (largestOld, magnitudeBits (FastMath::select (o == o, o, 0.0f)));
    }
    const float peakNew = std::bit_cast<float> (largestNew);
    const float peakOld = std::bit_cast<float> (largestOld);
#endif
    if (! (peakNew > 0.0f) || ! std::isfinite (peakNew))
        return;
    const float gain = std::min (std::sqrt (peakOld / peakNew), 8.0f);
    if (! std::isfinite (gain))
        return;
    for (int j = 0; j < size; ++j)
    {
        newRe[j] *= gain;
        newIm[j] *= gain;
    }
}

// atan x in the library's steps: the argument brought into one of five ranges (below 7/16, and
// near 1/2, 1, 3/2 and infinity, where x becomes the quotient that each range's own division
// gives), an odd polynomial, the range's angle in two parts. Every range is computed for every
// lane and the lane's own chosen; the one division per lane is the one its range takes. Over
// every float below 2^25 in magnitude this is the library's value to the bit.
float libraryAtan (float x) noexcept
{
    using FastMath::select;
    const auto bits = std::bit_cast<std::uint32_t> (x) & 0x7fffffffu;
    const float a = std::abs (x);
    const bool small = bits < 0x3ee00000u;           // below 7/16
    const bool nearHalf = bits < 0x3f300000u;        // below 11/16
    const bool nearOne = bits < 0x3f980000u;         // below 19/16
    const bool nearOneAndAHalf = bits < 0x401c0000u; // below 39/16
    const float numerator = select (nearHalf, 2.0f * a - 1.0f,
                                    select (nearOne, a - 1.0f, select (nearOneAndAHalf, a - 1.5f, -1.0f)));
    const float denominator = select (nearHalf, 2.0f + a,
                                      select (nearOne, a + 1.0f, select (nearOneAndAHalf, 1.0f + 1.5f * a, a)));
    const float t = select (small, x, numerator / denominator);
    const float z = t * t;
    const float w = z * z;
    const float
        odd = z
              * (3.3333334327e-01f
                 + w
                       * (1.4285714924e-01f
                          + w
                                * (9.0908870101e-02f
                                   + w * (6.6610731184e-02f + w * (4.9768779427e-02f + w * 1.6285819933e-02f)))));
    const float even = w
                       * (-2.0000000298e-01f
                          + w
                                * (-1.1111110449e-01f
                                   + w * (-7.6918758452e-02f + w * (-5.8335702866e-02f + w * -3.6531571299e-02f))));
    const float high = select (
        nearHalf, 4.6364760399e-01f,
        select (nearOne, 7.8539812565e-01f, select (nearOneAndAHalf, 9.8279368877e-01f, 1.5707962513e+00f)));
    const float low = select (
        nearHalf, 5.0121582440e-09f,
        select (nearOne, 3.7748947079e-08f, select (nearOneAndAHalf, 3.4473217170e-08f, 7.5497894159e-08f)));
    const float reduced = high - ((t * (odd + even) - low) - t);
    const float signedReduced = std::bit_cast<float> (std::bit_cast<std::uint32_t> (reduced)
                                                      ^ (std::bit_cast<std::uint32_t> (x) & 0x80000000u));
    return select (small, t - t * (odd + even), signedReduced);
}

void phaseAngles (const float* __restrict y, const float* __restrict x, float* __restrict angles) noexcept
{
    // Lanes whose inputs are normal numbers within 2^20 of each other's size take the vector
    // form: there the library divides and takes atan of the quotient's magnitude, then places
    // it in the quadrant. The rest (zeros, subnormals, infinities, not a number, quotients that
    // the library rounds to its limits) call the library.
    constexpr float pi = juce::MathConstants<float>::pi;
    constexpr float piLow = -8.7422776573e-08f;
    std::int32_t regular[8];
    for (int k = 0; k < 8; ++k)
    {
        const auto xBits = std::bit_cast<std::int32_t> (x[k]);
        const auto yBits = std::bit_cast<std::int32_t> (y[k]);
        const std::int32_t xSize = xBits & 0x7fffffff;
        const std::int32_t ySize = yBits & 0x7fffffff;
        const std::int32_t sizeApart = (ySize - xSize) >> 23;
        regular[k] = (xSize >= 0x00800000) & (ySize >= 0x00800000) & (xSize < 0x7f800000) & (ySize < 0x7f800000)
                     & (sizeApart <= 20) & (sizeApart >= -20);
        const float z = libraryAtan (std::abs (y[k] / x[k]));
        const float right = std::bit_cast<float> (std::bit_cast<std::uint32_t> (z)
                                                  ^ ((std::uint32_t) yBits & 0x80000000u));
        const float left = FastMath::select (yBits < 0, (z - piLow) - pi, pi - (z - piLow));
        angles[k] = FastMath::select (xBits < 0, left, right);
    }
    for (int k = 0; k < 8; ++k)
        if (regular[k] == 0)
            angles[k] = std::atan2 (y[k], x[k]);
}
} // namespace

extern const CollapseStages collapseStages {
    .copyBounded = copyBounded,
    .probabilityPeak = probabilityPeak,
    .gaussianL2UnitGain = gaussianL2UnitGain,
    .applyPeakMatchGain = applyPeakMatchGain,
    .phaseAngles = phaseAngles,
};
} // namespace Utilities::QUORVANE_SHAPING_TARGET
