#include "dsp/FastMath.h"
#include "params/ParticlePackets.h"
#include "processor/CollapseStages.h"
#include "processor/SplitStepRotations.h"
#include "dsp/WaveShapingStages.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Plane = std::array<float, 512>;
using Utilities::ShapingStages;

// The same to the bit: the wide build only runs more values per instruction (it fuses no
// multiply with an add, which would round differently), so that a sound is the same on
// every processor.
::testing::AssertionResult identical (const Plane& wide, const Plane& plain)
{
    for (size_t j = 0; j < wide.size(); ++j)
        if (std::bit_cast<std::uint32_t> (wide[j]) != std::bit_cast<std::uint32_t> (plain[j]))
            return ::testing::AssertionFailure() << "at " << j << ": " << wide[j] << " against " << plain[j];
    return ::testing::AssertionSuccess();
}

// Planes that reach every path of the stages: noise, loud noise, stepped plateaus, a smooth
// wave, silence and a wave with points that are not finite.
std::vector<std::pair<std::string, Plane>> inputs()
{
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    Plane noise, loud, steps, sine, silence {}, broken;
    for (size_t j = 0; j < 512; ++j)
    {
        noise[j] = uniform (rng);
        loud[j] = 1e3f * uniform (rng);
        steps[j] = std::round (4.0f * uniform (rng)) * 0.25f;
        sine[j] = 0.9f * std::sin (0.05f * (float) j);
        broken[j] = uniform (rng);
    }
    broken[3] = std::numeric_limits<float>::quiet_NaN();
    broken[200] = std::numeric_limits<float>::infinity();
    broken[511] = -std::numeric_limits<float>::infinity();
    return { { "noise", noise }, { "loud", loud },       { "steps", steps },
             { "sine", sine },   { "silence", silence }, { "broken", broken } };
}

// The plain stages, and the AVX2 ones where this build and processor have them.
std::vector<const ShapingStages*> stagesOfEachBuild()
{
    std::vector<const ShapingStages*> builds { &Utilities::baseline::stages };
    if (const ShapingStages* wide = Utilities::shapingStagesFor (InstructionSet::avx2))
        builds.push_back (wide);
    return builds;
}
} // namespace

// The engine runs the widest stages the processor has, and the plain ones only without them.
TEST (WaveShapingStages, TheWidestStagesThatRunAreChosen)
{
    ASSERT_NE (Utilities::shapingStagesFor (InstructionSet::baseline), nullptr);
    const ShapingStages* wide = Utilities::shapingStagesFor (InstructionSet::avx2);
    EXPECT_EQ (&Utilities::shapingStages(), wide != nullptr ? wide : &Utilities::baseline::stages);
}

