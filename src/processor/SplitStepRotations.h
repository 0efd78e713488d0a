#pragma once

#include "shared/InstructionSets.h"

// The split step's per-point arithmetic (the rotations by the potential's and the kinetic
// phases, and their tables of cosines and sines), compiled once for every x86-64 processor
// and once more with AVX2, like the shaping stages (see WaveShapingStages.h): the same values
// to the bit, twice as many per instruction. Every plane and table holds Utilities::gridSize
// points; no two of the arrays a call is given overlap.
namespace Utilities
{
struct SplitStepRotations
{
    // Multiplies each point by cosines + i sines.
    void (*rotate) (float* re, float* im, const float* cosines, const float* sines) noexcept;
    // The same, scaled by a power of two (which changes no rounding).
    void (*rotateAndScale) (float* re, float* im, const float* cosines, const float* sines, float scale) noexcept;
    // The cosines and sines of scale x the first `count` values (rounded down to a multiple of
    // four): by the engine's own functions when every angle is within their range, by the
    // library's otherwise.
    void (*makeRotation) (const float* values, float scale, float* cosines, float* sines, int count) noexcept;
};

// The rotations built for an instruction set, or nullptr where this build has none for it or
// the processor cannot run them.
const SplitStepRotations* splitStepRotationsFor (InstructionSet set) noexcept;

// The rotations the engine runs: the widest the processor supports, chosen at start-up.
const SplitStepRotations& splitStepRotations() noexcept;

namespace baseline
{
extern const SplitStepRotations rotations;
}
namespace avx2
{
extern const SplitStepRotations rotations;
}
} // namespace Utilities
