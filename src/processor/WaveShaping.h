#pragma once

#include "params/WaveTables.h"
#include "shared/ValueLists.h"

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

enum AmpMode : int { hardClip = 0, softClip, fold, normalize, compress };

struct CompressorSettings
{
    float thresholdDb = 0.0f;
    float ratio = 4.0f;
    float makeup = 1.0f;
};

// unipolar selects the 0..1 fold. Any other mode leaves the plane unchanged.
void applyAmpMode (float* plane, int mode, bool unipolar, const CompressorSettings& compressor) noexcept;

// Reshapes each hump of |x| between two valleys by a power curve, keeping the signs.
// result and magnitudes hold 512 values, valleys 513.
void applyPeakWidth (float* plane, float width, float* result, float* magnitudes, int* valleys) noexcept;

// Quantises to steps levels per unit; 25 or more leaves the plane unchanged.
void applySteps (float* plane, int steps) noexcept;

// Bends the positions around the middle of the table; the ends stay fixed.
void applyWarp (float* plane, float* scratch, float warp) noexcept;

// Pulls the table towards its start (stretch > 0) or its end (stretch < 0).
void applyStretch (float* plane, float* scratch, float stretch) noexcept;

// Smoothstep fade of `points` values at each end (at most 256).
void applyEdgeFade (float* plane, int points) noexcept;

// dst = src minus its mean, or a plain copy when the mean is below 1e-7.
void copyMinusDC (const float* src, float* dst) noexcept;
} // namespace Utilities
