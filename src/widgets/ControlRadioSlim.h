#pragma once

#include "widgets/ControlRadioBase.h"

// Equal slices side by side (or stacked) with a two-layer rounded look: the page
// selectors that are bound to no parameter.
class ControlRadioSlim : public ControlRadioBase
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                   bool highlighted, bool down) override;
        juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

        juce::Colour accent { 0xff00c8ff };
    };

    ControlRadioSlim();
    ~ControlRadioSlim() override;

    // The accent is taken as it is, alpha included.
    void setup (const juce::StringArray& items, bool vertical, int initialIndex, const juce::String& tooltip,
                juce::Colour colour, std::function<void (int)> onChange);

    // Recolours the buttons (the accent taken as it is), as a page selector does when the
    // page it shows has a colour of its own.
    void setAccent (juce::Colour colour);

    void layoutButtons() override;

private:
    LNF lnf;
    bool vertical = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlRadioSlim)
};
