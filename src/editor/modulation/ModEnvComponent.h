#pragma once

#include "widgets/ControlBox.h"
#include "widgets/ControlButton.h"
#include "widgets/ControlSlider.h"

class Params;

// How to add a control: see the note in editor/panels/GlobalComponent.h.

// One modulation envelope: legato switch, attack, decay, sustain and release, repeats.
class ModEnvComponent : public juce::Component
{
public:
    ModEnvComponent (Params& params, juce::uint8 index);
    ~ModEnvComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    ControlButton& getLegatoButton() noexcept { return legatoButton; }
    ControlSlider<float>& getAttackSlider() noexcept { return attackSlider; }
    ControlSlider<float>& getReleaseSlider() noexcept { return releaseSlider; }
    ControlBox<int>& getRepsBox() noexcept { return repsBox; }

private:
    Params* params;
    juce::uint8 envIndex;
    ControlButton legatoButton;
    ControlSlider<float> attackSlider;
    ControlSlider<float> decaySlider;
    ControlSlider<float> sustainSlider;
    ControlSlider<float> releaseSlider;
    ControlLabel repsLabel;
    ControlBox<int> repsBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModEnvComponent)
};
