#pragma once

#include "widgets/ControlLabel.h"
#include "widgets/ControlRadio.h"
#include "widgets/ControlSlider.h"
#include "widgets/ControlToggle.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Params;

// What the source's wave does at the edges of its grid: edge mode, edge fade, noisy edges
// and planes swapped at the edges.
class WaveEdgeComponent : public juce::Component
{
public:
    // source 0 = "I", 1 = "II".
    WaveEdgeComponent (Params& params, juce::uint8 source);
    ~WaveEdgeComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    ControlRadio& getEdgeModeRadio() noexcept { return edgeModeRadio; }
    ControlSlider<float>& getEdgeFadeSlider() noexcept { return edgeFadeSlider; }
    ControlToggle& getFlipEdgesToggle() noexcept { return flipEdgesToggle; }
    ControlToggle& getNoisyEdgesToggle() noexcept { return noisyEdgesToggle; }

private:
    Params* params;
    juce::uint8 source;
    ControlRadio edgeModeRadio;
    ControlLabel edgeFadeLabel;
    ControlSlider<float> edgeFadeSlider;
    ControlToggle flipEdgesToggle;
    ControlToggle noisyEdgesToggle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveEdgeComponent)
};
