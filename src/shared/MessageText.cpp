#include "shared/MessageText.h"

#include <cmath>

namespace
{
// Line pitch as a share of the font height.
constexpr float lineSpacing = 1.25f;
constexpr juce::juce_wchar pathSeparator = '/';
const juce::String ellipsis = juce::String::charToString (0x2026);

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

// A path's folders, each with the separator after it, and its last part.
juce::StringArray partsOfPath (const juce::String& path)
{
    juce::StringArray parts;
    juce::String part;
    for (auto t = path.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();
        part += juce::String::charToString (c);
        if (c == pathSeparator)
        {
            parts.add (part);
            part.clear();
        }
    }
    if (part.isNotEmpty())
        parts.add (part);
    return parts;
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

// The text with as many characters as it takes taken out of its middle, an ellipsis in their
// place, so that it fits maxWidth; its beginning and end stay.
juce::String shortenedInTheMiddle (const juce::String& text, const juce::Font& font, float maxWidth)
{
    const auto keeping = [&text] (int kept) {
        const int head = (kept + 1) / 2;
        return text.substring (0, head) + ellipsis + text.substring (text.length() - (kept - head));
    };
    int fits = 0, tooLong = text.length();
    while (tooLong - fits > 1)
    {
        const int middle = (fits + tooLong) / 2;
        if (widthOf (font, keeping (middle)) <= maxWidth)
            fits = middle;
        else
            tooLong = middle;
    }
    return keeping (fits);
}
} // namespace

juce::StringArray MessageText::wrap (const juce::String& text, const juce::Font& font, float maxWidth)
{
    const auto fits = [&] (const juce::String& line) { return widthOf (font, line) <= maxWidth; };

    juce::StringArray lines;
    juce::String line;
    const auto breakLine = [&] {
        if (line.isNotEmpty())
            lines.add (line);
        line.clear();
    };

    for (const auto& paragraph : juce::StringArray::fromLines (text))
    {
        for (const auto& token : tokensOf (paragraph))
        {
            if (fits (line + token))
            {
                line += token;
                continue;
            }
            if (fits (token))
            {
                breakLine();
                line = token;
                continue;
            }

            // Wider than a line on its own.
            if (token.containsChar (pathSeparator))
            {
                for (const auto& part : partsOfPath (token))
                {
                    if (fits (line + part))
                    {
                        line += part;
                        continue;
                    }
                    breakLine();
                    line = fits (part) ? part : shortenedInTheMiddle (part, font, maxWidth);
                }
                continue;
            }

            breakLine();
            line = token;
            while (! fits (line))
            {
                const int length = fittingLength (line, font, maxWidth);
                lines.add (line.substring (0, length));
                line = line.substring (length);
            }
        }
        lines.add (line);
        line.clear();
    }
    return lines;
}

MessageText::MessageText (const juce::String& messageText, const juce::Font& textFont, int widthLimit)
    : text (messageText)
{
    setInterceptsMouseClicks (false, false);
    setFontAndWidth (textFont, widthLimit);
}

void MessageText::setFontAndWidth (const juce::Font& newFont, int newMaxWidth)
{
    font = newFont;
    maxWidth = juce::jmax (1, newMaxWidth);
    rewrap();
}

void MessageText::setText (const juce::String& newText)
{
    text = newText;
    rewrap();
}

void MessageText::rewrap()
{
    lines = wrap (text, font, (float) maxWidth);
    float width = 0.0f;
    for (const auto& line : lines)
        width = juce::jmax (width, widthOf (font, line));
    setSize (juce::jmin ((int) std::ceil (width), maxWidth), heightOfLines (lines.size()));
    repaint();
}

int MessageText::heightOfLines (int numLines) const
{
    return numLines * juce::roundToInt (font.getHeight() * lineSpacing);
}

void MessageText::paint (juce::Graphics& g)
{
    g.setFont (font);
    g.setColour (findColour (juce::AlertWindow::textColourId, true));
    // Single lines, not fitted text: a fitted line would be cut where rounding makes it wider
    // than the box by a fraction of a pixel.
    const int pitch = heightOfLines (1);
    const int firstBaseline = juce::roundToInt (((float) pitch - font.getHeight()) / 2.0f + font.getAscent());
    for (int i = 0; i < lines.size(); ++i)
        g.drawSingleLineText (lines[i], 0, firstBaseline + i * pitch);
}
