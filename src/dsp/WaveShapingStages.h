#pragma once

#include "dsp/WaveShaping.h"
#include "shared/InstructionSets.h"

// The per-plane shaping stages and playback's table reads, compiled once for every x86-64
// processor and once more with AVX2 (twice as many values per instruction, the same results to
// the bit). WaveShaping's functions call the table chosen at start-up, by what the processor
// supports; both tables stay callable, so that the tests can hold one against the other. (The
// collapse's particle packets are built the same way, see params/ParticlePackets.h.)
namespace Utilities
{
struct ShapingStages
{
    void (*processCombineMode) (float*, const float*, const float*, Constants::CombinedMode) noexcept;
    void (*clampFinite) (float*, float) noexcept;
    void (*applyAbsolute) (float*) noexcept;
    void (*applyGain) (float*, float) noexcept;
    void (*applySmoothing) (float*, float) noexcept;
    void (*applySmoothingPair) (float*, float*, float) noexcept;
    void (*applyAmpMode) (float*, int, bool, const CompressorSettings&) noexcept;
    void (*applyGainAndAmpMode) (float*, float*, float, int, bool, const CompressorSettings&) noexcept;
    void (*applyPeakWidth) (float*, float) noexcept;
    void (*applySteps) (float*, int) noexcept;
    void (*applyResample) (float*, float*, const ResampleMap&) noexcept;
    void (*applyResampleStereo) (float*, float*, const ResampleMap&) noexcept;
    void (*applyEdgeFadeWeights) (float*, const EdgeFadeWeights&) noexcept;
    void (*copyMinusDC) (const float*, float*) noexcept;
    void (*readTable) (const float*, const int*, const float*, const float*, float*, int) noexcept;
    void (*readTablePair) (const float*, const float*, const int*, const float*, const float*, float*, float*,
                           int) noexcept;
};

// The stages built for an instruction set, or nullptr where this build has none for it or the
// processor cannot run them.
const ShapingStages* shapingStagesFor (InstructionSet set) noexcept;

// The stages the engine runs: the widest the processor supports, chosen once at start-up.
const ShapingStages& shapingStages() noexcept;

namespace baseline
{
extern const ShapingStages stages;
}
namespace avx2
{
extern const ShapingStages stages;
}
} // namespace Utilities
