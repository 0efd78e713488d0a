#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A momentary round button, bound to nothing: it lights while held and fires onClick on
// mouse-up. Its panel decides what a click does.
class ControlTrigger : public juce::TextButton
{
public:
    ControlTrigger();
    ~ControlTrigger() override;

    void setup (const juce::String& text, const juce::String& tooltip, juce::Colour colour);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Colour accent { 0xff00c8ff };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlTrigger)
};
