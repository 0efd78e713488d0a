#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/WarningNotice.h"

class QuorvaneAudioProcessor;
class Params;

class QuorvaneAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    static constexpr int BASE_WIDTH = 1035;
    static constexpr int BASE_HEIGHT = 770;

    explicit QuorvaneAudioProcessorEditor (QuorvaneAudioProcessor& audioProcessor);
    ~QuorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    const WarningNotice& getWarningNotice() const { return warningNotice; }

private:
    void visibilityChanged() override;
    void timerCallback() override;

    // Tells the hub when the editor starts or stops showing, so that only a shown
    // source's display renders.
    void reportVisibility();
    // Shows what the preset library has kept for the user since the last look.
    void showKeptWarnings();

    Params& params;
    bool reportedShowing = false;
    WarningNotice warningNotice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneAudioProcessorEditor)
};
