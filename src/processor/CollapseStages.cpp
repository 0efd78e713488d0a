#include "processor/CollapseStages.h"

#include "params/FastMath.h"
#include "params/WaveTables.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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

int probabilityPeak (const float* __restrict re, const float* __restrict im, float* __restrict prob) noexcept
{
    for (int j = 0; j < size; ++j)
        prob[j] = re[j] * re[j] + im[j] * im[j];
    // The sum only has to tell silence and overflow.
    const float sum = FastMath::sumInParts (prob, size);
    if (! (sum > 0.0f) || ! std::isfinite (sum))
        return -1;
    // The first of the highest points. All are finite here, and for non-negative values the
    // order of the bits is the order of the values.
    const std::int32_t highest = FastMath::largestMagnitudeBits (prob, size);
    int peak = 0;
    while (std::bit_cast<std::int32_t> (prob[peak]) != highest)
        ++peak;
    return peak;
}

float gaussianL2UnitGain (int centre, float sigma, int count) noexcept
{
    // The engine's own exponential in vector instructions, the distances wrapped by a mask (as
    // SourceModule::wrapDist does).
    const float twoSigmaSquared = 2.0f * sigma * sigma;
    auto squaredEnvelope = [=] (int j) {
        const float d = (float) (((j - centre + size / 2) & (size - 1)) - size / 2);
        const float g = FastMath::exp (-d * d / twoSigmaSquared);
        return g * g;
    };
    float squares[size + 8] {};
    const int n = std::clamp (count, 0, size);
    // Beyond the Gaussian's reach the squares are exactly 0 (see FastMath::gaussianReach): on
    // the whole grid only the points within reach of the centre, both ways round, are computed.
    const int reach = size / 2 - FastMath::gaussianReach ((float) size / 2, sigma, size).first;
    const float beyond = FastMath::exp (-FastMath::expLimit);
    if (n == size && reach < size / 2 && beyond * beyond == 0.0f)
    {
        for (int k = -reach; k <= reach; ++k)
        {
            const int j = (centre + k) & (size - 1);
            squares[j] = squaredEnvelope (j);
        }
    }
    else
    {
        for (int j = 0; j < n; ++j)
            squares[j] = squaredEnvelope (j);
    }
    const float sum = FastMath::sumInParts (squares, (n + 7) / 8 * 8);
    return sum > 0.0f && std::isfinite (sum) ? 1.0f / std::sqrt (sum) : 1.0f;
}

void applyPeakMatchGain (float* __restrict newRe, float* __restrict newIm, const float* __restrict oldRe,
                         const float* __restrict oldIm) noexcept
{
    // The largest squared magnitudes, a point that is not a number left out. For values
    // from 0 up the order of the bits is the order of the values, so the search runs on
    // integers in vector instructions.
    float squaresNew[size], squaresOld[size];
    for (int j = 0; j < size; ++j)
    {
        const float n = newRe[j] * newRe[j] + newIm[j] * newIm[j];
        const float o = oldRe[j] * oldRe[j] + oldIm[j] * oldIm[j];
        squaresNew[j] = FastMath::select (n == n, n, 0.0f);
        squaresOld[j] = FastMath::select (o == o, o, 0.0f);
    }
    const float peakNew = std::bit_cast<float> (FastMath::largestMagnitudeBits (squaresNew, size));
    const float peakOld = std::bit_cast<float> (FastMath::largestMagnitudeBits (squaresOld, size));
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
    .probabilityPeak = probabilityPeak,
    .gaussianL2UnitGain = gaussianL2UnitGain,
    .applyPeakMatchGain = applyPeakMatchGain,
};
} // namespace Utilities::QUORVANE_SHAPING_TARGET
