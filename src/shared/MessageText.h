#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The message of a question or a notice, broken into lines no wider than a given width: at
// spaces where it can. A path too long for a line breaks after its separators, and a part of
// it that is too long on its own is shortened in the middle, never broken inside; any other
// word wider than a line on its own breaks between characters, so that every character of
// a long name shows. The text's own line breaks stay; its spaces are drawn as typed. The
// component takes the size of its lines and draws them in the colour of the framework's
// message boxes (juce::AlertWindow::textColourId), as it or a component holding it sets it.
class MessageText : public juce::Component
{
public:
    MessageText (const juce::String& text, const juce::Font& font, int maxWidth);

    // Wraps the text again, for another font or width, or another text.
    void setFontAndWidth (const juce::Font& newFont, int newMaxWidth);
    void setText (const juce::String& newText);

    void paint (juce::Graphics& g) override;

    const juce::String& getText() const noexcept { return text; }
    const juce::StringArray& getLines() const noexcept { return lines; }
    const juce::Font& getFont() const noexcept { return font; }
    // The height of this many lines in the text's font.
    int heightOfLines (int numLines) const;

    // The lines of the text in this font, none wider than maxWidth (but a single character
    // wider than that on its own).
    static juce::StringArray wrap (const juce::String& text, const juce::Font& font, float maxWidth);

private:
    void rewrap();

    juce::String text;
    juce::Font font;
    int maxWidth = 1;
    juce::StringArray lines;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageText)
};