// Every stage built for AVX2 gives the plain build's values, for every mode and setting that
// takes its own path.
TEST (WaveShapingStages, BothBuildsShapeAlike)
{
    const ShapingStages* wide = Utilities::shapingStagesFor (InstructionSet::avx2);
    if (wide == nullptr)
        GTEST_SKIP() << "this processor or build has no AVX2 stages";
    const ShapingStages& plain = Utilities::baseline::stages;

    Utilities::ResampleMap fm, warp, stretch;
    Utilities::makeFrequencyModulationMap (fm, 20.0f, 3.0f);
    Utilities::makeWarpMap (warp, 0.8f);
    Utilities::makeStretchMap (stretch, -0.4f);

    // Each case runs one stage of the given table on a left and a right plane.
    using Stage = std::function<void (const ShapingStages&, float*, float*)>;
    std::vector<std::pair<std::string, Stage>> cases;
    for (int mode = 0; mode < Constants::NumCombinedModes; ++mode)
        cases.emplace_back ("combine " + std::to_string (mode), [mode] (const ShapingStages& s, float* l, float* r) {
            Plane out {};
            s.processCombineMode (out.data(), l, r, (Constants::CombinedMode) mode);
            std::copy (out.begin(), out.end(), l);
        });
    cases.emplace_back ("clamp", [] (const ShapingStages& s, float* l, float*) { s.clampFinite (l, 2.0f); });
    cases.emplace_back ("absolute", [] (const ShapingStages& s, float* l, float*) { s.applyAbsolute (l); });
    cases.emplace_back ("gain", [] (const ShapingStages& s, float* l, float*) { s.applyGain (l, 1.7f); });
    for (const float amount : { 0.05f, 0.4f, 1.0f })
    {
        cases.emplace_back ("smooth " + std::to_string (amount),
                            [amount] (const ShapingStages& s, float* l, float*) { s.applySmoothing (l, amount); });
        cases.emplace_back (
            "smooth pair " + std::to_string (amount),
            [amount] (const ShapingStages& s, float* l, float* r) { s.applySmoothingPair (l, r, amount); });
    }
    for (int mode = 0; mode < 5; ++mode)
        for (const float threshold : { -20.0f, -3.0f })
            for (const float ratio : { 4.0f, 3.0f })
                for (const bool unipolar : { false, true })
                    cases.emplace_back ("amp " + std::to_string (mode), [=] (const ShapingStages& s, float* l, float*) {
                        s.applyAmpMode (l, mode, unipolar, { threshold, ratio, 2.0f });
                    });
    for (const float width : { 0.05f, 0.2f, 0.7f, 3.0f, -1.0f })
        cases.emplace_back ("peak width " + std::to_string (width),
                            [width] (const ShapingStages& s, float* l, float*) { s.applyPeakWidth (l, width); });
    for (const int steps : { 1, 4, 12, 24 })
        cases.emplace_back ("steps " + std::to_string (steps),
                            [steps] (const ShapingStages& s, float* l, float*) { s.applySteps (l, steps); });
    for (const auto* map : { &fm, &warp, &stretch })
    {
        cases.emplace_back ("resample", [map] (const ShapingStages& s, float* l, float*) {
            Plane scratch;
            s.applyResample (l, scratch.data(), *map);
        });
        cases.emplace_back ("resample pair",
                            [map] (const ShapingStages& s, float* l, float* r) { s.applyResampleStereo (l, r, *map); });
    }
    for (const int points : { 1, 40, 256 })
        cases.emplace_back ("edge fade " + std::to_string (points),
                            [points] (const ShapingStages& s, float* l, float*) {
                                Utilities::EdgeFadeWeights fade;
                                Utilities::makeEdgeFadeWeights (fade, points);
                                s.applyEdgeFadeWeights (l, fade);
                            });
    cases.emplace_back ("table reads", [] (const ShapingStages& s, float* l, float*) {
        // Positions all round the table, the ends included, at a gain that overflows some.
        std::array<int, 512> index;
        Plane fraction, gains, out;
        for (size_t j = 0; j < 512; ++j)
        {
            index[j] = (int) ((j * 37) % 512);
            fraction[j] = (float) ((j * 13) % 64) / 64.0f;
            gains[j] = j % 97 == 0 ? 1e38f : 0.7f;
        }
        s.readTable (l, index.data(), fraction.data(), gains.data(), out.data(), 512);
        std::copy (out.begin(), out.end(), l);
    });
    cases.emplace_back ("minus mean", [] (const ShapingStages& s, float* l, float*) {
        Plane out {};
        s.copyMinusDC (l, out.data());
        std::copy (out.begin(), out.end(), l);
    });

    const auto planes = inputs();
    for (const auto& [stage, run] : cases)
        for (const auto& [name, left] : planes)
        {
            const Plane& right = planes[0].second;
            Plane wideLeft = left, wideRight = right, plainLeft = left, plainRight = right;
            run (*wide, wideLeft.data(), wideRight.data());
            run (plain, plainLeft.data(), plainRight.data());
            ASSERT_TRUE (identical (wideLeft, plainLeft)) << stage << " on " << name;
            ASSERT_TRUE (identical (wideRight, plainRight)) << stage << " on " << name << ", right plane";
        }
}

