#pragma once

#include "widgets/ControlButton.h"

// An LCD check box: a square, filled when on, with the text to its right.
class LCDToggle : public ControlButton
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

        float boxFactor = 0.3f; // box side per height
        float boxMin = 6.0f;    // the following are x UI_SCALE
        float outline = 1.25f;
        float boxLeft = 4.0f;
        float textGap = 4.0f;
        float centreOffset = -0.5f;
        float hoverBrighten = 0.1f;
        float pressedBrighten = 0.2f;
        juce::Colour accent = juce::Colours::aqua;
    };

    LCDToggle();
    ~LCDToggle() override;

    // As the push button, with the accent at full alpha.
    void setup (const juce::String& text, const juce::String& tooltip, juce::Colour colour) override;

private:
    LNF lcdLnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCDToggle)
};
