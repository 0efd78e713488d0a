#pragma once

#include "widgets/ControlBox.h"
#include "widgets/ControlButton.h"
#include "widgets/ControlKnob.h"
#include "widgets/ControlRadio.h"
#include "widgets/ControlRadioSlim.h"
#include "widgets/ModButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Params;

// How the source's wave simulation runs: speed (tempo-linked or not, reversible), the
// simulation rate and the kinetic and potential strengths. One strength box shows at a
// time; the K/P switch only chooses which, it changes no parameter.
class SimulationComponent : public juce::Component
{
public:
    // The strengths the K/P switch shows, in switch order.
    enum StrengthView
    {
        kineticView = 0,
        potentialView
    };
    static const juce::StringArray StrengthViewValues;

    // source 0 = "I", 1 = "II".
    SimulationComponent (Params& params, juce::uint8 source);
    ~SimulationComponent() override;

    // Shows the box of a StrengthView; any other value hides both.
    void setActiveStrength (int strength);
    int getActiveStrength() const noexcept { return activeStrength; }

    void paint (juce::Graphics&) override {}
    void resized() override;

    ControlKnob<float>& getSpeedKnob() noexcept { return speedKnob; }
    ModButton& getSpeedMod() noexcept { return speedModButton; }
    ControlButton& getLinkButton() noexcept { return linkButton; }
    ControlButton& getReverseButton() noexcept { return reverseButton; }
    ModButton& getReverseMod() noexcept { return reverseModButton; }
    ControlRadio& getFramerateRadio() noexcept { return framerateRadio; }
    ControlRadioSlim& getStrengthRadio() noexcept { return strengthRadio; }
    ControlBox<float>& getKineticBox() noexcept { return kineticBox; }
    ModButton& getKineticMod() noexcept { return kineticModButton; }
    ControlBox<float>& getPotentialBox() noexcept { return potentialBox; }
    ModButton& getPotentialMod() noexcept { return potentialModButton; }

private:
    // The rate radio's accent after a click: light red for the costly "H".
    void showRateAccent (int rate);

    Params& params;
    juce::uint8 source;
    int activeStrength = kineticView;
    ControlKnob<float> speedKnob;
    ModButton speedModButton;
    ControlButton linkButton;
    ControlButton reverseButton;
    ModButton reverseModButton;
    ControlRadio framerateRadio;
    ControlRadioSlim strengthRadio;
    ControlBox<float> kineticBox;
    ModButton kineticModButton;
    ControlBox<float> potentialBox;
    ModButton potentialModButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimulationComponent)
};
