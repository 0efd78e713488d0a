#include "dsp/WaveShaping.h"
#include "dsp/WaveShapingStages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
using Plane = std::array<float, 512>;

Plane filled (float v)
{
    Plane p;
    p.fill (v);
    return p;
}

float combineOne (Constants::CombinedMode mode, float r, float i)
{
    Plane re = filled (r), im = filled (i), out = filled (-123.0f);
    Utilities::processCombineMode (out.data(), re.data(), im.data(), mode);
    return out[7];
}
} // namespace

TEST (WaveShaping, CombinedModesFollowTheirFormulas)
{
    using namespace Constants;
    const float e = std::exp (1.0f);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        CombinedMode mode;
        float r, i, expected;
    };
    const Case cases[] = {
        { SumOfSquares, 0.6f, -0.8f, 1.0f },
        { Difference, 0.5f, 0.25f, 0.25f },
        { Ratio, 1.0f, 0.5f, 2.0f },
        { Ratio, 1.0f, 0.0f, 1e20f },
        { Ratio, 1.0f, -1e-25f, -1e20f },
        { Power, 2.0f, 1e-13f, 1.0f },
        { Power, 1e-21f, 2.0f, 0.0f },
        { Power, -2.0f, 3.0f, -8.0f },
        { Power, -2.0f, -2.0f, 0.25f },
        { Power, -2.0f, 2.00005f, 4.0f },   // within 1e-4 of an integer
        { Power, -1.0f, 999999.0f, -1.0f }, // odd power of -1, without a million multiplications
        { Power, -1.5f, 1e9f, inf },        // overflow ends the squaring early
        { Power, -0.5f, 1e9f, 0.0f },
        { Power, 2.0f, 0.5f, std::sqrt (2.0f) },
        { Power, -4.0f, 0.5f, -2.0f }, // sign of r, exponent i log2 |r|
        { Power, 8.0f, 10.0f, 8.0f },  // exponent clamped to 3
        { Power, -2.0f, 2.5f, -std::exp2 (2.5f) },
        { LogBase, e * e, e, 1.0f },
        { LogBase, 8.0f, -2.0f, -std::log (4.0f) },
        { Modulo, 0.75f, 1.0f, -0.5f },
        { Modulo, 0.3f, 1e-7f, 0.3f },
        { Modulo, 2.5f, 2.0f, 0.5f },
        { Modulo, -1.0f, 2.0f, 1.0f },
        { Mean, 0.5f, 0.25f, 0.375f },
        { Angle, 0.0f, 1.0f, 0.5f },
        { Angle, -1.0f, 0.0f, 1.0f },
        { Max, 0.2f, -3.0f, 0.2f },
        { HarmonicMean, 1.0f, 3.0f, 1.5f },
        { HarmonicMean, 1.0f, -1.0f, 0.0f },
        { Softmax, 0.0f, 0.0f, std::log (2.0f) },
        { Softmax, 100.0f, 0.0f, 100.0f },
    };
    for (const auto& c : cases)
    {
        const float got = combineOne (c.mode, c.r, c.i);
        if (std::isinf (c.expected))
            EXPECT_EQ (got, c.expected) << "mode " << c.mode << " r " << c.r << " i " << c.i;
        else
            EXPECT_NEAR (got, c.expected, 1e-5f * std::max (1.0f, std::abs (c.expected)))
                << "mode " << c.mode << " r " << c.r << " i " << c.i;
    }
    EXPECT_EQ (combineOne ((CombinedMode) 11, 1.0f, 1.0f), -123.0f) << "unknown modes write nothing";
}

