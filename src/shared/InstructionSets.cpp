#include "shared/InstructionSets.h"

bool instructionSetAvailable (InstructionSet set) noexcept
{
    switch (set)
    {
        case InstructionSet::baseline: return true;
        case InstructionSet::avx2:
#if QUORVANE_AVX2_STAGES
            __builtin_cpu_init();
            return __builtin_cpu_supports ("avx2");
#else
            return false;
#endif
    }
    return false;
}
