#pragma once

#include "widgets/ControlBox.h"
#include "widgets/ControlLabel.h"
#include "widgets/ControlSelector.h"
#include "widgets/ControlSlider.h"
#include "widgets/MessageThreadValue.h"
#include "widgets/ModButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Params;

// The source's amplitude shaping: pre-gain, clip mode with its compression threshold,
// post-gain, smoothing and damping. The threshold shows only in the compress mode; it
// starts hidden until the clip mode's callbacks first run.
class WaveAmpComponent : public juce::Component
{
public:
    // source 0 = "I", 1 = "II".
    WaveAmpComponent (Params& params, juce::uint8 source);
    ~WaveAmpComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    ControlSelector& getClipModeSelector() noexcept { return clipModeSelector; }
    ControlBox<float>& getCompThreshBox() noexcept { return compThreshBox; }
    ControlSlider<float>& getPreGainSlider() noexcept { return preGainSlider; }
    ModButton& getPreGainModButton() noexcept { return preGainModButton; }
    ControlSlider<float>& getPostGainSlider() noexcept { return postGainSlider; }
    ControlSlider<float>& getSmoothSlider() noexcept { return smoothSlider; }
    ModButton& getSmoothModButton() noexcept { return smoothModButton; }
    ControlSlider<float>& getDampSlider() noexcept { return dampSlider; }

private:
    void showAmpMode (int ampMode);

    std::function<void()> removeAmpModeCallback;
    Params* params;
    juce::uint8 source;
    ControlSelector clipModeSelector;
    ControlBox<float> compThreshBox;
    ControlLabel preGainLabel;
    ControlSlider<float> preGainSlider;
    ModButton preGainModButton;
    ControlLabel postGainLabel;
    ControlSlider<float> postGainSlider;
    ControlLabel smoothLabel;
    ControlSlider<float> smoothSlider;
    ModButton smoothModButton;
    ControlLabel dampLabel;
    ControlSlider<float> dampSlider;
    // Brings clip-mode callbacks from any thread to the message thread.
    MessageThreadValue<int> ampModeUpdate { [this] (int v) { showAmpMode (v); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveAmpComponent)
};
