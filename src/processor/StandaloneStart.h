#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "presets/PresetManager.h"

#include <optional>

// What the standalone program checks before the framework reads its settings file and
// restores the saved state kept in it. Neither is ever lost in silence: whatever cannot
// be read is kept aside beside the settings file, under a name that says what it is and
// never over an earlier one, and the user is told where.
namespace StandaloneStart
{
// The settings entry in which the framework keeps the processor's saved state.
inline const juce::String savedStateKey { "filterState" };

// Reads the settings file with the strict reader before the framework's own reader, which
// hangs on some well-formed files, ever sees it: a file it refuses is moved aside (the
// program then starts with default settings); a file it takes is written back as the
// framework writes it where its bytes differ, so that the framework only ever reads its
// own writing. Returns the warning for the user when the file was refused.
std::optional<PresetManager::Warning> checkSettingsFile (const juce::File& settingsFile);

// A saved state that the processor would refuse is kept aside as a file beside the
// settings file and emptied in the settings (the program starts with the default sound).
// Returns the warning for the user when that happened.
std::optional<PresetManager::Warning> checkSavedState (juce::PropertySet& settings, const juce::File& settingsFile);
} // namespace StandaloneStart
