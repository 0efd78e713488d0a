#include "processor/CollapseStages.h"

#include "params/FastMath.h"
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
} // namespace

extern const CollapseStages collapseStages {
    .copyBounded = copyBounded,
    .probabilityPeak = probabilityPeak,
    .gaussianL2UnitGain = gaussianL2UnitGain,
    .applyPeakMatchGain = applyPeakMatchGain,
};
} // namespace Utilities::QUORVANE_SHAPING_TARGET
