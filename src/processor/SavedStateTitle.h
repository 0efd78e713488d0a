#pragma once

#include <juce_core/juce_core.h>

// The title of every warning about a saved state that could not be restored: the
// processor's own, when a host or the program hands it one, and the standalone program's,
// when it finds one in its settings.
inline const juce::String stateNotRestoredTitle { "Saved state not restored" };
