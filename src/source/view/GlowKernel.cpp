#include "source/view/GlowKernel.h"

#include <algorithm>
#include <cmath>

namespace GlowKernel
{
namespace
{
// Adds half of the weight of each walk's end, for a walk from `start` along an axis of
// `length` texels: the chain's last pass is the first step (see the header).
void addWalk (int passes, int length, int start, std::vector<double>& ends)
{
    start = std::clamp (start, 0, length - 1);
    std::vector<double> at ((size_t) length, 0.0), next ((size_t) length, 0.0);
    at[(size_t) start] = 0.5;
    const int reach = passes * (passes + 1) / 2;
    const int from = std::max (0, start - reach), to = std::min (length - 1, start + reach);
    for (int j = passes; j >= 1; --j)
    {
        std::fill (next.begin() + from, next.begin() + to + 1, 0.0);
        for (int t = from; t <= to; ++t)
        {
            if (at[(size_t) t] == 0.0)
                continue;
            next[(size_t) std::max (t - j, 0)] += 0.5 * at[(size_t) t];
            next[(size_t) std::min (t + j, length - 1)] += 0.5 * at[(size_t) t];
        }
        std::swap (at, next);
    }
    for (int t = from; t <= to; ++t)
        ends[(size_t) t] += at[(size_t) t];
}
} // namespace

double chainVariance (int passes)
{
    double variance = 0.0;
    for (int j = 1; j <= passes; ++j)
        variance += (double) j * j;
    return variance;
}

int reduction (int passes)
{
    constexpr int smallest = 2;
    const int within = (int) std::floor (std::sqrt (chainVariance (passes)) / reducedPixelsPerDeviation);
    return std::max (smallest, within - within % 2);
}

void axisWeights (int passes, int length, int boundary, double tailMass, std::vector<float>& weights)
{
    weights.assign ((size_t) std::max (length, 0), 0.0f);
    if (length < 1)
        return;
    passes = std::max (passes, 0);
    std::vector<double> chain ((size_t) length, 0.0);
    addWalk (passes, length, boundary - 1, chain);
    addWalk (passes, length, boundary, chain);

    // The texels kept, first to last: the ends go while what they leave out stays small.
    int first = 0, last = length - 1;
    while (first < last && chain[(size_t) first] == 0.0)
        ++first;
    while (last > first && chain[(size_t) last] == 0.0)
        --last;
    double cutBelow = 0.0, cutAbove = 0.0;
    while (first < last && cutBelow + chain[(size_t) first] <= tailMass)
        cutBelow += chain[(size_t) first++];
    while (last > first && cutAbove + chain[(size_t) last] <= tailMass)
        cutAbove += chain[(size_t) last--];
    // Beyond the cap, the smaller end goes until the rest fits.
    while (last - first + 1 > maxTexels)
    {
        if (chain[(size_t) first] <= chain[(size_t) last])
            ++first;
        else
            --last;
    }

    double total = 0.0;
    for (int t = first; t <= last; ++t)
        total += chain[(size_t) t];
    if (total <= 0.0)
        return;
    for (int t = first; t <= last; ++t)
        weights[(size_t) t] = (float) (chain[(size_t) t] / total);
}
} // namespace GlowKernel
