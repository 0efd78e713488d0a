/*
 * Checks that the typefaces returned by Fonts are FallbackTypeface objects, which draw characters
 * missing from the embedded font with a system font. Each test walks the three embedded fonts. It
 * compares the glyph numbers, outlines and advances from getGlyphPositions with a plain typeface
 * built from the same font bytes, and with the placeholder outline drawn for a character no font
 * has. The last test shares one fallback typeface among four threads and expects every thread to
 * resolve each character to the same font as a single thread does afterwards.
 */
#include "BinaryData.h"
#include "shared/FallbackTypeface.h"
#include "shared/Fonts.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// The interface fonts draw characters they lack from a font on the system that has them
// (the tests' set-up installs a small CJK font), keep their own glyphs for the rest, and
// fall back to their placeholder box only where no font on the system has the character.

namespace
{
const juce::String cjkName = juce::String (juce::CharPointer_UTF8 ("\xe5\x90\x8d\xe5\x89\x8d \xe2\x98\x83")); // 名前 ☃
constexpr juce::juce_wchar characterNoFontHas = 0x10fffd; // the last private-use code point

// Pairs each Fonts factory with the raw bytes of its font, so that the same font can also be built
// without fallback through createSystemTypefaceFor.
struct EmbeddedFont
{
    const char* name;
    juce::Typeface::Ptr (*typeface)();
    const char* data;
    int size;
};

const EmbeddedFont embeddedFonts[] {
    { "Michroma", Fonts::michroma, BinaryData::MichromaRegular_ttf, BinaryData::MichromaRegular_ttfSize },
    { "Inter Light", Fonts::interLight, BinaryData::InterLight_ttf, BinaryData::InterLight_ttfSize },
    { "Share Tech Mono", Fonts::shareTech, BinaryData::ShareTechMonoRegular_ttf,
      BinaryData::ShareTechMonoRegular_ttfSize },
};

// getGlyphPositions fills offsets with one more entry than numbers, so offsets[i + 1] is the right
// edge of glyph i.
struct Glyphs
{
    juce::Array<int> numbers;
    juce::Array<float> offsets;
};

Glyphs glyphsOf (juce::Typeface& typeface, const juce::String& text)
{
    Glyphs glyphs;
    typeface.getGlyphPositions (text, glyphs.numbers, glyphs.offsets);
    return glyphs;
}

juce::Path outlineOf (juce::Typeface& typeface, int glyph)
{
    juce::Path path;
    typeface.getOutlineForGlyph (glyph, path);
    return path;
}

// The outline a typeface draws for the only character of this text.
juce::Path outlineOfCharacter (juce::Typeface& typeface, juce::juce_wchar character)
{
    const auto glyphs = glyphsOf (typeface, juce::String::charToString (character));
    // Any text that maps to a glyph count other than one gives an empty Path.
    return glyphs.numbers.size() == 1 ? outlineOf (typeface, glyphs.numbers[0]) : juce::Path();
}
} // namespace

TEST (FallbackTypeface, InterfaceFontsDrawCjkAndSymbolsFromASystemFont)
{
    for (const auto& font : embeddedFonts)
    {
        SCOPED_TRACE (font.name);
        auto typeface = font.typeface();
        ASSERT_NE (typeface, nullptr);
        // Every glyph of the name must differ from this outline.
        const auto placeholder = outlineOfCharacter (*typeface, characterNoFontHas);

        const auto glyphs = glyphsOf (*typeface, cjkName);
        // One glyph per character, so index i in the string lines up with glyph i.
        ASSERT_EQ (glyphs.numbers.size(), cjkName.length());
        for (int i = 0; i < cjkName.length(); ++i)
        {
            // The name contains a space, which draws no ink and is skipped.
            if (cjkName[i] == ' ')
                continue;
            SCOPED_TRACE ((int) cjkName[i]);
            const auto outline = outlineOf (*typeface, glyphs.numbers[i]);
            EXPECT_FALSE (outline.isEmpty()) << "the character draws ink";
            EXPECT_FALSE (outline == placeholder) << "and not the placeholder box";
            EXPECT_GT (glyphs.offsets[i + 1], glyphs.offsets[i]) << "and takes room";
        }

        // The Fonts factories must hand back a FallbackTypeface; the checks below depend on that.
        auto* withFallback = dynamic_cast<FallbackTypeface*> (typeface.get());
        ASSERT_NE (withFallback, nullptr);
        const auto cjkFace = withFallback->typefaceFor (cjkName[0]);
        ASSERT_NE (cjkFace, nullptr);
        EXPECT_NE (cjkFace->getName(), typeface->getName()) << "a system font draws what the interface font lacks";
        EXPECT_FALSE (withFallback->primaryHas (cjkName[0]));
        EXPECT_TRUE (withFallback->primaryHas ('A'));
    }
}

