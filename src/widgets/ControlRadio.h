#pragma once

#include "widgets/ControlLabel.h"
#include "widgets/ControlRadioBase.h"

// The segmented radio of the settings panels: an optional caption over a row (or column)
// of joined segments that together form one pill; each segment is as wide as its text
// needs, and the selected one is outlined in the accent.
class ControlRadio : public ControlRadioBase
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                   bool highlighted, bool down) override;
        juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

        bool vertical = false;
        juce::Colour accent { 0xffff9a3a };
        juce::Colour segmentFill { 0xff171a1c };
        juce::Colour offOutline { 0xff6f7a82 };
    };

    // The tags setLNF writes on every segment, read by the look.
    static const juce::Identifier segmentIndexTag, segmentCountTag, isFirstTag, isLastTag;

    ControlRadio();
    ~ControlRadio() override;

    // A radio built here has no change callback: owners follow its parameter instead.
    void setup (const juce::String& labelText, bool hasLabel, bool vertical, const juce::StringArray& items,
                int initialIndex, const juce::String& tooltip, juce::Colour colour);

    // For radios built with setupCommon directly: whether the caption takes room and
    // whether the segments stack, set before setupCommon; then setLNF.
    void setLayoutFlags (bool hasLabel, bool vertical);

    // Gives every segment the look (accent at full alpha) and its position tags. Radios
    // built with setupCommon directly call it afterwards.
    void setLNF (juce::Colour colour);

    void layoutButtons() override;

    const ControlLabel& getLabel() const noexcept { return label; }

private:
    LNF lnf;
    ControlLabel label;
    bool hasLabel = true;
    bool vertical = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlRadio)
};
