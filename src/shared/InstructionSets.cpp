#include "shared/InstructionSets.h"

bool instructionSetAvailable (InstructionSet set) noexcept
{
    switch (set)
    {
        case InstructionSet::baseline: return true;
        case InstructionSet::avx2:
#if QUORVANE_AVX2_STAGES
            // The build's AVX2 switch also lets the compiler count bits by one instruction.
            __builtin_cpu_init();
            return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("popcnt");
#else
            return false;
#endif
    }
    return false;
}
