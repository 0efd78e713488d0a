#pragma once

#include "widgets/ControlBox.h"

#include <functional>

// The number box in the LCD style: LCD fonts, LCD-coloured text with a thin value bar under
// it, a 40 x 17 field and no gap under the caption. onValueChange lets a panel use the box
// without a parameter.
template <typename T>
class LCDBox : public ControlBox<T>
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawLabel (juce::Graphics& g, juce::Label& label) override;
        juce::Font getLabelFont (juce::Label& label) override;

        void setLcdColour (juce::Colour colour) noexcept { lcdColour = colour; }
        juce::Colour getLcdColour() const noexcept { return lcdColour; }

    private:
        float barHeight = 1.0f;
        float barPadX = 5.0f;
        float barPadBottom = 1.0f;
        juce::Colour lcdColour = juce::Colours::aqua;
    };

    LCDBox();
    ~LCDBox() override;

    // As the plate box's, with the LCD caption font and colour; colour goes to text and bar.
    void setup (const juce::String& labelText, bool hasLabel, const juce::String& tooltip,
                juce::Colour colour) override;

    // Called with the new value on every change of the field, drags and resets included,
    // unless suppressed.
    std::function<void (float)> onValueChange;

    // While suppressed, values set from code do not reach onValueChange.
    void setCallbackSuppressed (bool suppressed) noexcept { suppressCallback = suppressed; }
    bool isCallbackSuppressed() const noexcept { return suppressCallback; }

    LNF& getLcdLook() noexcept { return lcdLnf; }

protected:
    int captionGap() const override { return 0; }

private:
    LNF lcdLnf;
    bool suppressCallback = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCDBox)
};

// Where a value lies on a bar of the given length, drawn from the start for a range that
// does not cross zero, from the zero point otherwise: {start offset, length} along the bar.
juce::Range<float> valueBarSpan (double value, double minimum, double maximum, float length);