// A pair of planes resamples to the values each plane takes alone, to the bit, in both
// builds: the pair reads its points from one copy of both, the last point's neighbour the
// first, for positions that reach the last point too.
TEST (WaveShapingStages, APairResamplesAsEachPlaneAlone)
{
    std::vector<const ShapingStages*> builds { &Utilities::baseline::stages };
    if (const ShapingStages* wide = Utilities::shapingStagesFor (InstructionSet::avx2))
        builds.push_back (wide);

    Utilities::ResampleMap fm, warp, stretch, toTheEnd;
    Utilities::makeFrequencyModulationMap (fm, 200.0f, 7.0f);
    Utilities::makeWarpMap (warp, -0.6f);
    Utilities::makeStretchMap (stretch, 0.5f);
    toTheEnd.identity = false;
    for (size_t j = 0; j < 512; ++j)
    {
        toTheEnd.index[j] = (std::uint16_t) (511 - (j * 7) % 512);
        toTheEnd.fraction[j] = (float) (j % 16) / 16.0f;
    }

    const auto planes = inputs();
    for (const ShapingStages* build : builds)
        for (const auto* map : { &fm, &warp, &stretch, &toTheEnd })
            for (const auto& [name, left] : planes)
            {
                const Plane& right = planes[2].second;
                Plane pairLeft = left, pairRight = right, aloneLeft = left, aloneRight = right, scratch;
                build->applyResampleStereo (pairLeft.data(), pairRight.data(), *map);
                build->applyResample (aloneLeft.data(), scratch.data(), *map);
                build->applyResample (aloneRight.data(), scratch.data(), *map);
                ASSERT_TRUE (identical (pairLeft, aloneLeft)) << name;
                ASSERT_TRUE (identical (pairRight, aloneRight)) << name << ", right plane";
            }
}

// Table reads come out as each read alone gives it, to the bit, in both builds and from one
// table or a pair: for runs of every length up to a few registers (reads that fill no whole
// register too), positions that step as playback's do across both ends of the table, and gains
// that overflow some reads.
TEST (WaveShapingStages, TableReadsMatchEachReadAlone)
{
    std::vector<const ShapingStages*> builds { &Utilities::baseline::stages };
    if (const ShapingStages* wide = Utilities::shapingStagesFor (InstructionSet::avx2))
        builds.push_back (wide);

    // The Catmull-Rom read of the cyclic table at index + fraction, one value at a time.
    const auto readAlone = [] (const Plane& table, int index, float f, float gain) {
        const auto at = [&] (int k) { return table[(size_t) (k & 511)]; };
        const float ym1 = at (index - 1), y0 = at (index), y1 = at (index + 1), y2 = at (index + 2);
        const float v = ((((1.5f * y0 - 0.5f * ym1 - 1.5f * y1 + 0.5f * y2) * f
                           + (ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2))
                              * f
                          + (0.5f * y1 - 0.5f * ym1))
                             * f
                         + y0)
                        * gain;
        return std::abs (v) <= std::numeric_limits<float>::max() ? v : 0.0f;
    };
    const auto bits = [] (float v) { return std::bit_cast<std::uint32_t> (v); };

    const auto planes = inputs();
    for (const ShapingStages* build : builds)
        for (size_t p = 0; p < planes.size(); ++p)
            for (const float start : { 0.0f, 3.7f, 480.25f, 505.5f })
                for (const float step : { 0.37f, 1.0f, 4.6f })
                    for (int n = 1; n <= 40; ++n)
                    {
                        const auto& [name, table] = planes[p];
                        const Plane& other = planes[(p + 1) % planes.size()].second;
                        std::vector<int> index ((size_t) n);
                        std::vector<float> fraction ((size_t) n), gains ((size_t) n), out ((size_t) n),
                            pairLeft ((size_t) n), pairRight ((size_t) n);
                        for (size_t j = 0; j < (size_t) n; ++j)
                        {
                            const float pos = std::fmod (start + step * (float) j, 512.0f);
                            index[j] = (int) pos;
                            fraction[j] = pos - (float) index[j];
                            gains[j] = j % 7 == 3 ? 1e38f : 0.8f;
                        }
                        build->readTable (table.data(), index.data(), fraction.data(), gains.data(), out.data(), n);
                        build->readTablePair (table.data(), other.data(), index.data(), fraction.data(), gains.data(),
                                              pairLeft.data(), pairRight.data(), n);
                        for (size_t j = 0; j < (size_t) n; ++j)
                        {
                            const float alone = readAlone (table, index[j], fraction[j], gains[j]);
                            const float otherAlone = readAlone (other, index[j], fraction[j], gains[j]);
                            ASSERT_TRUE (bits (out[j]) == bits (alone) && bits (pairLeft[j]) == bits (alone)
                                         && bits (pairRight[j]) == bits (otherAlone))
                                << name << ", " << n << " reads from " << start << " by " << step << ", read " << j;
                        }
                    }
}

