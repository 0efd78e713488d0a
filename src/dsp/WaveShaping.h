#pragma once

#include "dsp/GridSize.h"
#include "shared/ValueLists.h"

#include <array>
#include <cstdint>
#include <limits>

// The stages that turn a wave into the values of a played table. Each works in place on one
// plane of 512 values, so the sources' table build and the display pipeline run the same code.
namespace Utilities
{
constexpr int planeSize = gridSize;

// Folds a complex wave into real values. A mode outside the list writes nothing.
void processCombineMode (float* out, const float* re, const float* im, Constants::CombinedMode mode) noexcept;

// Clamps each value to +-limit; a value that is not finite becomes 0.
void clampFinite (float* plane, float limit) noexcept;

void applyAbsolute (float* plane) noexcept;

// Multiplies by gain unless it is within 1e-6 of 1.
void applyGain (float* plane, float gain) noexcept;

// Re-reads the plane at positions displaced by depth x sin(2 pi ratio j / 512) points.
void applyFrequencyModulation (float* plane, float* scratch, float depth, float ratio) noexcept;

// Two forward-backward one-pole passes; amount 0..1.
void applySmoothing (float* plane, float amount) noexcept;
// The same on two planes at once, which runs nearly as fast as one.
void applySmoothing (float* left, float* right, float amount) noexcept;

using Constants::AmpMode;
using enum Constants::AmpMode;

struct CompressorSettings
{
    float thresholdDb = 0.0f;
    float ratio = 4.0f;
    float makeup = 1.0f;
};

// unipolar selects the 0..1 fold. Any other mode leaves the plane unchanged.
void applyAmpMode (float* plane, int mode, bool unipolar, const CompressorSettings& compressor) noexcept;

// applyGain, then applyAmpMode, on one plane or two (right may be nullptr), in one pass over
// each where the mode allows.
void applyGainAndAmpMode (float* left, float* right, float gain, int mode, bool unipolar,
                          const CompressorSettings& compressor) noexcept;

// Reshapes each hump of |x| between two valleys by a power curve, keeping the signs.
void applyPeakWidth (float* plane, float width) noexcept;

// Quantises to steps levels per unit; 25 or more leaves the plane unchanged.
void applySteps (float* plane, int steps) noexcept;

// Read positions of a resampling stage: value j becomes the straight line between
// plane[index[j]] and the point after it (the first point after the last) at fraction[j].
// They depend on the setting alone, so a source makes them once per setting and reads both
// planes and every step through them.
struct ResampleMap
{
    // The settings the positions were made for.
    std::array<float, 2> madeFor { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() };
    bool identity = true; // the settings move nothing
    std::array<std::uint16_t, planeSize> index {};
    std::array<float, planeSize> fraction {};
};

// Make the positions of frequency modulation, warp and stretch for their settings; nothing
// to do when the map already holds those settings.
void makeFrequencyModulationMap (ResampleMap& map, float depth, float ratio) noexcept;
void makeWarpMap (ResampleMap& map, float warp) noexcept;
void makeStretchMap (ResampleMap& map, float stretch) noexcept;

// Re-reads the plane through the map (scratch holds 512 values).
void applyResample (float* plane, float* scratch, const ResampleMap& map) noexcept;
// The same on two planes at once, which shares the reads of the map.
void applyResampleStereo (float* left, float* right, const ResampleMap& map) noexcept;

// Bends the positions around the middle of the table; the ends stay fixed.
void applyWarp (float* plane, float* scratch, float warp) noexcept;

// Pulls the table towards its start (stretch > 0) or its end (stretch < 0).
void applyStretch (float* plane, float* scratch, float stretch) noexcept;

// Smoothstep fade of `points` values at each end (at most 256).
void applyEdgeFade (float* plane, int points) noexcept;

// The weights of an edge fade, which depend on its number of points alone: a source makes them
// once per setting (applyEdgeFade with a count makes them for each call).
struct EdgeFadeWeights
{
    int points = 0; // faded at each end, 0 to 256
    // Point j's weight, for the first and the last `points` points.
    std::array<float, planeSize> weights {};
};

// Make the weights for `points`; nothing to do when they are made for it already.
void makeEdgeFadeWeights (EdgeFadeWeights& fade, int points) noexcept;
void applyEdgeFade (float* plane, const EdgeFadeWeights& fade) noexcept;

// dst = src minus its mean, or a plain copy when the mean is below 1e-7.
void copyMinusDC (const float* src, float* dst) noexcept;

// Playback's reads of a played table: out[j] is the Catmull-Rom read of the cyclic table at
// index[j] + fraction[j] times gains[j], or 0 where that is not finite (n values).
void readTable (const float* table, const int* index, const float* fraction, const float* gains, float* out,
                int n) noexcept;
// The same from a stereo source's two tables at the same positions, into outLeft and outRight.
void readTablePair (const float* left, const float* right, const int* index, const float* fraction, const float* gains,
                    float* outLeft, float* outRight, int n) noexcept;
} // namespace Utilities
