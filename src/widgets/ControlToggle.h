#pragma once

#include "widgets/ControlBool.h"

// A round dial-like switch with an optional caption to its right; without text the
// switch is drawn alone, centred.
class ControlToggle : public ControlBool
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

        juce::Colour accent { 0xff69d7ff };
    };

    ControlToggle();
    ~ControlToggle() override;

    void setup (const juce::String& text, const juce::String& tooltip, juce::Colour colour);

private:
    LNF lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlToggle)
};
