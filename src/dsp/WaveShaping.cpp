// The resampling maps, made once per setting, and the entry points of the shaping stages,
// which run the stages built for the processor (see WaveShapingStages.h).

#include "dsp/WaveShaping.h"

#include "dsp/WaveShapingStages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Utilities
{
namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float inverseSize = 0.001953125f; // 1/512

// Every entry point below goes through builds.widest(), so each call runs the stage set that the
// choice made during static initialisation picked.
constinit BuildChoice<ShapingStages> builds { baseline::stages, QUORVANE_AVX2_BUILD_OF (avx2::stages) };
// Initialising this constant is what runs chooseWidest, before any code in this file is called.
[[maybe_unused]] const bool choiceMade = builds.chooseWidest();
} // namespace

const ShapingStages* shapingStagesFor (InstructionSet set) noexcept
{
    return builds.buildFor (set);
}

const ShapingStages& shapingStages() noexcept
{
    return builds.widest();
}

void processCombineMode (float* out, const float* re, const float* im, Constants::CombinedMode mode) noexcept
{
    builds.widest().processCombineMode (out, re, im, mode);
}

void clampFinite (float* plane, float limit) noexcept
{
    builds.widest().clampFinite (plane, limit);
}

void applyAbsolute (float* plane) noexcept
{
    builds.widest().applyAbsolute (plane);
}

void applyGain (float* plane, float gain) noexcept
{
    builds.widest().applyGain (plane, gain);
}

void applySmoothing (float* plane, float amount) noexcept
{
    builds.widest().applySmoothing (plane, amount);
}

void applySmoothing (float* left, float* right, float amount) noexcept
{
    builds.widest().applySmoothingPair (left, right, amount);
}

void applyAmpMode (float* plane, int mode, bool unipolar, const CompressorSettings& compressor) noexcept
{
    builds.widest().applyAmpMode (plane, mode, unipolar, compressor);
}

void applyGainAndAmpMode (float* left, float* right, float gain, int mode, bool unipolar,
                          const CompressorSettings& compressor) noexcept
{
    builds.widest().applyGainAndAmpMode (left, right, gain, mode, unipolar, compressor);
}

void applyPeakWidth (float* plane, float width) noexcept
{
    builds.widest().applyPeakWidth (plane, width);
}

void applySteps (float* plane, int steps) noexcept
{
    builds.widest().applySteps (plane, steps);
}

void applyResample (float* plane, float* scratch, const ResampleMap& map) noexcept
{
    builds.widest().applyResample (plane, scratch, map);
}

void applyResampleStereo (float* left, float* right, const ResampleMap& map) noexcept
{
    builds.widest().applyResampleStereo (left, right, map);
}

void applyEdgeFade (float* plane, int points) noexcept
{
    // Weights made afresh on every call. A source that keeps an EdgeFadeWeights can reuse them
    // through the overload that takes the weights.
    EdgeFadeWeights fade;
    makeEdgeFadeWeights (fade, points);
    applyEdgeFade (plane, fade);
}

void makeEdgeFadeWeights (EdgeFadeWeights& fade, int points) noexcept
{
    // Counts above 256 are cut to 256, so the two faded ends can touch in the middle (points 0 to
    // 255 and 256 to 511) but never overlap. Because points starts at 0 in a new EdgeFadeWeights,
    // a request for 0 points returns at once and leaves every weight 0.
    const int n = std::clamp (points, 0, 256);
    if (n == fade.points)
        return;
    fade.points = n;
    // A smoothstep from 0 to 1 over the faded points; one point fades to nothing.
    for (int j = 0; j < n; ++j)
    {
        // Three points give u = 0, 0.5 and 1, and so weights 0, 0.5 and 1. A single point gives u
        // = 0, so the end point's weight is 0.
        const float u = n == 1 ? 0.0f : (float) j / (float) (n - 1);
        const float w = (3.0f - 2.0f * u) * u * u;
        fade.weights[(size_t) j] = w;
        // The same weight is mirrored at the other end: weights[j] and weights[511 - j] are equal.
        fade.weights[(size_t) (planeSize - 1 - j)] = w;
    }
}

void applyEdgeFade (float* plane, const EdgeFadeWeights& fade) noexcept
{
    builds.widest().applyEdgeFadeWeights (plane, fade);
}

void copyMinusDC (const float* src, float* dst) noexcept
{
    builds.widest().copyMinusDC (src, dst);
}

void readTable (const float* table, const int* index, const float* fraction, const float* gains, float* out,
                int n) noexcept
{
    builds.widest().readTable (table, index, fraction, gains, out, n);
}

void readTablePair (const float* left, const float* right, const int* index, const float* fraction, const float* gains,
                    float* outLeft, float* outRight, int n) noexcept
{
    builds.widest().readTablePair (left, right, index, fraction, gains, outLeft, outRight, n);
}

void applyFrequencyModulation (float* plane, float* scratch, float depth, float ratio) noexcept
{
    // A fresh map on each call, so the positions are always made again. A source that keeps its
    // map skips that work.
    ResampleMap map;
    makeFrequencyModulationMap (map, depth, ratio);
    applyResample (plane, scratch, map);
}

