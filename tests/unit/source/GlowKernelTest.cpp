#include "source/view/GlowKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
// The chain's kernel along one axis by brute force: every combination of signs of 1..passes.
std::map<int, double> chainByEnumeration (int passes)
{
    std::map<int, double> weights;
    const int combinations = 1 << passes;
    for (int signs = 0; signs < combinations; ++signs)
    {
        int move = 0;
        for (int j = 1; j <= passes; ++j)
            move += (signs >> (j - 1)) & 1 ? j : -j;
        weights[move] += 1.0 / combinations;
    }
    return weights;
}

// What a view pass reads: the weight of each texel, keyed by twice its offset (odd numbers:
// texel centres lie at ±0.5, ±1.5, ...), after the texture unit splits each linear fetch
// between the two texel centres around it.
std::map<int, double> texelWeights (const GlowKernel::Fetches& fetches)
{
    std::map<int, double> weights;
    for (int i = 0; i < fetches.count; ++i)
    {
        const double offset = fetches.offsets[(size_t) i], weight = fetches.weights[(size_t) i];
        const double below = std::floor (offset - 0.5) + 0.5;
        const double part = offset - below;
        weights[(int) std::lround (2.0 * below)] += weight * (1.0 - part);
        weights[(int) std::lround (2.0 * below + 2.0)] += weight * part;
    }
    return weights;
}

double sum (const std::map<int, double>& weights)
{
    double total = 0.0;
    for (const auto& [twiceOffset, weight] : weights)
        total += weight;
    return total;
}

double variance (const std::map<int, double>& weights)
{
    double moment = 0.0;
    for (const auto& [twiceOffset, weight] : weights)
        moment += weight * 0.25 * twiceOffset * twiceOffset;
    return moment;
}

// The texel weights the view should read around a texel boundary: the chain's kernel at the
// two pixel centres beside each texel, averaged.
std::map<int, double> expectedTexelWeights (int passes)
{
    const auto chain = chainByEnumeration (passes);
    const auto at = [&chain] (int s) { return chain.count (s) != 0 ? chain.at (s) : 0.0; };
    std::map<int, double> weights;
    const int reach = passes * (passes + 1) / 2;
    for (int k = -reach - 1; k <= reach; ++k)
        weights[2 * k + 1] = 0.5 * (at (k) + at (k + 1));
    return weights;
}

// A quarter of an 8-bit level at the view's glow gain of 3.
constexpr double viewTailMass = 0.25 / 255.0 / 3.0;
} // namespace

TEST (GlowKernel, ChainVarianceIsTheSumOfTheSquaredOffsets)
{
    EXPECT_EQ (GlowKernel::chainVariance (0), 0.0);
    EXPECT_EQ (GlowKernel::chainVariance (1), 1.0);
    EXPECT_EQ (GlowKernel::chainVariance (4), 30.0);
    EXPECT_EQ (GlowKernel::chainVariance (15), 1240.0);
    for (const int passes : { 1, 4, 15 })
    {
        const auto chain = chainByEnumeration (passes);
        double moment = 0.0;
        for (const auto& [move, weight] : chain)
            moment += weight * move * move;
        EXPECT_NEAR (moment, GlowKernel::chainVariance (passes), 1e-9) << passes << " passes";
    }
}

TEST (GlowKernel, UncutFetchesReadTheChainsKernelExactly)
{
    for (const int passes : { 0, 1, 2, 5, 15 })
    {
        SCOPED_TRACE (testing::Message() << passes << " passes");
        const auto fetches = GlowKernel::chainFetches (passes, 0.0);
        const auto read = texelWeights (fetches);
        const auto expected = expectedTexelWeights (passes);
        for (const auto& [twiceOffset, weight] : expected)
            EXPECT_NEAR (read.count (twiceOffset) != 0 ? read.at (twiceOffset) : 0.0, weight, 1e-6)
                << "texel at " << 0.5 * twiceOffset;
        EXPECT_NEAR (sum (read), 1.0, 1e-6);
        // The chain's spread plus the quarter pixel² of averaging two pixel centres.
        EXPECT_NEAR (variance (read), GlowKernel::chainVariance (passes) + 0.25, 1e-3 * (1.0 + passes * passes));
        for (int i = 0; i < fetches.count; ++i)
        {
            EXPECT_FLOAT_EQ (fetches.offsets[(size_t) i], -fetches.offsets[(size_t) (fetches.count - 1 - i)]);
            EXPECT_FLOAT_EQ (fetches.weights[(size_t) i], fetches.weights[(size_t) (fetches.count - 1 - i)]);
            if (i > 0)
            {
                EXPECT_LT (fetches.offsets[(size_t) i - 1], fetches.offsets[(size_t) i]);
            }
        }
    }
}

TEST (GlowKernel, CutTailsStayWithinTheirBoundAndKeepTheBrightness)
{
    struct Case
    {
        int passes;
        double tailMass;
        double varianceLost; // at most, as a share of the chain's
    };
    for (const auto [passes, tailMass, varianceLost] :
         { Case { 5, 0.04, 0.25 }, Case { 15, viewTailMass, 0.01 }, Case { 15, 1e-3, 0.03 } })
    {
        SCOPED_TRACE (testing::Message() << passes << " passes, tail " << tailMass);
        const auto fetches = GlowKernel::chainFetches (passes, tailMass);
        const auto read = texelWeights (fetches);
        EXPECT_NEAR (sum (read), 1.0, 1e-6);
        EXPECT_LT (fetches.count, GlowKernel::maxFetches) << "cut by the tolerance, not by the cap";

        // Each side leaves out at most tailMass; rescaling the rest adds as much again.
        double difference = 0.0;
        for (const auto& [twiceOffset, weight] : expectedTexelWeights (passes))
            difference += std::abs ((read.count (twiceOffset) != 0 ? read.at (twiceOffset) : 0.0) - weight);
        EXPECT_LE (difference, 4.0 * tailMass);
        EXPECT_LT (fetches.count, GlowKernel::chainFetches (passes, 0.0).count);
        EXPECT_NEAR (variance (read), GlowKernel::chainVariance (passes), varianceLost * GlowKernel::chainVariance (passes));
    }
}

TEST (GlowKernel, AWiderSpreadThanTheFetchesHoldIsCutAtTheCap)
{
    const auto fetches = GlowKernel::chainFetches (40, viewTailMass);
    EXPECT_EQ (fetches.count, GlowKernel::maxFetches);
    EXPECT_NEAR (sum (texelWeights (fetches)), 1.0, 1e-6);
    EXPECT_FLOAT_EQ (fetches.offsets.front(), -fetches.offsets.back());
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
            EXPECT_GE (std::sqrt (GlowKernel::chainVariance (passes)) / reduction, GlowKernel::reducedPixelsPerDeviation);
        }
    }
}
