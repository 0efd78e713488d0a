#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A toggle bound to a host parameter by identifier; every click toggles it.
class ControlBool : public juce::ToggleButton
{
public:
    ControlBool();
    ~ControlBool() override;

    void linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID);

    juce::RangedAudioParameter* getParameter() const noexcept { return param; }

private:
    juce::RangedAudioParameter* param = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlBool)
};
