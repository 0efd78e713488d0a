#pragma once

#include "widgets/ControlRadioBase.h"
#include "widgets/LcdPainting.h"

// The four-button tool selector of the cursor panel: two rows of LCD-style words over the
// panel's background, the selected one framed by corner brackets. Bound to no parameter;
// the owner builds it with setupCommon (the four tool names) and then setAccent.
class CursorModeRadio : public ControlRadioBase
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                   bool highlighted, bool down) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
        int getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight) override;

        juce::Colour offColour = juce::Colours::white.withAlpha (0.6f);
        float bracketPad = 3.0f;        // x UI_SCALE
        float bracketThickness = 1.25f; // x UI_SCALE, clamped to 0.5..2
        float bracketLength = 0.22f;    // per smaller side of the bracket box
        juce::Colour accent = juce::Colours::aqua;
    };

    CursorModeRadio();
    ~CursorModeRadio() override;

    // The accent (at full alpha) for the selected word, and the look for every button.
    void setAccent (juce::Colour colour);

    // Needs the four buttons; the two short words go in the upper, narrower row.
    void layoutButtons() override;

private:
    LNF lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CursorModeRadio)
};
