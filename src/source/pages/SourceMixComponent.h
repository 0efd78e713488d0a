#pragma once

#include "widgets/ControlBox.h"
#include "widgets/ControlLabel.h"
#include "widgets/ControlSlider.h"
#include "widgets/MessageThreadValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Params;

// The source's sends to filters A and B and its amplitude envelope. The send to filter B
// shows only while the filters run in parallel; it starts hidden until the routing's
// callbacks first run (the editor runs them when it becomes visible).
class SourceMixComponent : public juce::Component
{
public:
    // source 0 = "I", 1 = "II".
    SourceMixComponent (Params& params, juce::uint8 source);
    ~SourceMixComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    ControlBox<float>& getToFilterABox() noexcept { return toFilterABox; }
    ControlBox<float>& getToFilterBBox() noexcept { return toFilterBBox; }
    ControlLabel& getToFilterALabel() noexcept { return toFilterALabel; }
    ControlLabel& getToFilterBLabel() noexcept { return toFilterBLabel; }
    ControlSlider<float>& getAttackSlider() noexcept { return attackSlider; }
    ControlSlider<float>& getDecaySlider() noexcept { return decaySlider; }
    ControlSlider<float>& getSustainSlider() noexcept { return sustainSlider; }
    ControlSlider<float>& getReleaseSlider() noexcept { return releaseSlider; }

private:
    // Routing index 0 is "P" (parallel).
    void showRouting (int routing);

    std::function<void()> removeFilterRouteCallback;
    Params* params;
    juce::uint8 source;
    // Shows the routing from the callback on any thread.
    MessageThreadValue<int> routingUpdate { [this] (int routing) { showRouting (routing); } };
    ControlLabel toFilterALabel;
    ControlBox<float> toFilterABox;
    ControlLabel toFilterBLabel;
    ControlBox<float> toFilterBBox;
    ControlSlider<float> attackSlider;
    ControlSlider<float> decaySlider;
    ControlSlider<float> sustainSlider;
    ControlSlider<float> releaseSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceMixComponent)
};
