#pragma once

// The instruction sets the engine's per-point loops are built for (see
// dsp/WaveShapingStages.h, processor/CollapseStages.h and params/ParticlePackets.h).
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

// Sets `chosen`, which holds the plain build, to the widest build the processor runs. Meant
// for a namespace-scope flag's initialiser, so that the choice is made while the program or
// plug-in loads and no audio thread ever waits on it; code that runs earlier (another file's
// start-up code, say) finds the plain build. Returns true.
template <typename Table>
bool chooseWidestBuild (const Table*& chosen, const Table* wide) noexcept
{
    if (const Table* widest = buildFor (InstructionSet::avx2, chosen, wide))
        chosen = widest;
    return true;
}
