#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// One decoded sample for a source's wave tool: channel 0 of the audio, finite and within
// +-1. Built once by the store and never changed afterwards, so that any thread holding it
// may read it without further care.
struct LoadedSample
{
    juce::AudioBuffer<float> buffer;
    double sampleRate = 44100.0;
    juce::String name;   // the file's name without extension, or the built-in wave's name
    juce::File file;     // empty for a built-in wave
    juce::Time modified; // the file's modification time when it was read
    bool fromMemory = false;
};