namespace
{
// A read position limited to 0..top, so that no setting can index outside the plane.
float readPosition (float pos, float top) noexcept
{
    // A position that is not a number fails the comparison and reads point 0.
    return pos >= 0.0f ? std::min (pos, top) : 0.0f;
}

// Records the settings; false when the map already holds them.
bool remake (ResampleMap& map, float first, float second) noexcept
{
    // A new map holds not-a-number settings, which equal nothing, so its first use always makes
    // the positions. A not-a-number setting makes them again on every call.
    if (map.madeFor[0] == first && map.madeFor[1] == second)
        return false;
    map.madeFor = { first, second };
    return true;
}
} // namespace

void makeFrequencyModulationMap (ResampleMap& map, float depth, float ratio) noexcept
{
    if (! remake (map, depth, ratio))
        return;
    // A depth of zero, a negative depth or one that is not a number leaves the map as the
    // identity.
    map.identity = ! (depth > 0.0f);
    if (map.identity)
        return;
    // c and s hold the cosine and sine of omega j, carried from point to point by one rotation by
    // omega per step instead of a library call per point. For example, depth 4 and ratio 1 at j =
    // 128 give omega j = pi/2, so s = 1 and p = 132.
    const float omega = twoPi * ratio * inverseSize;
    const float cosOmega = std::cos (omega);
    const float sinOmega = std::sin (omega);
    float c = 1.0f;
    float s = 0.0f;
    for (int j = 0; j < planeSize; ++j)
    {
        // One correction of 512 folds a displacement of up to one plane length back into 0..512.
        // The checks below catch whatever is still outside.
        float p = (float) j + depth * s;
        if (p >= 512.0f)
            p -= 512.0f;
        else if (p < 0.0f)
            p += 512.0f;
        // A tiny negative displacement rounds to exactly 512 after the correction; a depth far
        // beyond its range or a broken ratio must not read outside the plane either.
        if (p >= 512.0f)
            p -= 512.0f;
        // A position that is not a number fails this test and reads point 0.
        if (! (p >= 0.0f && p < 512.0f))
            p = 0.0f;
        const int k = (int) p;
        map.index[(size_t) j] = (std::uint16_t) k;
        map.fraction[(size_t) j] = p - (float) k;

        const float nextS = cosOmega * s + sinOmega * c;
        c = c * cosOmega - s * sinOmega;
        s = nextS;
    }
}

void makeWarpMap (ResampleMap& map, float warp) noexcept
{
    if (! remake (map, warp, 0.0f))
        return;
    // Settings within 1e-6 of zero, and not-a-number settings, move nothing.
    map.identity = ! (std::abs (warp) > 1e-6f);
    if (map.identity)
        return;
    for (int j = 0; j < planeSize; ++j)
    {
        // e runs from -1 at j = 0 to about 1 at the last point. pos then maps e back onto 0..511:
        // e = -1 gives 0 and e = 1 gives 511.
        const float e = 2.0f * (float) j * 0.0019569471f - 1.0f;
        // The ends and the middle stay where they are, since e = -1, 0 and 1 keep their values.
        // With warp 1, e = 0.5 becomes 0.25, so that point reads position 319.375.
        const float pos = (e * std::pow (std::abs (e), warp) + 1.0f) * 255.5f;
        const float at = readPosition (pos, 511.0f);
        // Limited to 510 so that the point after index is still inside the plane. A position of
        // exactly 511 becomes index 510 with fraction 1.
        const int k = std::min ((int) at, 510);
        map.index[(size_t) j] = (std::uint16_t) k;
        map.fraction[(size_t) j] = at - (float) k;
    }
}

void makeStretchMap (ResampleMap& map, float stretch) noexcept
{
    if (! remake (map, stretch, 0.0f))
        return;
    map.identity = ! (std::abs (stretch) > 1e-6f);
    if (map.identity)
        return;
    for (int j = 0; j < planeSize; ++j)
    {
        // u runs from 0 to 511/512, so the last point never quite reaches position 511.
        const float u = (float) j * inverseSize;
        float pos;
        if (stretch > 0.0f)
        {
            const float q = 1.0f - stretch;
            // A stretch of 1 or more would give an exponent that is infinite or negative, so a
            // huge one takes its place and pushes every point but the first towards position 0.
            const float exponent = q > 1e-6f ? 1.0f / q : 1e6f;
            // For example, stretch 0.5 gives exponent 2, so u = 0.5 reads position 511 x 0.25 =
            // 127.75: index 127, fraction 0.75.
            pos = 511.0f * std::pow (u, exponent);
        }
        else
        {
            const float q = stretch + 1.0f;
            const float exponent = q > 1e-6f ? 1.0f / q : 1e6f;
            // The mirror of the positive case: stretch -0.5 gives exponent 2 applied from the end,
            // so u = 0.5 reads 511 x 0.75 = 383.25.
            pos = 511.0f * (1.0f - std::pow (1.0f - u, exponent));
        }
        pos = readPosition (pos, 511.0f);
        const int k = (int) pos;
        map.index[(size_t) j] = (std::uint16_t) k;
        map.fraction[(size_t) j] = pos - (float) k;
    }
}

void applyWarp (float* plane, float* scratch, float warp) noexcept
{
    ResampleMap map;
    makeWarpMap (map, warp);
    applyResample (plane, scratch, map);
}

void applyStretch (float* plane, float* scratch, float stretch) noexcept
{
    ResampleMap map;
    makeStretchMap (map, stretch);
    applyResample (plane, scratch, map);
}
} // namespace Utilities
