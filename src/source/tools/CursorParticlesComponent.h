#pragma once

#include "widgets/ControlLabel.h"
#include "widgets/LCDBox.h"
#include "widgets/LCDSelector.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Params;

// The particle tool's page: the shape of the wave packet to add with its velocity and width
// in the upper row, its imaginary phase in the lower one. It only edits the parameters; the
// cursor editing layer follows them. Message thread.
class CursorParticlesComponent : public juce::Component
{
public:
    // source 0 = "I", 1 = "II".
    CursorParticlesComponent (Params& params, juce::uint8 source);
    ~CursorParticlesComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    LCDSelector& getShapeSelector() noexcept { return particleModeSelector; }
    LCDBox<float>& getVelocityBox() noexcept { return velocityBox; }
    LCDBox<float>& getWidthBox() noexcept { return widthBox; }
    LCDBox<float>& getPhaseBox() noexcept { return iPhaseBox; }
    const ControlLabel& getPhaseLabel() const noexcept { return imagLabel; }

private:
    Params& params;
    juce::uint8 source;
    LCDSelector particleModeSelector;
    ControlLabel velocityLabel;
    LCDBox<float> velocityBox;
    ControlLabel widthLabel;
    LCDBox<float> widthBox;
    ControlLabel imagLabel;
    LCDBox<float> iPhaseBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CursorParticlesComponent)
};
