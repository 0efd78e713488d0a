/*
 * Declares a page component that owns its transpose knob, fine, gain and pan boxes, and three mod
 * buttons as direct members. It hands each one out through a noexcept reference getter, so callers
 * reach the controls without taking ownership. It keeps the Params pointer and the source index,
 * and it cannot be copied.
 */
#pragma once

#include "widgets/ControlBox.h"
#include "widgets/ControlKnob.h"
#include "widgets/ModButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Params;

// The source's pitch and level: transpose knob, fine tuning, gain and pan boxes, with
// modulation buttons beside transpose, gain and pan.
class SourceGeneralComponent : public juce::Component
{
public:
    // source 0 = "I", 1 = "II".
    SourceGeneralComponent (Params& params, juce::uint8 source);
    ~SourceGeneralComponent() override;

    // Draws nothing itself; only the child controls paint.
    void paint (juce::Graphics&) override {}
    void resized() override;

    ControlKnob<int>& getTransposeKnob() noexcept { return transposeKnob; }
    ModButton& getTransposeMod() noexcept { return transposeMod; }
    ControlBox<float>& getFineBox() noexcept { return fineBox; }
    ControlBox<float>& getGainBox() noexcept { return gainBox; }
    ModButton& getGainMod() noexcept { return gainMod; }
    ControlBox<float>& getPanBox() noexcept { return panBox; }
    ModButton& getPanMod() noexcept { return panMod; }

private:
    Params* params;
    juce::uint8 source;
    ControlKnob<int> transposeKnob;
    ModButton transposeMod;
    ControlBox<float> fineBox;
    ControlBox<float> gainBox;
    ModButton gainMod;
    ControlBox<float> panBox;
    ModButton panMod;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceGeneralComponent)
};
