#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A caption that remembers which shared font it was given, so that the editor can give it
// the font again after the UI scale has rebuilt the shared fonts in place. Every live
// caption is in one registry, in construction order.
class ControlLabel : public juce::Label
{
public:
    ControlLabel();
    ~ControlLabel() override;

    // sharedFontToUse must be one of the shared fonts of Constants: they live for the whole program.
    // The caption lets clicks through to whatever lies beneath it.
    void setup (const juce::String& text, const juce::Font& sharedFontToUse, juce::Colour colour,
                juce::Justification textJustification);

    // Text width (height) in the current font plus the border.
    int getTrueWidth() const;
    int getTrueHeight() const;

    const juce::Font* getSharedFont() const noexcept { return sharedFont; }

    // Gives every set-up caption inside root (at any depth) its shared font again. Only
    // captions under root: another editor open in the same process lays itself out on its
    // own. Message thread only.
    static void refreshSharedFontsUnder (const juce::Component& root);

    // Every live caption, in construction order. Message thread only.
    static const juce::Array<ControlLabel*>& registry() noexcept { return s_all; }

private:
    const juce::Font* sharedFont = nullptr;

    static juce::Array<ControlLabel*> s_all;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlLabel)
};
