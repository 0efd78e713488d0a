#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

// Where the copy of the framework's LV2 wrapper hands over the state text a host restores,
// in place of the framework's decoder, which allocates whatever size the text declares.
namespace HostStateText
{
// Decodes the text strictly and restores the state it holds (QuorvaneAudioProcessor::
// setStateFromText); a refused text leaves the state as it is, and the editor says why.
void restore (juce::AudioProcessor& processor, const char* text, std::size_t length);
} // namespace HostStateText
