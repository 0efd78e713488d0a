// Chooses the collapse's stages (CollapseStages.cpp, built for every processor and for AVX2)
// while the program or plug-in loads, so that no audio thread ever waits on the choice.

#include "processor/CollapseStages.h"

namespace Utilities
{
namespace
{
// The plain build until the choice is made (in another file's start-up code, say).
const CollapseStages* chosen = &baseline::collapseStages;

[[maybe_unused]] const bool choiceMade = [] {
    if (const CollapseStages* widest = collapseStagesFor (InstructionSet::avx2))
        chosen = widest;
    return true;
}();
} // namespace

const CollapseStages* collapseStagesFor (InstructionSet set) noexcept
{
    switch (set)
    {
        case InstructionSet::baseline: return &baseline::collapseStages;
        case InstructionSet::avx2:
#if QUORVANE_AVX2_STAGES
            if (instructionSetAvailable (InstructionSet::avx2))
                return &avx2::collapseStages;
#endif
            return nullptr;
    }
    return nullptr;
}

const CollapseStages& collapseStages() noexcept
{
    return *chosen;
}
} // namespace Utilities