TEST (FallbackTypeface, LatinPartsKeepTheInterfaceFontsGlyphsAndAdvances)
{
    const auto mixed = "Bass " + cjkName + " v2";
    for (const auto& font : embeddedFonts)
    {
        SCOPED_TRACE (font.name);
        auto plain = juce::Typeface::createSystemTypefaceFor (font.data, (size_t) font.size);
        auto typeface = font.typeface();
        // Only the five glyphs of "Bass " are compared. Their outlines and right edges must equal
        // the plain font's, so the fallback glyphs that follow do not shift the Latin prefix.
        const auto plainGlyphs = glyphsOf (*plain, "Bass ");
        const auto glyphs = glyphsOf (*typeface, mixed);
        ASSERT_EQ (glyphs.numbers.size(), mixed.length());
        for (int i = 0; i < plainGlyphs.numbers.size(); ++i)
        {
            EXPECT_TRUE (outlineOf (*typeface, glyphs.numbers[i]) == outlineOf (*plain, plainGlyphs.numbers[i]));
            EXPECT_FLOAT_EQ (glyphs.offsets[i + 1], plainGlyphs.offsets[i + 1]);
        }
        // The final '2' comes after the fallback characters and still uses the interface font's
        // own glyph.
        EXPECT_TRUE (outlineOf (*typeface, glyphs.numbers.getLast()) == outlineOfCharacter (*plain, '2'));
        // The width reported for the whole string agrees with the right edge of its last
        // positioned glyph.
        EXPECT_FLOAT_EQ (typeface->getStringWidth (mixed), glyphs.offsets.getLast());
        // Metrics such as the ascent still come from the primary font, not from a system font.
        EXPECT_FLOAT_EQ (typeface->getAscent(), plain->getAscent());
    }
}

TEST (FallbackTypeface, ACharacterNoFontHasShowsTheVisiblePlaceholderBetweenItsNeighbours)
{
    const auto text = "A" + juce::String::charToString (characterNoFontHas) + "B";
    for (const auto& font : embeddedFonts)
    {
        SCOPED_TRACE (font.name);
        auto plain = juce::Typeface::createSystemTypefaceFor (font.data, (size_t) font.size);
        auto typeface = font.typeface();
        const auto glyphs = glyphsOf (*typeface, text);
        // The placeholder must keep its own slot between 'A' and 'B', giving three glyphs.
        ASSERT_EQ (glyphs.numbers.size(), 3);
        const auto box = outlineOf (*typeface, glyphs.numbers[1]);
        EXPECT_FALSE (box.isEmpty()) << "a visible placeholder";
        EXPECT_TRUE (box == outlineOfCharacter (*plain, characterNoFontHas)) << "the interface font's own box";
        EXPECT_TRUE (outlineOf (*typeface, glyphs.numbers[0]) == outlineOfCharacter (*plain, 'A'));
        EXPECT_TRUE (outlineOf (*typeface, glyphs.numbers[2]) == outlineOfCharacter (*plain, 'B'));
    }
}

