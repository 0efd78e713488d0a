// Chooses the collapse's stages (CollapseStages.cpp, built for every processor and for AVX2)
// while the program or plug-in loads, so that no audio thread ever waits on the choice.

#include "processor/CollapseStages.h"

namespace Utilities
{
namespace
{
constinit BuildChoice<CollapseStages> builds { baseline::collapseStages,
                                               QUORVANE_AVX2_BUILD_OF (avx2::collapseStages) };
[[maybe_unused]] const bool choiceMade = builds.chooseWidest();
} // namespace

const CollapseStages* collapseStagesFor (InstructionSet set) noexcept
{
    return builds.buildFor (set);
}

const CollapseStages& collapseStages() noexcept
{
    return builds.widest();
}
} // namespace Utilities
