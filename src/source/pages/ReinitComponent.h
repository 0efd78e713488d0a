#pragma once

#include "widgets/ControlButton.h"
#include "widgets/ControlKnob.h"
#include "widgets/ControlLabel.h"
#include "widgets/ControlToggle.h"
#include "widgets/MessageThreadValue.h"
#include "widgets/ModButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Params;

// When the source's wave is re-initialised: on legato notes, and automatically at an
// interval in milliseconds or, with Sync on, in tempo divisions. The interval controls show
// only while Auto is on, and of the two rate knobs only the one Sync calls for. They start
// hidden until the two switches' callbacks first run (the editor runs them when it becomes
// visible).
class ReinitComponent : public juce::Component
{
public:
    // source 0 = "I", 1 = "II".
    ReinitComponent (Params& params, juce::uint8 source);
    ~ReinitComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    ControlLabel& getTitleLabel() noexcept { return titleLabel; }
    ControlToggle& getLegatoToggle() noexcept { return legatoToggle; }
    ControlToggle& getAutoToggle() noexcept { return autoToggle; }
    ControlButton& getSyncButton() noexcept { return syncButton; }
    ControlKnob<float>& getTimeKnob() noexcept { return timeKnob; }
    ControlKnob<int>& getSyncKnob() noexcept { return syncKnob; }
    ModButton& getRateMod() noexcept { return rateModButton; }

private:
    void showAuto (bool on);
    void showSync (bool on);

    std::function<void()> autoReinitRemover;
    std::function<void()> autoSyncRemover;
    Params& params;
    juce::uint8 source;
    bool autoOn = false;
    bool syncOn = true;
    ControlLabel titleLabel;
    ControlToggle legatoToggle;
    ControlToggle autoToggle;
    ControlButton syncButton;
    ControlKnob<float> timeKnob;
    ControlKnob<int> syncKnob;
    ModButton rateModButton;
    // Carry the switches' values from whatever thread sets them; destroyed first.
    MessageThreadValue<bool> autoValue { [this] (bool on) { showAuto (on); } };
    MessageThreadValue<bool> syncValue { [this] (bool on) { showSync (on); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReinitComponent)
};
