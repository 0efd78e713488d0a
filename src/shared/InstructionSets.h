#pragma once

// The instruction sets the engine's per-point loops are built for (see
// processor/WaveShapingStages.h, processor/CollapseStages.h and params/ParticlePackets.h).
enum class InstructionSet
{
    baseline, // what every x86-64 processor runs (SSE2)
    avx2      // eight floats per vector register, where the processor has it
};

// True when this build holds code for the set and the processor runs it.
bool instructionSetAvailable (InstructionSet set) noexcept;

// Of the builds of one table of entry points, the one made for `set`: plain for the baseline,
// wide (nullptr where the build has no AVX2 code) for AVX2 where the processor runs it;
// nullptr otherwise.
template <typename Table>
const Table* buildFor (InstructionSet set, const Table* plain, const Table* wide) noexcept
{
    switch (set)
    {
        case InstructionSet::baseline: return plain;
        case InstructionSet::avx2: return wide != nullptr && instructionSetAvailable (set) ? wide : nullptr;
    }
    return nullptr;
}
