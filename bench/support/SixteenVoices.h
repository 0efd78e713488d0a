#pragma once

#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <vector>

// What the cost programs play: sixteen held notes at 48 kHz in blocks of 256.
namespace SixteenVoices
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int voiceCount = 16;
constexpr int voicesChoice = 6; // "16" of the voice count's choices
constexpr int firstNote = 36;
constexpr int noteStep = 3;

inline std::vector<int> notes()
{
    std::vector<int> held;
    for (int v = 0; v < voiceCount; ++v)
        held.push_back (firstNote + noteStep * v);
    return held;
}

// The processor as a host holds it: default state applied, sixteen voices allowed, prepared.
// Message thread.
inline void prepare (QuorvaneAudioProcessor& processor)
{
    // The default state, applied from a posted message, would stop notes played before it.
    while (! processor.params.wasDefaultLoaded())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    auto* voices = processor.params.apvts.getParameter ("activeVoices_");
    voices->setValueNotifyingHost (voices->convertTo0to1 ((float) voicesChoice));
    processor.prepareToPlay (sampleRate, blockSize);
}
} // namespace SixteenVoices
