#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Where the copy of the framework's standalone window hands over the file the user chose
// with "Load a saved state...", in place of the framework's read of any file whole
// (QuorvaneAudioProcessor::setStateFromFile).
namespace SavedStateFile
{
// True when the file held a state and the processor took it; otherwise the user was told why.
bool restore (juce::AudioProcessor& processor, const juce::File& file);
} // namespace SavedStateFile
