#pragma once

#include "widgets/ControlButton.h"
#include "widgets/ControlLabel.h"
#include "widgets/ControlRadio.h"
#include "widgets/ControlSelector.h"
#include "widgets/ControlToggle.h"
#include "widgets/MessageThreadValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Params;

// Which numbers of the source's complex wave become samples: value mode with its combined
// mode or its planes, absolute values, band limiting, and the collapse with its shape. The
// controls that depend on the value mode, the stereo planes and the collapse mode start
// hidden until those parameters' callbacks first run (the editor runs them when it becomes
// visible).
class WaveValuesComponent : public juce::Component
{
public:
    // source 0 = "I", 1 = "II".
    WaveValuesComponent (Params& params, juce::uint8 source);
    ~WaveValuesComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    ControlRadio& getValueModeRadio() noexcept { return valueModeRadio; }
    ControlSelector& getCombinedModeSelector() noexcept { return combinedModeSelector; }
    ControlLabel& getPlanesLabel() noexcept { return planesLabel; }
    ControlButton& getImaginaryButton() noexcept { return imaginaryButton; }
    ControlButton& getStereoPlanesButton() noexcept { return stereoPlanesButton; }
    ControlToggle& getAbsValuesToggle() noexcept { return absValuesToggle; }
    ControlToggle& getBandlimitToggle() noexcept { return bandlimitToggle; }
    ControlRadio& getCollapseModeRadio() noexcept { return collapseModeRadio; }
    ControlLabel& getCollapseShapeLabel() noexcept { return collapseShapeLabel; }
    ControlSelector& getCollapseShapeSelector() noexcept { return collapseShapeSelector; }

private:
    void showValueMode (int valueMode);
    void showStereoPlanes (bool stereo);
    void showCollapseMode (int collapseMode);
    void showImaginaryButton();

    std::function<void()> removeValueModeCallback;
    std::function<void()> removeStereoPlanesCallback;
    std::function<void()> removeCollapseModeCallback;
    Params* params;
    juce::uint8 source;
    // The last value mode and stereo-planes state seen: the imaginary button needs both.
    int currentValueMode = 0;
    bool currentStereoPlanes = false;
    ControlRadio valueModeRadio;
    ControlSelector combinedModeSelector;
    ControlLabel planesLabel;
    ControlButton imaginaryButton;
    ControlButton stereoPlanesButton;
    ControlToggle absValuesToggle;
    ControlToggle bandlimitToggle;
    ControlRadio collapseModeRadio;
    ControlLabel collapseShapeLabel;
    ControlSelector collapseShapeSelector;
    // Bring callbacks from any thread to the message thread.
    MessageThreadValue<int> valueModeUpdate { [this] (int v) { showValueMode (v); } };
    MessageThreadValue<bool> stereoPlanesUpdate { [this] (bool v) { showStereoPlanes (v); } };
    MessageThreadValue<int> collapseModeUpdate { [this] (int v) { showCollapseMode (v); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveValuesComponent)
};
