/*
 * Reports a slot that was read before any parameter was stored in it. The message names the field
 * and the layout functions where its add line belongs; stderr is flushed first so the text is
 * written before abort ends the process.
 */
#include "params/ParameterSlot.h"

#include <cstdio>
#include <cstdlib>

namespace ParameterSlots
{
void reportUnfilled (const char* fieldName) noexcept
{
    std::fprintf (stderr,
                  "Quorvane: the parameter field %s was used, but the layout never stored a parameter in it: "
                  "its line `b.add (%s, ...)` is missing from its block's layout "
                  "(SynthParams::makeLayout, SourceParams::addSoundParameters in params/SourceParamsLayout.cpp, "
                  "SourceUIParams::addParameters, FilterParams::addParameters, ModLFOParams::addParameters, "
                  "ModEnvParams::addParameters).\n",
                  fieldName, fieldName);
    std::fflush (stderr);
    std::abort();
}
} // namespace ParameterSlots
