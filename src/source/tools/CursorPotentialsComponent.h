#pragma once

#include "shared/ValueLists.h"
#include "widgets/ControlLabel.h"
#include "widgets/LCDBox.h"
#include "widgets/LCDSelector.h"
#include "widgets/MessageThreadValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class Params;

// The potential tool's page: the type of potential to place, and under it the one strength
// box of that type (each type has its own parameter). It follows the potential-type
// parameter from any thread; the box shown changes on the message thread. It starts with
// the barrier's box and takes the current type when the editor first shows.
class CursorPotentialsComponent : public juce::Component
{
public:
    // source 0 = "I", 1 = "II".
    CursorPotentialsComponent (Params& params, juce::uint8 source);
    ~CursorPotentialsComponent() override;

    // Shows the strength box and caption of potential type (a Constants::PotentialType);
    // a type outside the list shows none. Message thread.
    void setActivePotential (int type);
    int getActivePotential() const noexcept { return activePotential; }

    void paint (juce::Graphics&) override {}
    void resized() override;

    LCDSelector& getTypeSelector() noexcept { return potentialTypeSelector; }
    LCDBox<float>& getStrengthBox (int type) { return strengthBoxes[(size_t) type]; }
    const ControlLabel& getStrengthLabel (int type) const { return strengthLabels[(size_t) type]; }

private:
    std::function<void()> potentialModeRemover;
    Params& params;
    juce::uint8 source;
    LCDSelector potentialTypeSelector;
    std::array<LCDBox<float>, Constants::numPotentialTypes> strengthBoxes;
    std::array<ControlLabel, Constants::numPotentialTypes> strengthLabels;
    int activePotential = Constants::spikeBarrier;
    // Brings potential-type callbacks from any thread to the message thread.
    MessageThreadValue<int> potentialTypeUpdate { [this] (int type) { setActivePotential (type); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CursorPotentialsComponent)
};
