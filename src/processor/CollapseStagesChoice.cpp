// Chooses the collapse's stages (CollapseStages.cpp, built for every processor and for AVX2)
// while the program or plug-in loads, so that no audio thread ever waits on the choice.

#include "processor/CollapseStages.h"

namespace Utilities
{
namespace
{
#if QUORVANE_AVX2_STAGES
const CollapseStages* const wideStages = &avx2::collapseStages;
#else
const CollapseStages* const wideStages = nullptr;
#endif

const CollapseStages* chosen = &baseline::collapseStages;
[[maybe_unused]] const bool choiceMade = chooseWidestBuild (chosen, wideStages);
} // namespace

const CollapseStages* collapseStagesFor (InstructionSet set) noexcept
{
    return buildFor (set, &baseline::collapseStages, wideStages);
}

const CollapseStages& collapseStages() noexcept
{
    return *chosen;
}
} // namespace Utilities
