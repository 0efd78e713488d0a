#pragma once

#include "shared/Constants.h"
#include "widgets/ControlSelector.h"

// The selector in the LCD style: no caption, four corner brackets in the LCD colour over the
// panel's own background, LCD fonts.
class LCDSelector : public ControlSelector
{
public:
    class LNF : public SelectorLookBase
    {
    public:
        LNF() : SelectorLookBase (juce::Colours::aqua) {}

        void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                           int buttonW, int buttonH, juce::ComboBox& box) override;
        void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

        // The selected item's text drawn transparent (a panel shows it elsewhere).
        void setHideText (bool shouldHide) noexcept { hideText = shouldHide; }

    protected:
        const juce::Font& font() const override { return Constants::LCD_VALUE_FONT; }

    private:
        float bracketInset = 1.0f;
        float bracketThickness = 1.4f;
        float bracketLength = 0.28f;
        float focusBrighten = 0.12f;
        bool hideText = false;
    };

    LCDSelector();
    ~LCDSelector() override;

    // Replaces the items (ids from 1), sets help text, accent (made opaque) and hideText.
    void setup (const juce::StringArray& values, const juce::String& tooltip, juce::Colour colour, bool hideText);

    LNF& getLcdLook() noexcept { return lcdLnf; }

private:
    LNF lcdLnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCDSelector)
};
