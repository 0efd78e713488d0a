#include "editor/QuestionText.h"

namespace
{
// Line pitch as a share of the font height.
constexpr float lineSpacing = 1.25f;

float widthOf (const juce::Font& font, const juce::String& text)
{
    // Spaces at the end of a line take no room: the line breaks there.
    return font.getStringWidthFloat (text.trimEnd());
}

// A word and the spaces after it; a paragraph's leading spaces are a token of their own.
juce::StringArray tokensOf (const juce::String& paragraph)
{
    juce::StringArray tokens;
    juce::String token;
    bool inSpaces = false;
    for (auto t = paragraph.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();
        const bool isSpace = c == ' ';
        if (! isSpace && inSpaces)
        {
            tokens.add (token);
            token.clear();
        }
        inSpaces = isSpace;
        token += juce::String::charToString (c);
    }
    if (token.isNotEmpty())
        tokens.add (token);
    return tokens;
}

// How many leading characters of text fit maxWidth; at least one.
int fittingLength (const juce::String& text, const juce::Font& font, float maxWidth)
{
    int fits = 1, tooLong = text.length() + 1;
    while (tooLong - fits > 1)
    {
        const int middle = (fits + tooLong) / 2;
        if (widthOf (font, text.substring (0, middle)) <= maxWidth)
            fits = middle;
        else
            tooLong = middle;
    }
    return fits;
}
} // namespace

juce::StringArray QuestionText::wrap (const juce::String& text, const juce::Font& font, float maxWidth)
{
    juce::StringArray lines;
    for (const auto& paragraph : juce::StringArray::fromLines (text))
    {
        juce::String line;
        for (const auto& token : tokensOf (paragraph))
        {
            if (widthOf (font, line + token) <= maxWidth)
            {
                line += token;
                continue;
            }
            if (line.isNotEmpty())
                lines.add (line);

            line = token;
            while (widthOf (font, line) > maxWidth)
            {
                const int length = fittingLength (line, font, maxWidth);
                lines.add (line.substring (0, length));
                line = line.substring (length);
            }
        }
        lines.add (line);
    }
    return lines;
}

QuestionText::QuestionText (const juce::String& text, const juce::Font& textFont, int maxWidth)
    : font (textFont), lines (wrap (text, textFont, (float) maxWidth))
{
    float width = 0.0f;
    for (const auto& line : lines)
        width = juce::jmax (width, widthOf (font, line));
    setSize (juce::jmin ((int) std::ceil (width), maxWidth), lines.size() * lineHeight());
    setInterceptsMouseClicks (false, false);
}

int QuestionText::lineHeight() const
{
    return juce::roundToInt (font.getHeight() * lineSpacing);
}

void QuestionText::paint (juce::Graphics& g)
{
    g.setFont (font);
    g.setColour (findColour (juce::AlertWindow::textColourId));
    // Single lines, not fitted text: a fitted line would be cut where rounding makes it wider
    // than the box by a fraction of a pixel.
    const int pitch = lineHeight();
    const int firstBaseline = juce::roundToInt (((float) pitch - font.getHeight()) / 2.0f + font.getAscent());
    for (int i = 0; i < lines.size(); ++i)
        g.drawSingleLineText (lines[i], 0, firstBaseline + i * pitch);
}
