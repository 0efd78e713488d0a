#pragma once

#include "widgets/ControlBox.h"
#include "widgets/ControlKnob.h"
#include "widgets/ControlSelector.h"
#include "widgets/ModButton.h"

class Params;

// How to add a control: see the note in editor/panels/GlobalComponent.h.

// One filter's type, cutoff and Q, with the modulation buttons of cutoff and Q.
// Index 0 is filter A, any other index filter B.
class FilterComponent : public juce::Component
{
public:
    FilterComponent (Params& params, juce::uint8 index);
    ~FilterComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    ControlSelector& getTypeSelector() noexcept { return typeSelector; }
    ControlKnob<float>& getCutoffKnob() noexcept { return cutoffKnob; }
    ModButton& getCutoffModButton() noexcept { return cutoffModButton; }
    ControlBox<float>& getQBox() noexcept { return qBox; }
    ModButton& getQModButton() noexcept { return qModButton; }

private:
    Params* params;
    juce::uint8 filterIndex;
    ControlSelector typeSelector;
    ControlKnob<float> cutoffKnob;
    ModButton cutoffModButton;
    ControlBox<float> qBox;
    ModButton qModButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComponent)
};
