#pragma once

#include "widgets/ControlBox.h"
#include "widgets/ControlButton.h"
#include "widgets/ControlKnob.h"
#include "widgets/ControlSelector.h"
#include "widgets/MessageThreadValue.h"
#include "widgets/ModButton.h"

#include <functional>

class Params;

// How to add a control: see the note in editor/panels/GlobalComponent.h.

// One LFO: shape, sync and retrigger switches, the rate as a free rate in Hz or a synced
// note division (two knobs in one place, the sync parameter shows one), its modulation
// button and the phase offset.
class ModLFOComponent : public juce::Component
{
public:
    ModLFOComponent (Params& params, juce::uint8 index);
    ~ModLFOComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    ControlSelector& getShapeSelector() noexcept { return shapeSelector; }
    ControlButton& getSyncButton() noexcept { return syncButton; }
    ControlKnob<float>& getRateHzKnob() noexcept { return rateHzKnob; }
    ControlKnob<int>& getRateSyncKnob() noexcept { return rateSyncKnob; }
    ModButton& getRateModButton() noexcept { return rateModButton; }
    ControlButton& getRetrigButton() noexcept { return retrigButton; }
    ControlBox<float>& getPhaseBox() noexcept { return phaseBox; }

private:
    void showRateKnobFor (bool synced);

    std::function<void()> syncCallbackRemover;
    Params* params;
    juce::uint8 lfoIndex;
    ControlSelector shapeSelector;
    ControlButton syncButton;
    ControlKnob<float> rateHzKnob;
    ControlKnob<int> rateSyncKnob;
    ModButton rateModButton;
    ControlButton retrigButton;
    ControlBox<float> phaseBox;
    MessageThreadValue<bool> syncUpdate { [this] (bool synced) { showRateKnobFor (synced); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModLFOComponent)
};
