#pragma once

#include "shared/InstructionSets.h"

// The collapse's arithmetic over the grid, compiled once for every x86-64 processor and once
// more with AVX2 (the same results to the bit), as the shaping stages are (see
// WaveShapingStages.h). SourceModule's collapse runs the table chosen at start-up; both tables
// stay callable, so that the tests can hold one against the other.
namespace Utilities
{
struct CollapseStages
{
    // Copies a wave, each value bounded to +-limit and a value that is not finite made 0 (as
    // clampFinite does in place). The copy never overlaps the wave.
    void (*copyBounded) (const float* re, const float* im, float* copyRe, float* copyIm, float limit) noexcept;
    // Writes re^2 + im^2 of every point into prob and returns the first point of the largest,
    // or -1 when every point is 0 or their sum is not finite (a point that is not finite, or
    // an overflow). The three arrays never overlap.
    int (*probabilityPeak) (const float* re, const float* im, float* prob) noexcept;
    // 1 / sqrt of the sum over the first `count` points of the squared Gaussian
    // exp (-d^2 / (2 sigma^2)), d the point's distance from centre round the grid; 1 when the
    // sum is 0 or not finite.
    float (*gaussianL2UnitGain) (int centre, float sigma, int count) noexcept;
    // Scales the new wave so that its largest magnitude meets the old wave's, by at most 8
    // (points that are not a number left out); leaves it alone when it is silent or a gain
    // would not be finite. The new and the old wave never overlap.
    void (*applyPeakMatchGain) (float* newRe, float* newIm, const float* oldRe, const float* oldIm) noexcept;
    // The angles atan2 (y, x) of eight points, the same to the bit as the C library's
    // single-precision atan2 (whose steps the vector form takes), at every input.
    void (*phaseAngles) (const float* y, const float* x, float* angles) noexcept;
};

// The stages built for an instruction set, or nullptr where this build has none for it or the
// processor cannot run them.
const CollapseStages* collapseStagesFor (InstructionSet set) noexcept;

// The stages the collapse runs: the widest the processor supports, chosen once at start-up.
const CollapseStages& collapseStages() noexcept;

namespace baseline
{
extern const CollapseStages collapseStages;
}
namespace avx2
{
extern const CollapseStages collapseStages;
}
} // namespace Utilities