TEST (WaveShaping, AmpModesFollowTheirFormulas)
{
    using namespace Utilities;
    const float makeup20 = std::pow (10.0f, 0.75f);
    auto db = [] (float level) { return std::pow (10.0f, level / 20.0f); };
    struct Case
    {
        int mode;
        bool unipolar;
        float threshold, makeup, in, expected;
    };
    const Case cases[] = {
        { hardClip, false, 0, 1, 1.5f, 1.0f },
        { hardClip, false, 0, 1, -3.0f, -1.0f },
        { hardClip, false, 0, 1, 0.3f, 0.3f },
        { softClip, false, 0, 1, 0.5f, std::tanh (0.5f) },
        { fold, true, 0, 1, 1.25f, 0.75f },
        { fold, true, 0, 1, 2.5f, 0.5f },
        { fold, true, 0, 1, -0.25f, 0.25f },
        { fold, false, 0, 1, 1.5f, 0.5f },
        { fold, false, 0, 1, -1.5f, -0.5f },
        { fold, false, 0, 1, 3.5f, -0.5f },
        { compress, false, 0, 1, 10.0f, db (5.0f) }, // 20 dB over a 0 dB threshold at 4:1
        { compress, false, 0, 1, -10.0f, -db (5.0f) },
        { compress, false, 0, 1, 0.5f, 0.5f },
        { compress, false, -20, makeup20, db (-8.0f), db (-2.0f) }, // -17 dB, then 15 dB make-up
        { compress, false, -20, makeup20, -db (-30.0f), -db (-15.0f) },
        { 7, false, 0, 1, 5.0f, 5.0f },
    };
    for (const auto& c : cases)
    {
        Plane p = filled (c.in);
        applyAmpMode (p.data(), c.mode, c.unipolar, { c.threshold, 4.0f, c.makeup });
        EXPECT_NEAR (p[3], c.expected, 1e-4f) << "mode " << c.mode << " in " << c.in;
    }

    // Normalize scales by the plane's own peak and leaves a silent plane silent.
    Plane p = filled (0.25f);
    p[100] = -2.0f;
    applyAmpMode (p.data(), normalize, false, {});
    EXPECT_FLOAT_EQ (p[100], -1.0f);
    EXPECT_FLOAT_EQ (p[0], 0.125f);
    Plane silent = filled (0.0f);
    applyAmpMode (silent.data(), normalize, false, {});
    EXPECT_EQ (silent, filled (0.0f));
}

TEST (WaveShaping, CompressionFollowsItsCurveAtEveryLevel)
{
    // Magnitudes from 1e-6 to 1e6 against the curve in double precision, at the ends and in
    // the middle of the threshold's range; at 3:1 as well, which takes the general path.
    for (const float ratio : { 4.0f, 3.0f })
        for (const float threshold : { -70.0f, -20.0f, 0.0f })
        {
            const float makeup = std::pow (10.0f, -0.0375f * threshold);
            double worst = 0.0;
            for (int start = -6000; start < 6000; start += 512)
            {
                Plane p;
                for (int j = 0; j < 512; ++j)
                    p[(size_t) j] = (j % 2 == 0 ? 1.0f : -1.0f) * std::pow (10.0f, (float) (start + j) * 1e-3f);
                const Plane in = p;
                Utilities::applyAmpMode (p.data(), Utilities::compress, false, { threshold, ratio, makeup });
                for (int j = 0; j < 512; ++j)
                {
                    const double v = in[(size_t) j];
                    const double level = 20.0 * std::log10 (std::abs (v));
                    const double magnitude = level > threshold
                                                 ? std::pow (10.0, ((level - threshold) / ratio + threshold) / 20.0)
                                                 : std::abs (v);
                    const double exact = std::copysign (magnitude, v) * (threshold < 0.0f ? makeup : 1.0f);
                    worst = std::max (worst, std::abs (p[(size_t) j] - exact) / std::abs (exact));
                }
            }
            EXPECT_LT (worst, 3e-6) << "ratio " << ratio << " threshold " << threshold;
        }

    // Not a number passes; an infinity comes out finite, far above the threshold.
    Plane p = filled (std::numeric_limits<float>::quiet_NaN());
    p[1] = std::numeric_limits<float>::infinity();
    p[2] = -std::numeric_limits<float>::infinity();
    Utilities::applyAmpMode (p.data(), Utilities::compress, false, { -20.0f, 4.0f, 1.0f });
    EXPECT_TRUE (std::isnan (p[0]));
    EXPECT_TRUE (std::isfinite (p[1]) && p[1] > 1e8f);
    EXPECT_TRUE (std::isfinite (p[2]) && p[2] < -1e8f);
}

