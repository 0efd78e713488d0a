/*
 * Declares the page holding six wave-shaping rows for one source. It hands out each row's slider
 * and modulation button by reference, so outside code can reach the controls the constructor has
 * already wired. Every control is a member owned by value and lives exactly as long as the page.
 */
#pragma once

#include "widgets/ControlLabel.h"
#include "widgets/ControlSlider.h"
#include "widgets/ModButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Params;

// Six rows that reshape the source's wave along its length: stretch, warp, FM depth and
// ratio, peak width and steps, each a caption, a slider and a modulation button.
class WaveWarpComponent : public juce::Component
{
public:
    // source 0 = "I", 1 = "II".
    WaveWarpComponent (Params& params, juce::uint8 source);
    ~WaveWarpComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    // Each getter returns the member itself, not a copy, so changes made through it show on the
    // page.
    ControlSlider<float>& getStretchSlider() noexcept { return stretchSlider; }
    ModButton& getStretchModButton() noexcept { return stretchModButton; }
    ControlSlider<float>& getWarpSlider() noexcept { return warpSlider; }
    ModButton& getWarpModButton() noexcept { return warpModButton; }
    ControlSlider<float>& getFmDepthSlider() noexcept { return fmDepthSlider; }
    ModButton& getFmDepthModButton() noexcept { return fmDepthModButton; }
    ControlSlider<float>& getFmRatioSlider() noexcept { return fmRatioSlider; }
    ModButton& getFmRatioModButton() noexcept { return fmRatioModButton; }
    ControlSlider<float>& getPeakWidthSlider() noexcept { return peakWidthSlider; }
    ModButton& getPeakWidthModButton() noexcept { return peakWidthModButton; }
    // Steps is the one integer parameter, hence the int slider.
    ControlSlider<int>& getStepsSlider() noexcept { return stepsSlider; }
    ModButton& getStepsModButton() noexcept { return stepsModButton; }

private:
    Params* params;
    // Kept as passed in: only the parameter lookup folds a nonzero value into the second source,
    // while the accent and the mod buttons receive it unchanged.
    juce::uint8 source;
    ControlLabel stretchLabel;
    ControlSlider<float> stretchSlider;
    ModButton stretchModButton;
    ControlLabel warpLabel;
    ControlSlider<float> warpSlider;
    ModButton warpModButton;
    ControlSlider<float> fmDepthSlider;
    ControlLabel fmDepthLabel;
    ModButton fmDepthModButton;
    ControlLabel fmRatioLabel;
    ControlSlider<float> fmRatioSlider;
    ModButton fmRatioModButton;
    ControlLabel peakWidthLabel;
    ControlSlider<float> peakWidthSlider;
    ModButton peakWidthModButton;
    ControlLabel stepsLabel;
    ControlSlider<int> stepsSlider;
    ModButton stepsModButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveWarpComponent)
};
