#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Engine units that parameters hand to their callbacks. They run inside valueChanged,
// possibly on the audio thread: plain arithmetic only.
namespace ParameterTransforms
{
// Gain factor of a level in dB, -100 dB and below being silence.
inline float decibelsToGain (float dB)
{
    return juce::Decibels::decibelsToGain (dB, -100.0f);
}

// 20 v³: an envelope time in seconds.
inline float envelopeSeconds (float v)
{
    return 20.0f * v * v * v;
}
} // namespace ParameterTransforms
