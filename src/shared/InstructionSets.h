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
