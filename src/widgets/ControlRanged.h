#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A slider bound to a host parameter by identifier; the inner slider of number boxes,
// knobs and linear sliders. A choice parameter becomes an index slider that the wheel
// steps one choice per notch. T only tells apart the widgets that embed it.
template <typename T>
class ControlRanged : public juce::Slider
{
public:
    ControlRanged() = default;
    ~ControlRanged() override;

    // An unknown identifier leaves the slider unbound (no parameter, not a choice).
    // Linking again replaces the previous binding.
    void linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID);

    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    juce::RangedAudioParameter* getParameter() const noexcept { return param; }
    bool isChoiceParameter() const noexcept { return isChoice; }

private:
    juce::RangedAudioParameter* param = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    bool isChoice = false;
    // One wheel event can arrive twice (through a child text box and as its mouse listener).
    juce::Time lastWheelTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlRanged)
};
