#include "editor/WarningNotice.h"
#include "shared/MessageText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
const juce::String ellipsis = juce::String::charToString (0x2026);

// Lines of one paragraph that end neither it nor at a space or after a separator: breaks
// inside a word.
juce::StringArray breaksInsideWords (const juce::StringArray& linesOfParagraph)
{
    juce::StringArray found;
    for (int i = 0; i + 1 < linesOfParagraph.size(); ++i)
        if (! linesOfParagraph[i].endsWithChar (' ') && ! linesOfParagraph[i].endsWithChar ('/'))
            found.add (linesOfParagraph[i] + "|" + linesOfParagraph[i + 1]);
    return found;
}
} // namespace

// Messages that name files: a path wraps after its separators, a part of it longer than a
// line is shortened in the middle, and no line of a path breaks inside a word. A long name
// that is no path still shows every character.
TEST (MessageText, BreaksPathsAtTheirSeparatorsOrShortensThemInTheMiddle)
{
    const juce::Font font (14.0f);
    const auto fileName = juce::String (
                              juce::CharPointer_UTF8 ("\xe9\x87\x8f\xe5\xad\x90\xe3\x83\x91\xe3\x83\x83\xe3\x83\x89"))
                          + ".quorvanePreset";
    const auto folder = juce::String ("/home/someone/.config/Quorvane/Presets/User/");
    const auto longPart = juce::String::repeatedString ("Abcdefghij", 23) + ".quorvanePreset";
    const auto longName = juce::String::repeatedString ("Abcdefghij", 23);

    struct Row
    {
        juce::String text;
        float width;
        juce::String shortenedPart; // empty: every character shows
    };
    const Row rows[] = {
        { "Preset file " + folder + fileName + " does not exist!", 260.0f, {} },
        { "Preset file " + folder + fileName + " does not exist!", 120.0f, fileName },
        { "Could not write preset file:\n" + folder + longPart, 300.0f, longPart },
        { "Are you sure you want to delete this preset?\n\n" + longName.quoted(), 300.0f, {} },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text.substring (0, 40) + " in " + juce::String (row.width));
        const auto lines = MessageText::wrap (row.text, font, row.width);
        for (const auto& line : lines)
            EXPECT_LE (font.getStringWidthFloat (line.trimEnd()), row.width) << line;

        const auto joined = lines.joinIntoString ("");
        if (row.shortenedPart.isEmpty())
        {
            EXPECT_EQ (joined, row.text.removeCharacters ("\n")) << "every character shows";
            EXPECT_FALSE (joined.contains (ellipsis));
        }
        else
        {
            const auto shortened = std::find_if (lines.begin(), lines.end(),
                                                 [] (const auto& line) { return line.contains (ellipsis); });
            ASSERT_NE (shortened, lines.end()) << lines.joinIntoString ("|");
            EXPECT_TRUE (shortened->startsWith (row.shortenedPart.substring (0, 1))) << *shortened;
            EXPECT_TRUE (shortened->trimEnd().endsWith (row.shortenedPart.getLastCharacters (3))) << *shortened;
        }
        if (row.text.containsChar ('/'))
        {
            for (const auto& paragraph : juce::StringArray::fromLines (row.text))
                EXPECT_EQ (breaksInsideWords (MessageText::wrap (paragraph, font, row.width)).joinIntoString ("\n"),
                           juce::String());
        }
        if (row.text.contains (fileName) && row.shortenedPart.isEmpty())
        {
            EXPECT_TRUE (
                std::any_of (lines.begin(), lines.end(), [&] (const auto& line) { return line.contains (fileName); }))
                << "the file name on one line: " << lines.joinIntoString ("|");
        }
    }
}

// The editor's notice wraps a path the same way.
TEST (MessageText, TheNoticeBreaksAPathAtItsSeparators)
{
    WarningNotice notice;
    notice.placeWithin ({ 0, 0, 300, 400 });
    notice.add (
        { { "Preset Manager", "Preset file /home/someone/.config/Quorvane/Presets/User/"
                                  + juce::String::repeatedString ("pad", 5) + ".quorvanePreset does not exist!" } });
    ASSERT_GT (notice.currentLines().size(), 1);
    EXPECT_EQ (breaksInsideWords (notice.currentLines()).joinIntoString ("\n"), juce::String());
}
