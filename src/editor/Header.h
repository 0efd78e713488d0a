#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/PresetsComponent.h"
#include "widgets/CachedDrawing.h"
#include "widgets/ControlLabel.h"
#include "widgets/LCDBox.h"
#include "widgets/LCDSelector.h"
#include "widgets/LcdPainting.h"

class Params;

// How to add a control: see the note in editor/panels/GlobalComponent.h.

// The editor's top bar on its LCD background: the preset browser, then the voice count,
// the main pan and the main gain, each with its caption to its left.
class Header : public juce::Component
{
public:
    explicit Header (Params& params);
    ~Header() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    PresetsComponent& getPresets() noexcept { return presets; }
    LCDSelector& getVoicesSelector() noexcept { return voicesSelector; }
    LCDBox<float>& getPanBox() noexcept { return panBox; }
    LCDBox<float>& getGainBox() noexcept { return gainBox; }
    const ControlLabel& getVoicesLabel() const noexcept { return voicesLabel; }
    const ControlLabel& getPanLabel() const noexcept { return panLabel; }
    const ControlLabel& getGainLabel() const noexcept { return gainLabel; }

private:
    Params& params;
    CachedDrawing background { drawFramedLCDPanel };
    PresetsComponent presets;
    ControlLabel voicesLabel;
    LCDSelector voicesSelector;
    ControlLabel gainLabel;
    LCDBox<float> gainBox;
    ControlLabel panLabel;
    LCDBox<float> panBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Header)
};
