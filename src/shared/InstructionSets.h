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

// The AVX2 build of a table of entry points where this build holds AVX2 code, nullptr
// otherwise (the AVX2 table is then not compiled, so its name must not be used).
#if QUORVANE_AVX2_STAGES
#define QUORVANE_AVX2_BUILD_OF(table) (&(table))
#else
#define QUORVANE_AVX2_BUILD_OF(table) nullptr
#endif

// The builds of one table of entry points (the plain one and, where this build has it, the
// AVX2 one) and the one the engine runs. The file that defines the table's entry points holds
// one, at namespace scope:
//   constinit BuildChoice<Stages> builds { baseline::stages, QUORVANE_AVX2_BUILD_OF (avx2::stages) };
//   [[maybe_unused]] const bool choiceMade = builds.chooseWidest();
// `constinit` makes the plain build the choice before any start-up code runs; choiceMade's
// initialiser then moves it to the widest build the processor runs while the program or
// plug-in loads, so that no audio thread ever waits on the choice. Code that runs earlier
// (another file's start-up code, say) finds the plain build.
template <typename Table>
class BuildChoice
{
public:
    constexpr BuildChoice (const Table& plainBuild, const Table* avx2Build) noexcept
        : plain (&plainBuild),
          avx2 (avx2Build),
          chosen (&plainBuild)
    {
    }

    // The build made for `set`: the plain one for the baseline, the AVX2 one (nullptr where
    // this build has none) where the processor runs AVX2; nullptr otherwise.
    const Table* buildFor (InstructionSet set) const noexcept
    {
        switch (set)
        {
            case InstructionSet::baseline: return plain;
            case InstructionSet::avx2: return avx2 != nullptr && instructionSetAvailable (set) ? avx2 : nullptr;
        }
        return nullptr;
    }

    // Makes the widest build the processor runs the chosen one. Returns true.
    bool chooseWidest() noexcept
    {
        if (const Table* wide = buildFor (InstructionSet::avx2))
            chosen = wide;
        return true;
    }

    const Table& widest() const noexcept { return *chosen; }

private:
    const Table* plain;
    const Table* avx2;
    const Table* chosen;
};
