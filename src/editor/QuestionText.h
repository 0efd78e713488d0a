#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The message of a question box, broken into lines no wider than a given width: at spaces
// where it can, and inside a word that is wider than a line on its own, so that every
// character of a long name shows. The text's own line breaks stay; its spaces are drawn as
// typed. The component takes the size of its lines.
class QuestionText : public juce::Component
{
public:
    QuestionText (const juce::String& text, const juce::Font& font, int maxWidth);

    void paint (juce::Graphics& g) override;

    const juce::StringArray& getLines() const noexcept { return lines; }
    const juce::Font& getFont() const noexcept { return font; }

    // The lines of the text in this font, none wider than maxWidth (but a single character
    // wider than that on its own).
    static juce::StringArray wrap (const juce::String& text, const juce::Font& font, float maxWidth);

private:
    int lineHeight() const;

    juce::Font font;
    juce::StringArray lines;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuestionText)
};