TEST (WaveShaping, SoftClipStaysWithinTwoUnitsInTheLastPlaceOfTanh)
{
    // Every value from -12 to 12 in steps of about 1e-4, and the signed zero.
    double worst = 0.0;
    for (int start = -120000; start < 120000; start += 512)
    {
        Plane p;
        for (int j = 0; j < 512; ++j)
            p[(size_t) j] = (float) (start + j) * 1.0e-4f;
        const Plane in = p;
        Utilities::applyAmpMode (p.data(), Utilities::softClip, false, {});
        for (int j = 0; j < 512; ++j)
        {
            const double exact = std::tanh ((double) in[(size_t) j]);
            const double ulp = std::nextafter ((float) std::abs (exact), 2.0f) - (float) std::abs (exact);
            worst = std::max (worst, std::abs ((double) p[(size_t) j] - exact) / ulp);
        }
    }
    EXPECT_LT (worst, 2.0);

    Plane p = filled (-0.0f);
    p[1] = 40.0f;
    p[2] = -1e30f;
    Utilities::applyAmpMode (p.data(), Utilities::softClip, false, {});
    EXPECT_TRUE (std::signbit (p[0]));
    EXPECT_EQ (p[1], 1.0f);
    EXPECT_EQ (p[2], -1.0f);
}

TEST (WaveShaping, ResamplingStagesMoveValuesAsSpecified)
{
    using namespace Utilities;
    Plane ramp, scratch;
    for (int j = 0; j < 512; ++j)
        ramp[(size_t) j] = (float) j;

    // FM at depth 100 and ratio 1: point 128 is a quarter cycle in and reads near 228.
    Plane p = ramp;
    applyFrequencyModulation (p.data(), scratch.data(), 100.0f, 1.0f);
    EXPECT_NEAR (p[128], 228.0f, 0.05f);
    EXPECT_EQ (p[0], 0.0f);
    EXPECT_NEAR (p[384], 284.0f, 0.05f);

    // Warp keeps the ends and maps around the middle as sign(e)|e|^(w+1).
    p = ramp;
    applyWarp (p.data(), scratch.data(), 1.0f);
    EXPECT_NEAR (p[0], 0.0f, 1e-4f);
    EXPECT_NEAR (p[511], 511.0f, 1e-2f);
    const float e = 2.0f * 100.0f / 511.0f - 1.0f;
    EXPECT_NEAR (p[100], (-e * e + 1.0f) * 255.5f, 1e-2f);

    // Stretch at +0.98 (exponent 50): points 0..451 read below position 1, the last 60 the rest.
    p = ramp;
    applyStretch (p.data(), scratch.data(), 0.98f);
    EXPECT_LT (p[451], 1.0f);
    EXPECT_GE (p[452], 1.0f);
    EXPECT_NEAR (p[511], 511.0f * std::pow (511.0f / 512.0f, 50.0f), 0.05f);
    p = ramp;
    applyStretch (p.data(), scratch.data(), -0.5f);
    EXPECT_NEAR (p[256], 511.0f * (1.0f - 0.25f), 0.01f);
}