TEST (FallbackTypeface, DrawingTheNameLeavesInkWhereThePlaceholderLeavesNone)
{
    // What reaches the pixels: the name drawn through the interface fonts is not the row of
    // placeholder boxes that it was without fallback.
    constexpr int size = 64;
    for (const auto& font : embeddedFonts)
    {
        SCOPED_TRACE (font.name);
        auto draw = [&] (const juce::String& text) {
            // A 256 by 64 image, cleared to transparent. Text is drawn at height 51.2 on a
            // baseline at y = 48.
            juce::Image image (juce::Image::ARGB, size * 4, size, true);
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (Fonts::make (font.typeface(), (float) size * 0.8f));
            g.drawSingleLineText (text, 0, (int) ((float) size * 0.75f));
            return image;
        };
        // Counts pixels whose alpha is above 128 as ink, which ignores faint anti-aliased edges.
        auto inkIn = [] (const juce::Image& image) {
            int ink = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    ink += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
            return ink;
        };
        const auto name = draw (cjkName);
        // Builds the comparison row: two placeholders, a space, then one more placeholder.
        const auto boxes = draw (juce::String::repeatedString (juce::String::charToString (characterNoFontHas), 2)
                                 + " " + juce::String::charToString (characterNoFontHas));
        EXPECT_GT (inkIn (name), 0);
        bool differs = false;
        // Stops at the first pixel that differs, so any difference at all is enough to pass.
        for (int y = 0; y < size && ! differs; ++y)
            for (int x = 0; x < size * 4 && ! differs; ++x)
                differs = name.getPixelAt (x, y) != boxes.getPixelAt (x, y);
        EXPECT_TRUE (differs) << "the name draws other pixels than three placeholder boxes";
    }
}

TEST (FallbackTypeface, InstancesLookingUpAtOnceFromSeveralThreadsFindTheSameFonts)
{
    // Several plug-in instances in one process share the fonts found, each also the first to
    // meet some characters: every thread finds the fonts one thread alone finds. (Loading
    // glyphs into one of the framework's typefaces is for one thread at a time.)
    std::vector<juce::juce_wchar> characters;
    // 64 consecutive code points starting at 0x4e00.
    for (juce::juce_wchar c = 0x4e00; c < 0x4e40; ++c)
        characters.push_back (c);
    // The 13 code points just below characterNoFontHas, which stops before it.
    for (juce::juce_wchar c = 0x10fff0; c < 0x10fffd; ++c)
        characters.push_back (c);
    for (const auto c : juce::String (juce::CharPointer_UTF8 ("Bass \xe2\x98\x83")))
        characters.push_back (c);

    auto typeface = Fonts::shareTech();
    auto* withFallback = dynamic_cast<FallbackTypeface*> (typeface.get());
    ASSERT_NE (withFallback, nullptr);
    // Records the name of the font found for each character, with "none" where no font is found,
    // so the lists from different runs can be compared item by item.
    auto namesOfFonts = [&] {
        juce::StringArray names;
        for (const auto c : characters)
        {
            const auto found = withFallback->typefaceFor (c);
            names.add (found != nullptr ? found->getName() : juce::String ("none"));
        }
        return names;
    };

    constexpr int numThreads = 4;
    std::vector<juce::StringArray> found (numThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([&, t] { found[(size_t) t] = namesOfFonts(); });
    for (auto& thread : threads)
        thread.join();

    // The reference list comes from one thread, after the concurrent lookups have already filled
    // the shared state.
    const auto alone = namesOfFonts();
    int fromThePrimary = 0;
    for (const auto& name : alone)
        fromThePrimary += name == typeface->getName() ? 1 : 0;
    // These two bounds make sure the characters cover both paths: at least one is drawn by the
    // primary font and at least one is not. "none" also counts as not the primary.
    EXPECT_GT (fromThePrimary, 0);
    EXPECT_LT (fromThePrimary, alone.size()) << "and some from other fonts";
    for (const auto& names : found)
        EXPECT_EQ (names, alone);
}
