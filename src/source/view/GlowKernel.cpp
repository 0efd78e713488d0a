#include "source/view/GlowKernel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace GlowKernel
{
namespace
{
// The chain's kernel along one axis: weight of a move by s pixels at index s + reach, where
// reach = 1 + 2 + ... + passes is the farthest move.
std::vector<double> chainDistribution (int passes)
{
    const int reach = passes * (passes + 1) / 2;
    std::vector<double> weights ((size_t) (2 * reach + 1), 0.0), next (weights.size());
    weights[(size_t) reach] = 1.0;
    for (int j = 1; j <= passes; ++j)
    {
        std::fill (next.begin(), next.end(), 0.0);
        for (int s = j; s < (int) weights.size() - j; ++s)
        {
            next[(size_t) (s - j)] += 0.5 * weights[(size_t) s];
            next[(size_t) (s + j)] += 0.5 * weights[(size_t) s];
        }
        std::swap (weights, next);
    }
    return weights;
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

Fetches chainFetches (int passes, double tailMass)
{
    const auto chain = chainDistribution (std::max (passes, 0));
    const int reach = (int) chain.size() / 2;
    const auto at = [&chain, reach] (int s) { return s <= reach ? chain[(size_t) (s + reach)] : 0.0; };

    // One side, texel k at offset k + 0.5, between the pixel centres k and k + 1. One spare
    // zero, so that the texels kept can always be rounded up to whole pairs.
    std::vector<double> side ((size_t) reach + 2, 0.0);
    double tail = 0.0;
    for (int k = 0; k <= reach; ++k)
    {
        side[(size_t) k] = 0.5 * (at (k) + at (k + 1));
        tail += side[(size_t) k];
    }
    int kept = 0;
    while (kept <= reach && tail > tailMass)
        tail -= side[(size_t) kept++];
    kept = std::min (kept + kept % 2, maxFetches);

    double total = 0.0;
    for (int k = 0; k < kept; ++k)
        total += 2.0 * side[(size_t) k];

    Fetches fetches;
    std::array<float, maxFetches / 2> offsets {}, weights {};
    int pairs = 0;
    for (int k = 0; k < kept; k += 2)
    {
        const double weight = side[(size_t) k] + side[(size_t) k + 1];
        if (weight <= 0.0)
            continue;
        offsets[(size_t) pairs] = (float) (k + 0.5 + side[(size_t) k + 1] / weight);
        weights[(size_t) pairs] = (float) (weight / total);
        ++pairs;
    }
    for (int i = pairs - 1; i >= 0; --i)
    {
        fetches.offsets[(size_t) fetches.count] = -offsets[(size_t) i];
        fetches.weights[(size_t) fetches.count++] = weights[(size_t) i];
    }
    for (int i = 0; i < pairs; ++i)
    {
        fetches.offsets[(size_t) fetches.count] = offsets[(size_t) i];
        fetches.weights[(size_t) fetches.count++] = weights[(size_t) i];
    }
    return fetches;
}
} // namespace GlowKernel