TEST (WaveShaping, LevelStagesFollowTheirRules)
{
    using namespace Utilities;

    // Steps with n = 1 floor to integers.
    Plane p = filled (0.7f);
    p[1] = -0.2f;
    applySteps (p.data(), 1);
    EXPECT_EQ (p[0], 0.0f);
    EXPECT_EQ (p[1], -1.0f);
    p = filled (0.7f);
    applySteps (p.data(), 25);
    EXPECT_EQ (p[0], 0.7f);

    // Peak width 2 on a hump whose valleys are 0: the peak stays and a point at relative
    // height x falls to x^2 of it; signs are kept.
    Plane hump = filled (0.0f);
    for (int j = 100; j <= 140; ++j)
        hump[(size_t) j] = -(1.0f - std::abs ((float) j - 120.0f) / 20.0f);
    applyPeakWidth (hump.data(), 2.0f);
    EXPECT_FLOAT_EQ (hump[120], -1.0f);
    EXPECT_NEAR (hump[110], -0.25f, 1e-6f);
    EXPECT_NEAR (hump[135], -0.0625f, 1e-6f);

    // Smoothing keeps a constant and spreads an impulse symmetrically.
    p = filled (0.5f);
    applySmoothing (p.data(), 0.7f);
    EXPECT_NEAR (p[300], 0.5f, 1e-6f);
    Plane impulse = filled (0.0f);
    impulse[256] = 1.0f;
    applySmoothing (impulse.data(), 1.0f);
    EXPECT_LT (impulse[256], 1.0f);
    EXPECT_NEAR (impulse[250], impulse[262], 1e-3f);

    // Edge fades: 10 points by default, 1 zeroes the ends only, 256 fades the halves symmetrically.
    struct Fade
    {
        int points;
        int unchanged;
    };
    for (const Fade f : { Fade { 10, 10 }, Fade { 1, 1 }, Fade { 2, 1 }, Fade { 256, 255 }, Fade { 300, 255 } })
    {
        p = filled (1.0f);
        applyEdgeFade (p.data(), f.points);
        EXPECT_EQ (p[0], 0.0f) << f.points;
        EXPECT_EQ (p[511], 0.0f) << f.points;
        EXPECT_EQ (p[(size_t) f.unchanged], 1.0f) << f.points;
        EXPECT_EQ (p[(size_t) (511 - f.unchanged)], 1.0f) << f.points;
        if (f.points >= 10)
        {
            EXPECT_LT (p[5], 1.0f) << f.points;
        }
    }
}

namespace
{
// Peak width the plain way: find the valleys, then walk each hump from its left valley up to
// its first highest point and down to its right valley. A later hump overwrites the valley it
// shares with the one before.
void peakWidthByHumps (Plane& plane, float width)
{
    Plane a, result;
    for (size_t j = 0; j < 512; ++j)
        a[j] = std::abs (plane[j]);
    std::vector<int> valleys { 0 };
    for (int c = 1; c < 511; ++c)
        if (a[(size_t) c] <= a[(size_t) c - 1] && a[(size_t) c] <= a[(size_t) c + 1])
            valleys.push_back (c);
    valleys.push_back (511);
    const float b0 = std::pow (0.5f, width - 1.0f);
    auto flank = [&] (int from, int to, float base, float peak) {
        const float rise = peak - base;
        const float inverse = rise > 1e-20f ? 1.0f / rise : 0.0f;
        for (int i = from; i <= to; ++i)
        {
            const float x = std::clamp ((a[(size_t) i] - base) * inverse, 0.0f, 1.0f);
            result[(size_t) i] = std::min (peak, (x * (1.0f - b0) + b0) * base + rise * std::pow (x, width));
        }
    };
    for (size_t v = 0; v + 1 < valleys.size(); ++v)
    {
        const int h = valleys[v], l = valleys[v + 1];
        int p = h;
        for (int i = h + 1; i <= l; ++i)
            if (a[(size_t) i] > a[(size_t) p])
                p = i;
        flank (h, p, a[(size_t) h], a[(size_t) p]);
        flank (p + 1, l, a[(size_t) l], a[(size_t) p]);
    }
    for (size_t j = 0; j < 512; ++j)
        plane[j] = std::copysign (result[j], plane[j]);
}
} // namespace

// The branch-free scans must place every point on the same flank as the plain hump walk,
// also on plateaus, flat valleys, humps at the ends or across the 64-point words of marks and
// silence, in every build.
TEST (WaveShaping, PeakWidthMatchesTheHumpWalk)
{
    std::vector<const Utilities::ShapingStages*> builds { &Utilities::baseline::stages };
    if (const Utilities::ShapingStages* wide = Utilities::shapingStagesFor (InstructionSet::avx2))
        builds.push_back (wide);

    std::mt19937 rng (7);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<std::pair<const char*, Plane>> planes;
    Plane noise, steps, sine, silence = filled (0.0f), rising, zigzag;
    for (size_t j = 0; j < 512; ++j)
    {
        noise[j] = uniform (rng);
        steps[j] = std::round (4.0f * uniform (rng)) * 0.25f; // plateaus and repeated valleys
        sine[j] = std::sin (0.07f * (float) j) * (1.0f + 0.001f * (float) j);
        rising[j] = (float) j / 511.0f; // one hump whose peak is the last point
        // Humps seven points long: every 64 points a valley, a peak or a flank falls one place
        // further on, so that each meets the edge of a run of 64 points.
        zigzag[j] = 0.1f + (float) (j % 7 < 4 ? j % 7 : 7 - j % 7) * (0.5f + 0.001f * (float) j);
    }
    planes = { { "noise", noise },     { "steps", steps },   { "sine", sine },
               { "silence", silence }, { "rising", rising }, { "zigzag", zigzag } };

    for (const Utilities::ShapingStages* build : builds)
        for (const float width : { 1.0f / 64.0f, 0.2f, 0.5f, 2.0f, 64.0f })
            for (const auto& [name, original] : planes)
            {
                Plane fast = original, plain = original;
                build->applyPeakWidth (fast.data(), width);
                peakWidthByHumps (plain, width);
                for (size_t j = 0; j < 512; ++j)
                    ASSERT_NEAR (fast[j], plain[j], 1e-6f) << name << " width " << width << " at " << j;
            }
}

