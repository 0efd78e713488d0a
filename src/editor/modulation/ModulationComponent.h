#pragma once

#include "editor/modulation/ModEnvComponent.h"
#include "editor/modulation/ModLFOComponent.h"
#include "widgets/ControlRadioSlim.h"

class Params;

// The two LFOs and the two modulation envelopes: one page of each kind at a time, chosen
// by a slim radio. Which page shows is editor state only; a new editor starts at 1.
class ModulationComponent : public juce::Component
{
public:
    explicit ModulationComponent (Params& params);
    ~ModulationComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    void setActiveLFO (int index);
    void setActiveEnv (int index);

    ControlRadioSlim& getLfoSelect() noexcept { return lfoSelect; }
    ControlRadioSlim& getEnvSelect() noexcept { return envSelect; }
    ModLFOComponent& getLfoPage (int index) noexcept { return index == 0 ? lfoPage1 : lfoPage2; }
    ModEnvComponent& getEnvPage (int index) noexcept { return index == 0 ? envPage1 : envPage2; }

private:
    ControlLabel lfoLabel;
    ControlRadioSlim lfoSelect;
    ModLFOComponent lfoPage1;
    ModLFOComponent lfoPage2;
    ControlLabel envLabel;
    ControlRadioSlim envSelect;
    ModEnvComponent envPage1;
    ModEnvComponent envPage2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationComponent)
};
