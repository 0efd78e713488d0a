#include "params/FastMath.h"
#include "processor/CollapseStages.h"
#include "processor/WaveShaping.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Plane = std::array<float, 512>;
using Utilities::CollapseStages;

// The plain build and, where the processor runs it, the AVX2 build.
std::vector<const CollapseStages*> builds()
{
    std::vector<const CollapseStages*> all { &Utilities::baseline::collapseStages };
    if (const CollapseStages* wide = Utilities::collapseStagesFor (InstructionSet::avx2))
        all.push_back (wide);
    return all;
}

// The unit gain as its definition reads: every point's square, summed in the engine's eight
// parts over the whole grid.
float unitGainOfEveryPoint (int centre, float sigma)
{
    Plane squares;
    for (int j = 0; j < 512; ++j)
    {
        const auto d = (float) (((j - centre + 256) & 511) - 256);
        const float g = FastMath::exp (-d * d / (2.0f * sigma * sigma));
        squares[(size_t) j] = g * g;
    }
    const float sum = FastMath::sumInParts (squares.data(), 512);
    return sum > 0.0f && std::isfinite (sum) ? 1.0f / std::sqrt (sum) : 1.0f;
}
} // namespace

// Only the points near the centre count, but the sum must take them in the same order as
// over the whole grid: a part taken in another order, or a block counted twice where the
// reach wraps round the grid's ends, changes the last bits.
TEST (CollapseStages, UnitGainIsTheSumOverEveryPointToTheBit)
{
    for (const CollapseStages* build : builds())
        for (const float sigma : { 0.3f, 2.0f, 2.6668f, 7.1f, 17.5f, 17.7f, 40.0f })
            for (int centre = -9; centre < 520; ++centre)
            {
                const float gain = build->gaussianL2UnitGain (centre, sigma, 512);
                ASSERT_EQ (std::bit_cast<std::uint32_t> (gain),
                           std::bit_cast<std::uint32_t> (unitGainOfEveryPoint (centre, sigma)))
                    << "sigma " << sigma << " centre " << centre;
            }
}

// The first of the largest points wins a tie; silence, a point that is not finite and a sum
// that overflows give none.
TEST (CollapseStages, PeakIsTheFirstOfTheLargestPoints)
{
    constexpr float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        std::string name;
        std::vector<std::pair<int, float>> points; // real parts; the rest 0
        float everywhere;                          // the imaginary part of every point
        int peak;
    };
    const std::vector<Case> cases {
        { "one point", { { 300, 2.0f } }, 0.0f, 300 },
        { "tie, the first wins", { { 77, 1.5f }, { 23, -1.5f }, { 410, 1.5f } }, 0.0f, 23 },
        { "tie within a block of eight", { { 13, 1.0f }, { 15, 1.0f } }, 0.0f, 13 },
        { "first point", { { 0, 1.0f } }, 0.5f, 0 },
        { "last point", { { 511, 1.0f } }, 0.5f, 511 },
        { "flat", {}, 0.5f, 0 },
        { "silence", {}, 0.0f, -1 },
        { "infinite point", { { 5, infinity }, { 6, 9.0f } }, 0.0f, -1 },
        { "not a number", { { 400, std::nanf ("") }, { 6, 9.0f } }, 0.0f, -1 },
        { "large but the sum finite", { { 200, 1e19f }, { 201, 1e18f } }, 0.0f, 200 },
        { "the sum overflows", {}, 1e18f, -1 },
    };
    for (const CollapseStages* build : builds())
        for (const auto& c : cases)
        {
            Plane re {}, im, prob;
            im.fill (c.everywhere);
            for (const auto& [index, value] : c.points)
                re[(size_t) index] = value;
            EXPECT_EQ (build->probabilityPeak (re.data(), im.data(), prob.data()), c.peak) << c.name;
            for (size_t j = 0; j < 512; ++j)
            {
                const float expected = re[j] * re[j] + im[j] * im[j];
                ASSERT_EQ (std::bit_cast<std::uint32_t> (prob[j]), std::bit_cast<std::uint32_t> (expected))
                    << c.name << " at " << j;
            }
        }
}

// The collapse's copy of the wave takes the bound the wave itself gets later, to the bit.
TEST (CollapseStages, CopyIsBoundedAsTheWaveIsInPlace)
{
    Plane re, im;
    for (size_t j = 0; j < 512; ++j)
    {
        re[j] = 3e9f * std::sin (0.37f * (float) j);
        im[j] = (float) j - 256.0f;
    }
    re[3] = std::numeric_limits<float>::infinity();
    re[4] = -std::numeric_limits<float>::infinity();
    im[5] = std::nanf ("");
    im[6] = -0.0f;
    for (const CollapseStages* build : builds())
        for (const float limit : { 1e9f, 100.0f })
        {
            Plane copyRe, copyIm, boundRe = re, boundIm = im;
            build->copyBounded (re.data(), im.data(), copyRe.data(), copyIm.data(), limit);
            Utilities::clampFinite (boundRe.data(), limit);
            Utilities::clampFinite (boundIm.data(), limit);
            for (size_t j = 0; j < 512; ++j)
            {
                ASSERT_EQ (std::bit_cast<std::uint32_t> (copyRe[j]), std::bit_cast<std::uint32_t> (boundRe[j])) << j;
                ASSERT_EQ (std::bit_cast<std::uint32_t> (copyIm[j]), std::bit_cast<std::uint32_t> (boundIm[j])) << j;
            }
        }
}
