#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The sub-trees every state this program saves holds beside its PARAM children, each with
// the children it always writes: "SAMPLES" and "POTENTIALS" with a node per source,
// "WAVES" with both initial waves, "MODS" with its "MOD" nodes. A state without them would
// load as a flat wave and no routes: silence.
namespace StateSections
{
// The sections the state lacks in whole or in part, by name; empty when it holds them all.
juce::StringArray findMissing (const juce::ValueTree& state);

// Gives the state copies of what it lacks from `defaults`: a missing section whole, a
// missing child of a section it has on its own, beside the children it keeps.
void fillFrom (juce::ValueTree& state, const juce::ValueTree& defaults);
} // namespace StateSections