// The gain and the amp mode in one pass give the values of the two stages in turn, to the
// bit, in both builds: every mode, a gain that applies and one close enough to 1 to be
// skipped, compression at ratio 4 (its own curve) and at another ratio, one plane and two.
TEST (WaveShapingStages, GainAndAmpModeInOnePassAsInTurn)
{
    const auto planes = inputs();
    for (const ShapingStages* build : stagesOfEachBuild())
        for (int mode = -1; mode < 6; ++mode)
            for (const float gain : { 0.9f, 3.0f, 1.0000005f })
                for (const float ratio : { 4.0f, 2.5f })
                    for (const bool unipolar : { false, true })
                        for (const auto& [name, left] : planes)
                        {
                            const Utilities::CompressorSettings compressor { -20.0f, ratio, 1.5f };
                            const Plane& right = planes[1].second;
                            Plane oneLeft = left, oneRight = right, turnLeft = left, turnRight = right, alone = left;
                            build->applyGainAndAmpMode (oneLeft.data(), oneRight.data(), gain, mode, unipolar,
                                                        compressor);
                            build->applyGainAndAmpMode (alone.data(), nullptr, gain, mode, unipolar, compressor);
                            for (float* plane : { turnLeft.data(), turnRight.data() })
                            {
                                build->applyGain (plane, gain);
                                build->applyAmpMode (plane, mode, unipolar, compressor);
                            }
                            const std::string which = "mode " + std::to_string (mode) + " gain " + std::to_string (gain)
                                                      + " ratio " + std::to_string (ratio) + " on " + name;
                            ASSERT_TRUE (identical (oneLeft, turnLeft)) << which;
                            ASSERT_TRUE (identical (oneRight, turnRight)) << which << ", right plane";
                            ASSERT_TRUE (identical (alone, turnLeft)) << which << ", alone";
                        }
}

// An edge fade through weights made once per setting gives the values of the fade that
// computes them each time, to the bit, in both builds: one point, counts that fill and do not
// fill a register, more than the largest, and weights made before for more points or fewer.
TEST (WaveShapingStages, EdgeFadeByMadeWeightsAsComputedEachTime)
{
    const auto planes = inputs();
    for (const ShapingStages* build : stagesOfEachBuild())
    {
        Utilities::EdgeFadeWeights fade;
        for (const int points : { 0, 1, 2, 7, 40, 256, 13, 300, 255, -3, 8 })
        {
            Utilities::makeEdgeFadeWeights (fade, points);
            for (const auto& [name, values] : planes)
            {
                Plane made = values, computed = values;
                build->applyEdgeFadeWeights (made.data(), fade);
                // The smoothstep computed point by point.
                const int n = std::clamp (points, 0, 256);
                for (int j = 0; j < n; ++j)
                {
                    const float u = n == 1 ? 0.0f : (float) j / (float) (n - 1);
                    const float w = (3.0f - 2.0f * u) * u * u;
                    computed[(size_t) j] *= w;
                    computed[(size_t) (511 - j)] *= w;
                }
                ASSERT_TRUE (identical (made, computed)) << points << " points on " << name;
            }
        }
    }
}

