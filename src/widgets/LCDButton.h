#pragma once

#include "shared/Constants.h"
#include "widgets/ControlButton.h"

// The push button in the LCD style: four corner brackets with the text between them. It
// shows hover and press, not its toggle state.
class LCDButton : public ControlButton
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

        float inset = 1.0f;          // pixels, not scaled
        float thickness = 1.4f;      // x UI_SCALE, clamped to 1..3 first
        float bracketFactor = 0.28f; // arm length per smaller frame side
        float hoverBrighten = 0.12f;
        float padYFactor = 0.2f; // per font height
        float padXFactor = 0.4f; // per font height
        juce::Colour accent = juce::Colours::aqua;
        juce::Colour pressedColour = Constants::RADIO_UNSEL_COLOR; // while held down
    };

    LCDButton();
    ~LCDButton() override;

    // As the push button, with the accent at full alpha.
    void setup (const juce::String& text, const juce::String& tooltip, juce::Colour colour) override;

private:
    LNF lcdLnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCDButton)
};
