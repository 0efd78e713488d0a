#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuorvaneAudioProcessor;

class QuorvaneAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int BASE_WIDTH = 1035;
    static constexpr int BASE_HEIGHT = 770;

    explicit QuorvaneAudioProcessorEditor (QuorvaneAudioProcessor& audioProcessor);
    ~QuorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneAudioProcessorEditor)
};
