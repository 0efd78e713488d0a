#include "source/view/GlowKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace
{
// The chain's kernel along an axis by brute force, for a pixel at `start`: every combination
// of signs of the steps, the last pass's first, each held at the axis's ends.
std::map<int, double> chainByEnumeration (int passes, int length, int start)
{
    std::map<int, double> weights;
    const int combinations = 1 << passes;
    for (int signs = 0; signs < combinations; ++signs)
    {
        int at = start;
        for (int j = passes; j >= 1; --j)
            at = std::clamp (at + ((signs >> (j - 1)) & 1 ? j : -j), 0, length - 1);
        weights[at] += 1.0 / combinations;
    }
    return weights;
}

// What the view's pass should read for the point between texels boundary - 1 and boundary.
std::map<int, double> expectedTexelWeights (int passes, int length, int boundary)
{
    auto weights = chainByEnumeration (passes, length, std::clamp (boundary - 1, 0, length - 1));
    for (auto& [texel, weight] : weights)
        weight *= 0.5;
    for (const auto& [texel, weight] : chainByEnumeration (passes, length, std::clamp (boundary, 0, length - 1)))
        weights[texel] += 0.5 * weight;
    return weights;
}

// The kernel's texels that carry weight, for comparing with the enumeration.
std::map<int, double> axisKernel (int passes, int length, int boundary, double tailMass)
{
    std::vector<float> weights;
    GlowKernel::axisWeights (passes, length, boundary, tailMass, weights);
    EXPECT_EQ ((int) weights.size(), std::max (length, 0));
    std::map<int, double> kernel;
    for (int t = 0; t < (int) weights.size(); ++t)
        if (weights[(size_t) t] != 0.0f)
            kernel[t] = weights[(size_t) t];
    return kernel;
}

// The first and last texels with weight.
std::pair<int, int> reach (const std::map<int, double>& kernel)
{
    return { kernel.begin()->first, kernel.rbegin()->first };
}

double sum (const std::map<int, double>& weights)
{
    double total = 0.0;
    for (const auto& [texel, weight] : weights)
        total += weight;
    return total;
}

double at (const std::map<int, double>& weights, int texel)
{
    return weights.count (texel) != 0 ? weights.at (texel) : 0.0;
}

// Sum of the absolute differences of two kernels.
double distance (const std::map<int, double>& a, const std::map<int, double>& b)
{
    double total = 0.0;
    for (const auto& [texel, weight] : a)
        total += std::abs (weight - at (b, texel));
    for (const auto& [texel, weight] : b)
        total += a.count (texel) == 0 ? weight : 0.0;
    return total;
}

// A quarter of an 8-bit level at the view's glow gain of 3.
constexpr double viewTailMass = 0.25 / 255.0 / 3.0;
constexpr int longAxis = 1000;
} // namespace

TEST (GlowKernel, ChainVarianceIsTheSumOfTheSquaredOffsets)
{
    EXPECT_EQ (GlowKernel::chainVariance (0), 0.0);
    EXPECT_EQ (GlowKernel::chainVariance (1), 1.0);
    EXPECT_EQ (GlowKernel::chainVariance (4), 30.0);
    EXPECT_EQ (GlowKernel::chainVariance (15), 1240.0);
}

TEST (GlowKernel, UncutWeightsAreTheChainsKernelInsideAndAtTheEdges)
{
    struct Case
    {
        int passes, length, boundary;
    };
    const Case cases[] = {
        { 0, 10, 5 },     { 1, 10, 5 },     { 5, 100, 50 }, { 15, longAxis, 500 }, // inside
        { 4, 12, 0 },     { 4, 12, 1 },     { 4, 12, 11 },  { 15, 300, 8 },        // at an edge
        { 15, 300, 299 }, { 15, 300, 310 },                                        // a point past the end
        { 6, 5, 2 },                                                               // an axis shorter than the spread
    };
    for (const auto [passes, length, boundary] : cases)
    {
        SCOPED_TRACE (testing::Message() << passes << " passes, " << length << " texels, point " << boundary);
        const auto read = axisKernel (passes, length, boundary, 0.0);
        EXPECT_LT (distance (read, expectedTexelWeights (passes, length, boundary)), 1e-5); // weights are floats
        EXPECT_NEAR (sum (read), 1.0, 1e-6);
    }
}

TEST (GlowKernel, InsideTheKernelIsSymmetricWithTheChainsSpread)
{
    for (const int passes : { 1, 5, 15 })
    {
        SCOPED_TRACE (testing::Message() << passes << " passes");
        const int boundary = longAxis / 2;
        const auto read = axisKernel (passes, longAxis, boundary, 0.0);
        double moment = 0.0;
        for (const auto& [texel, weight] : read)
        {
            EXPECT_NEAR (weight, at (read, 2 * boundary - 1 - texel), 1e-6) << "texel " << texel;
            moment += weight * (texel + 0.5 - boundary) * (texel + 0.5 - boundary);
        }
        // The chain's spread plus the quarter pixel² of averaging two pixel centres.
        EXPECT_NEAR (moment, GlowKernel::chainVariance (passes) + 0.25, 1e-6 * GlowKernel::chainVariance (passes));
    }
}

TEST (GlowKernel, CutTailsStayWithinTheirBoundAndKeepTheBrightness)
{
    struct Case
    {
        int passes, length, boundary;
        double tailMass;
    };
    const Case cases[] = { { 5, 100, 50, 0.04 },
                           { 15, longAxis, 500, viewTailMass },
                           { 15, longAxis, 500, 1e-3 },
                           { 15, 300, 4, viewTailMass } };
    for (const auto [passes, length, boundary, tailMass] : cases)
    {
        SCOPED_TRACE (testing::Message() << passes << " passes, point " << boundary << ", tail " << tailMass);
        const auto cut = axisKernel (passes, length, boundary, tailMass);
        const auto whole = axisKernel (passes, length, boundary, 0.0);
        EXPECT_NEAR (sum (cut), 1.0, 1e-6);
        EXPECT_LT (cut.size(), whole.size());
        const auto [first, last] = reach (cut);
        EXPECT_LT (last - first + 1, GlowKernel::maxTexels) << "cut by the tolerance, not by the cap";
        // Each end leaves out at most tailMass; rescaling the rest adds as much again.
        EXPECT_LE (distance (cut, whole), 4.0 * tailMass);
    }
}

TEST (GlowKernel, AWiderSpreadThanTheCapHoldsIsCutAtBothEnds)
{
    const auto read = axisKernel (40, 4000, 2000, viewTailMass);
    const auto [first, last] = reach (read);
    EXPECT_EQ (last - first + 1, GlowKernel::maxTexels);
    EXPECT_NEAR (sum (read), 1.0, 1e-6);
    EXPECT_NEAR (2000 - first, last + 1 - 2000, 2) << "cut at both ends";
}

TEST (GlowKernel, ReductionIsEvenAndKeepsTwoReducedPixelsPerDeviation)
{
    struct Case
    {
        int passes, reduction;
    };
    // Deviations 1, 7.4, 14.3 and 35.2 pixels.
    for (const auto [passes, reduction] : { Case { 1, 2 }, Case { 5, 2 }, Case { 8, 6 }, Case { 15, 16 } })
    {
        EXPECT_EQ (GlowKernel::reduction (passes), reduction) << passes << " passes";
        if (reduction > 2)
        {
            EXPECT_GE (std::sqrt (GlowKernel::chainVariance (passes)) / reduction,
                       GlowKernel::reducedPixelsPerDeviation);
        }
    }
}