// On a hump from a valley at 0 to a peak of 1 the peak width's curve is a point's height to the
// power width: the engine's own power, to the bit, in both builds, also for heights below the
// smallest normal float and next to 0 and 1.
TEST (WaveShapingStages, PeakWidthCurvesByTheEnginesPower)
{
    std::vector<const ShapingStages*> builds { &Utilities::baseline::stages };
    if (const ShapingStages* wide = Utilities::shapingStagesFor (InstructionSet::avx2))
        builds.push_back (wide);

    // Rising all the way: every point but the first and the last lies strictly between.
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> uniform (0.0f, 0.999f);
    Plane hump;
    hump[0] = 0.0f;
    const float smallest[] { 1e-45f, 1e-40f, 1e-38f, 2e-38f, 1e-30f, 1e-7f };
    std::copy (std::begin (smallest), std::end (smallest), hump.begin() + 1);
    for (size_t j = 7; j < 510; ++j)
        hump[j] = ((float) j + uniform (rng)) / 512.0f;
    hump[510] = std::nextafter (1.0f, 0.0f);
    hump[511] = 1.0f;
    // Signs are kept.
    for (size_t j = 0; j < 512; j += 3)
        hump[j] = -hump[j];

    for (const ShapingStages* build : builds)
        for (const float width : { 1.0f / 64.0f, 0.05f, 0.7f, 3.0f, 12.1257f, 64.0f })
        {
            Plane shaped = hump, expected;
            build->applyPeakWidth (shaped.data(), width);
            for (size_t j = 0; j < 512; ++j)
                expected[j] = std::copysign (FastMath::powUnit (std::abs (hump[j]), width), hump[j]);
            ASSERT_TRUE (identical (shaped, expected)) << "width " << width;
        }
}

// The same for the collapse's particle packets, every shape at a narrow and a wide width, off
// centre and moving, with and without a phase between the parts.
TEST (WaveShapingStages, BothBuildsMakeTheSamePackets)
{
#if ! QUORVANE_AVX2_STAGES
    GTEST_SKIP() << "this build has no AVX2 packets";
#else
    if (! instructionSetAvailable (InstructionSet::avx2))
        GTEST_SKIP() << "this processor has no AVX2";
    for (int shape = 0; shape < Utilities::numParticleShapes; ++shape)
        for (const auto& [width, phase] :
             { std::pair { 3.0f, 0.3f }, std::pair { 60.0f, 0.3f }, std::pair { 3.0f, 0.0f } })
        {
            Utilities::ParticleSpec spec;
            spec.centre = 140.0f;
            spec.wavenumber = 0.7f;
            spec.width = width;
            spec.amplitude = 0.8f;
            spec.imagPhase = phase;
            spec.shape = shape;
            Plane wideRe, wideIm, plainRe, plainIm;
            juce::Random wideRandom (9), plainRandom (9);
            Utilities::avx2::generateParticle (wideRe.data(), wideIm.data(), spec, wideRandom);
            Utilities::baseline::generateParticle (plainRe.data(), plainIm.data(), spec, plainRandom);
            ASSERT_TRUE (identical (wideRe, plainRe)) << "shape " << shape << " width " << width << " phase " << phase;
            ASSERT_TRUE (identical (wideIm, plainIm)) << "shape " << shape << " width " << width << " phase " << phase;
        }
#endif
}

// The split step's rotations: the engine runs the widest build, and both builds give the same
// tables and rotated waves to the bit, for angles within the engine's own sine and cosine and
// beyond them (where the library's serve), with points that are not finite among them.
TEST (WaveShapingStages, BothBuildsRotateAlike)
{
    using Utilities::SplitStepRotations;
    const SplitStepRotations* wide = Utilities::splitStepRotationsFor (InstructionSet::avx2);
    EXPECT_EQ (&Utilities::splitStepRotations(), wide != nullptr ? wide : &Utilities::baseline::rotations);
    if (wide == nullptr)
        GTEST_SKIP() << "this processor or build has no AVX2 rotations";
    const SplitStepRotations& plain = Utilities::baseline::rotations;

    const auto planes = inputs();
    const Plane& re = planes[0].second;
    const Plane& im = planes[3].second;
    for (const auto& [name, values] : planes)
        for (const float scale : { 0.37f, -2.5f, 1e4f })
            for (const int count : { 512, 260 })
            {
                const std::string which = name + " x " + std::to_string (scale) + ", " + std::to_string (count);
                Plane wideCos {}, wideSin {}, plainCos {}, plainSin {};
                wide->makeRotation (values.data(), scale, wideCos.data(), wideSin.data(), count);
                plain.makeRotation (values.data(), scale, plainCos.data(), plainSin.data(), count);
                ASSERT_TRUE (identical (wideCos, plainCos)) << which;
                ASSERT_TRUE (identical (wideSin, plainSin)) << which;
                if (name == "noise")
                    for (int j = 0; j < count; ++j)
                    {
                        ASSERT_NEAR (plainCos[(size_t) j], std::cos (scale * values[(size_t) j]), 1e-6f) << which;
                        ASSERT_NEAR (plainSin[(size_t) j], std::sin (scale * values[(size_t) j]), 1e-6f) << which;
                    }

                Plane wideRe = re, wideIm = im, plainRe = re, plainIm = im;
                wide->rotate (wideRe.data(), wideIm.data(), plainCos.data(), plainSin.data());
                plain.rotate (plainRe.data(), plainIm.data(), plainCos.data(), plainSin.data());
                ASSERT_TRUE (identical (wideRe, plainRe)) << which;
                ASSERT_TRUE (identical (wideIm, plainIm)) << which;
                wide->rotateAndScale (wideRe.data(), wideIm.data(), values.data(), plainSin.data(), 0.001953125f);
                plain.rotateAndScale (plainRe.data(), plainIm.data(), values.data(), plainSin.data(), 0.001953125f);
                ASSERT_TRUE (identical (wideRe, plainRe)) << which << ", scaled";
                ASSERT_TRUE (identical (wideIm, plainIm)) << which << ", scaled";
            }
}