namespace
{
// Smoothing the plain way: the one-pole y = b y + a x one value at a time, forwards then
// backwards, twice, in double precision.
void smoothOneStepAtATime (Plane& plane, float amount)
{
    const double a = 1.0 - 0.8 * (double) amount;
    const double b = 1.0 - a;
    std::array<double, 512> y;
    for (size_t j = 0; j < 512; ++j)
        y[j] = plane[j];
    for (int pass = 0; pass < 2; ++pass)
    {
        double state = y[0];
        for (size_t j = 0; j < 512; ++j)
            y[j] = state = state * b + y[j] * a;
        state = y[511];
        for (size_t j = 512; j-- > 0;)
            y[j] = state = state * b + y[j] * a;
    }
    for (size_t j = 0; j < 512; ++j)
        plane[j] = (float) y[j];
}
} // namespace

// The vector form takes each value from the one eight places back; it must stay the same
// filter on one plane and on two, at the strongest and the faintest settings, for loud, tiny
// and broken values.
TEST (WaveShaping, SmoothingMatchesTheOnePoleOneStepAtATime)
{
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    Plane noise, tiny, impulse = filled (0.0f), silence = filled (0.0f), loud;
    for (size_t j = 0; j < 512; ++j)
    {
        noise[j] = uniform (rng);
        tiny[j] = 1e-36f * uniform (rng); // runs through the subnormals
        loud[j] = 1e30f * uniform (rng);
    }
    impulse[0] = impulse[255] = impulse[511] = 1.0f; // the ends start the chains
    const std::pair<const char*, Plane> planes[] {
        { "noise", noise }, { "tiny", tiny }, { "impulse", impulse }, { "silence", silence }, { "loud", loud }
    };

    for (const float amount : { 1e-6f, 0.05f, 0.4f, 0.9f, 1.0f })
        for (const auto& [name, original] : planes)
        {
            Plane mono = original, left = original, right = noise, plain = original, plainRight = noise;
            Utilities::applySmoothing (mono.data(), amount);
            Utilities::applySmoothing (left.data(), right.data(), amount);
            smoothOneStepAtATime (plain, amount);
            smoothOneStepAtATime (plainRight, amount);
            float scale = 0.0f;
            for (float v : original)
                scale = std::max (scale, std::abs (v));
            for (size_t j = 0; j < 512; ++j)
            {
                ASSERT_NEAR (mono[j], plain[j], 1e-6f * scale) << name << " amount " << amount << " at " << j;
                ASSERT_EQ (left[j], mono[j]) << name << " amount " << amount << " at " << j;
                ASSERT_NEAR (right[j], plainRight[j], 1e-6f) << name << " amount " << amount << " at " << j;
            }
        }

    // Zero leaves the plane alone; a point that is not a number spoils the whole plane, as
    // it does in the plain filter, and nothing else.
    Plane kept = noise;
    Utilities::applySmoothing (kept.data(), 0.0f);
    EXPECT_EQ (kept, noise);
    Plane broken = noise, other = noise;
    broken[300] = std::numeric_limits<float>::quiet_NaN();
    Utilities::applySmoothing (broken.data(), other.data(), 0.5f);
    for (size_t j = 0; j < 512; ++j)
        ASSERT_TRUE (std::isnan (broken[j]) && std::isfinite (other[j])) << j;
}
