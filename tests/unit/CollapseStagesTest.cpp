#include "dsp/FastMath.h"
#include "processor/CollapseStages.h"
#include "dsp/WaveShaping.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>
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

// The phase steps' angles follow the library's atan2, in both builds: around the
// bounds between its ranges of |y / x| (where a lane that took the wrong range would be off in
// the last places), in every quadrant, at quotients that it rounds to its limits, and at the
// inputs that go to the library itself (zeros, subnormals, infinities, not a number). To the bit
// with the library the vector form copies (glibc before 2.41); later ones round atan2f
// correctly, which may differ from it in the last place.
TEST (CollapseStages, PhaseAnglesAreTheLibrarysAtan2)
{
#if defined(__GLIBC__) && (__GLIBC__ == 2 && __GLIBC_MINOR__ < 41)
    constexpr std::int64_t placesOff = 0;
#else
    constexpr std::int64_t placesOff = 1;
#endif
    // Distance in units in the last place, for finite floats of either sign.
    const auto ordered = [] (float v) {
        const auto bits = (std::int64_t) std::bit_cast<std::int32_t> (v);
        return bits < 0 ? std::int64_t { INT32_MIN } - bits : bits;
    };
    constexpr float infinity = std::numeric_limits<float>::infinity();
    std::vector<std::pair<float, float>> points; // y, x
    for (const float bound : { 0.4375f, 0.6875f, 1.1875f, 2.4375f, 1.0f, 3.7252903e-9f, 3.3554432e7f })
        for (int step = -40; step <= 40; ++step)
        {
            const float ratio = bound * (1.0f + (float) step * 1.2e-7f);
            for (const float x : { 1.0f, -3.5f, 0.0123f, -7.0e11f })
                for (const float sign : { 1.0f, -1.0f })
                    points.emplace_back (sign * ratio * x, x);
        }
    std::mt19937 random (11);
    std::uniform_real_distribution<float> mantissa (1.0f, 2.0f);
    std::uniform_int_distribution<int> exponent (-60, 60);
    for (int n = 0; n < 20000; ++n)
        points.emplace_back ((n % 2 ? -1.0f : 1.0f) * std::ldexp (mantissa (random), exponent (random)),
                             (n % 4 < 2 ? -1.0f : 1.0f) * std::ldexp (mantissa (random), exponent (random)));
    for (const float special : { 0.0f, -0.0f, infinity, -infinity, std::nanf (""), 1e-40f, -3e-39f, 1.0f, 2.5f })
        for (const float other : { 0.0f, -0.0f, infinity, -infinity, 1.0f, -1e-41f, 3.0f, -1e30f })
        {
            points.emplace_back (special, other);
            points.emplace_back (other, special);
        }
    while (points.size() % 8 != 0)
        points.emplace_back (1.0f, 1.0f);

    for (const CollapseStages* build : builds())
        for (size_t first = 0; first < points.size(); first += 8)
        {
            float y[8], x[8], angles[8];
            for (size_t k = 0; k < 8; ++k)
                std::tie (y[k], x[k]) = points[first + k];
            build->phaseAngles (y, x, angles);
            for (size_t k = 0; k < 8; ++k)
            {
                const float expected = std::atan2 (y[k], x[k]);
                if (std::isnan (expected))
                    ASSERT_TRUE (std::isnan (angles[k])) << y[k] << ", " << x[k];
                else
                {
                    ASSERT_EQ (std::signbit (angles[k]), std::signbit (expected)) << y[k] << ", " << x[k];
                    ASSERT_LE (std::abs (ordered (angles[k]) - ordered (expected)), placesOff)
                        << y[k] << ", " << x[k] << ": " << angles[k] << " against " << expected;
                }
            }
        }
}
