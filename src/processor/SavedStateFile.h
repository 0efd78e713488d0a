#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Where the copy of the framework's standalone window hands over the file the user chose
// with "Load a saved state...", in place of the framework's read of any file whole
// (QuorvaneAudioProcessor::setStateFromFile).
namespace SavedStateFile
{
void restore (juce::AudioProcessor& processor, const juce::File& file);
} // namespace SavedStateFile
