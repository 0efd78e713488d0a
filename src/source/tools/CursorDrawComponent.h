#pragma once

#include "widgets/ControlLabel.h"
#include "widgets/LCDBox.h"
#include "widgets/LCDToggle.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Params;

// The draw tool's page: external drawing with its X and Y pen position in the upper row,
// erasing and the imaginary phase of drawn values in the lower one. It only edits the
// parameters; the cursor editing layer follows them. Message thread.
class CursorDrawComponent : public juce::Component
{
public:
    // source 0 = "I", 1 = "II".
    CursorDrawComponent (Params& params, juce::uint8 source);
    ~CursorDrawComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    LCDToggle& getEraseToggle() noexcept { return eraseToggle; }
    LCDBox<float>& getPhaseBox() noexcept { return iPhaseBox; }
    const ControlLabel& getPhaseLabel() const noexcept { return imagLabel; }
    LCDToggle& getExtDrawToggle() noexcept { return extDrawToggle; }
    LCDBox<float>& getExtDrawXBox() noexcept { return extDrawXBox; }
    LCDBox<float>& getExtDrawYBox() noexcept { return extDrawYBox; }

private:
    Params& params;
    juce::uint8 source;
    LCDToggle eraseToggle;
    ControlLabel imagLabel;
    LCDBox<float> iPhaseBox;
    LCDToggle extDrawToggle;
    ControlLabel extDrawXLabel;
    LCDBox<float> extDrawXBox;
    ControlLabel extDrawYLabel;
    LCDBox<float> extDrawYBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CursorDrawComponent)
};