// The same for the collapse's stages: each plane of the inputs as the real part with the
// noise as the imaginary part, and the unit gain all round the grid, narrow to wide.
TEST (WaveShapingStages, BothBuildsCollapseAlike)
{
    const Utilities::CollapseStages* wide = Utilities::collapseStagesFor (InstructionSet::avx2);
    if (wide == nullptr)
        GTEST_SKIP() << "this processor or build has no AVX2 stages";
    const Utilities::CollapseStages& plain = Utilities::baseline::collapseStages;
    EXPECT_EQ (&Utilities::collapseStages(), wide);

    const auto planes = inputs();
    for (const auto& [name, re] : planes)
    {
        const Plane& im = planes[0].second;
        Plane wideProb, plainProb;
        EXPECT_EQ (wide->probabilityPeak (re.data(), im.data(), wideProb.data()),
                   plain.probabilityPeak (re.data(), im.data(), plainProb.data()))
            << name;
        ASSERT_TRUE (identical (wideProb, plainProb)) << name;

        Plane wideCopyRe, wideCopyIm, plainCopyRe, plainCopyIm;
        wide->copyBounded (re.data(), im.data(), wideCopyRe.data(), wideCopyIm.data(), 2.0f);
        plain.copyBounded (re.data(), im.data(), plainCopyRe.data(), plainCopyIm.data(), 2.0f);
        ASSERT_TRUE (identical (wideCopyRe, plainCopyRe)) << name;
        ASSERT_TRUE (identical (wideCopyIm, plainCopyIm)) << name;

        for (const auto& [oldName, old] : planes)
        {
            Plane wideRe = re, wideIm = im, plainRe = re, plainIm = im;
            wide->applyPeakMatchGain (wideRe.data(), wideIm.data(), old.data(), planes[2].second.data());
            plain.applyPeakMatchGain (plainRe.data(), plainIm.data(), old.data(), planes[2].second.data());
            ASSERT_TRUE (identical (wideRe, plainRe)) << name << " matched to " << oldName;
            ASSERT_TRUE (identical (wideIm, plainIm)) << name << " matched to " << oldName;
        }
    }

    for (const float sigma : { 0.4f, 2.0f, 2.6668f, 9.0f, 17.5f, 17.7f, 60.0f, 0.0f })
        for (const int count : { 512, 300 })
            for (int centre = -3; centre < 515; ++centre)
            {
                const float wideGain = wide->gaussianL2UnitGain (centre, sigma, count);
                const float plainGain = plain.gaussianL2UnitGain (centre, sigma, count);
                ASSERT_EQ (std::bit_cast<std::uint32_t> (wideGain), std::bit_cast<std::uint32_t> (plainGain))
                    << "sigma " << sigma << " centre " << centre << " count " << count;
            }
}
