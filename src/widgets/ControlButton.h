#pragma once

#include "shared/Constants.h"
#include "widgets/ControlBool.h"

// The on/off and momentary controls of the panels are a latching push button (this one),
// its two LCD forms (LCDButton: corner brackets, LCDToggle: check box), a round switch
// (ControlToggle), and a momentary trigger that only reports its click (ControlTrigger).
// The first four bind to a host parameter by identifier (ControlBool).

// A bevelled push button with text; each click toggles it, and its lit state is the
// toggle state.
class ControlButton : public ControlBool
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

        juce::Colour accent { 0xff00c8ff };
    };

    ControlButton();
    ~ControlButton() override;

    // Text, help text and accent (taken as it is).
    virtual void setup (const juce::String& text, const juce::String& tooltip, juce::Colour colour);

private:
    LNF lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlButton)
};
