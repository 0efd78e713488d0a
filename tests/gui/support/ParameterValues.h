#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Every host parameter's normalised value, in the processor's order: what a test compares to
// show that an action changed no setting (the state's XML text may write one value two ways).
inline std::vector<float> parameterValuesOf (const juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}
