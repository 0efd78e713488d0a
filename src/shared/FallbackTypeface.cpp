#include "shared/FallbackTypeface.h"

// In this order: the FreeType part of fontconfig needs both before it.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fcfreetype.h>

#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{
// A glyph number holds the typeface that draws it above these bits: every glyph number of
// JUCE's FreeType typefaces is a Unicode code point, below 1 << 21.
constexpr int glyphBits = 21;
constexpr int glyphMask = (1 << glyphBits) - 1;
// Fallback typefaces kept at most, so that their numbers fit above the glyph bits.
constexpr int maxFallbackTypefaces = 64;
// Control characters (line breaks, tabs) never look for a font.
constexpr juce::juce_wchar firstPrintable = 0x20;

// The characters a font file's first face has, or null.
FcCharSet* charactersInFontData (const void* data, size_t size)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return nullptr;

    FcCharSet* characters = nullptr;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) == 0)
    {
        characters = FcFreeTypeCharSet (face, nullptr);
        FT_Done_Face (face);
    }
    FT_Done_FreeType (library);
    return characters;
}

// The characters of the installed font of this family and style, or null when fontconfig
// knows no such family.
FcCharSet* charactersOfInstalledFont (const juce::String& family, const juce::String& style)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> (family.toRawUTF8()));
    if (style.isNotEmpty())
        FcPatternAddString (pattern, FC_STYLE, reinterpret_cast<const FcChar8*> (style.toRawUTF8()));
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);

    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch (nullptr, pattern, &result);
    FcCharSet* characters = nullptr;
    if (match != nullptr)
    {
        FcChar8* matchedFamily = nullptr;
        FcCharSet* found = nullptr;
        if (FcPatternGetString (match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch
            && family == juce::String::fromUTF8 (reinterpret_cast<const char*> (matchedFamily))
            && FcPatternGetCharSet (match, FC_CHARSET, 0, &found) == FcResultMatch)
            characters = FcCharSetCopy (found);
        FcPatternDestroy (match);
    }
    FcPatternDestroy (pattern);
    return characters;
}

// The fonts found for characters, process-wide: each character is looked up once, each
// font file loaded once.
class FallbackFonts
{
public:
    static FallbackFonts& instance()
    {
        static FallbackFonts fonts;
        return fonts;
    }

    // The number (from 1) of the typeface that draws this character, 0 if no font has it.
    int sourceFor (juce::juce_wchar character)
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (const auto known = sourceOfCharacter.find (character); known != sourceOfCharacter.end())
            return known->second;

        const int source = findSource (character);
        sourceOfCharacter.emplace (character, source);
        return source;
    }

    juce::Typeface::Ptr typeface (int source)
    {
        const std::lock_guard<std::mutex> guard (lock);
        return source > 0 && source <= (int) typefaces.size() ? typefaces[(size_t) (source - 1)] : nullptr;
    }

private:
    FallbackFonts() = default;

    // The fonts fontconfig prefers for the character, best first; the first usable one wins.
    int findSource (juce::juce_wchar character)
    {
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar (wanted, (FcChar32) character);
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddCharSet (pattern, FC_CHARSET, wanted);
        FcPatternAddBool (pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute (pattern);

        FcResult result = FcResultNoMatch;
        int source = 0;
        if (FcFontSet* fonts = FcFontSort (nullptr, pattern, FcTrue, nullptr, &result))
        {
            for (int i = 0; i < fonts->nfont && source == 0; ++i)
                source = sourceOfCandidate (fonts->fonts[i], character);
            FcFontSetDestroy (fonts);
        }
        FcPatternDestroy (pattern);
        FcCharSetDestroy (wanted);
        return source;
    }

    int sourceOfCandidate (FcPattern* font, juce::juce_wchar character)
    {
        FcCharSet* characters = nullptr;
        if (FcPatternGetCharSet (font, FC_CHARSET, 0, &characters) != FcResultMatch
            || ! FcCharSetHasChar (characters, (FcChar32) character))
            return 0;

        // JUCE draws outlines only, and loads the first face of a collection.
        FcBool flag = FcFalse;
        if (FcPatternGetBool (font, FC_OUTLINE, 0, &flag) == FcResultMatch && ! flag)
            return 0;
        if (FcPatternGetBool (font, FC_COLOR, 0, &flag) == FcResultMatch && flag)
            return 0;
        int faceIndex = 0;
        if (FcPatternGetInteger (font, FC_INDEX, 0, &faceIndex) == FcResultMatch && faceIndex != 0)
            return 0;

        FcChar8* file = nullptr;
        if (FcPatternGetString (font, FC_FILE, 0, &file) != FcResultMatch)
            return 0;
        return sourceOfFile (juce::String::fromUTF8 (reinterpret_cast<const char*> (file)));
    }

    int sourceOfFile (const juce::String& path)
    {
        if (const auto known = sourceOfPath.find (path); known != sourceOfPath.end())
            return known->second;

        int source = 0;
        juce::MemoryBlock bytes;
        if ((int) typefaces.size() < maxFallbackTypefaces && juce::File (path).loadFileAsData (bytes))
            if (auto loaded = juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize());
                loaded != nullptr && loaded->getName().isNotEmpty())
            {
                typefaces.push_back (loaded);
                source = (int) typefaces.size();
            }
        sourceOfPath.emplace (path, source);
        return source;
    }

    std::mutex lock;
    std::unordered_map<juce::juce_wchar, int> sourceOfCharacter;
    std::map<juce::String, int> sourceOfPath;
    std::vector<juce::Typeface::Ptr> typefaces;
};
} // namespace

struct FallbackTypeface::Coverage
{
    explicit Coverage (FcCharSet* characterSet) : characters (characterSet) {}
    ~Coverage()
    {
        if (characters != nullptr)
            FcCharSetDestroy (characters);
    }
    Coverage (const Coverage&) = delete;
    Coverage& operator= (const Coverage&) = delete;

    // Null when unknown: the primary typeface then draws everything, as without fallback.
    FcCharSet* const characters;
};

juce::Typeface::Ptr FallbackTypeface::fromData (const void* data, size_t size)
{
    auto primary = juce::Typeface::createSystemTypefaceFor (data, size);
    if (primary == nullptr)
        return nullptr;
    return new FallbackTypeface (primary, std::make_unique<Coverage> (charactersInFontData (data, size)));
}

juce::Typeface::Ptr FallbackTypeface::fromInstalled (juce::Typeface::Ptr installed)
{
    if (installed == nullptr)
        return nullptr;
    auto coverage = std::make_unique<Coverage> (charactersOfInstalledFont (installed->getName(), installed->getStyle()));
    return new FallbackTypeface (installed, std::move (coverage));
}

FallbackTypeface::FallbackTypeface (juce::Typeface::Ptr primaryTypeface, std::unique_ptr<Coverage> primaryCoverage)
    : juce::Typeface (primaryTypeface->getName(), primaryTypeface->getStyle()),
      primary (std::move (primaryTypeface)),
      coverage (std::move (primaryCoverage))
{
}

FallbackTypeface::~FallbackTypeface() = default;

bool FallbackTypeface::primaryHas (juce::juce_wchar character) const
{
    return coverage->characters == nullptr || FcCharSetHasChar (coverage->characters, (FcChar32) character);
}

int FallbackTypeface::sourceOf (juce::juce_wchar character) const
{
    if (character < firstPrintable || primaryHas (character))
        return 0;
    return FallbackFonts::instance().sourceFor (character);
}

juce::Typeface::Ptr FallbackTypeface::typefaceOfSource (int source) const
{
    return source == 0 ? primary : FallbackFonts::instance().typeface (source);
}

juce::Typeface::Ptr FallbackTypeface::typefaceFor (juce::juce_wchar character)
{
    return typefaceOfSource (sourceOf (character));
}

template <typename Visit>
void FallbackTypeface::forEachRun (const juce::String& text, Visit&& visit) const
{
    auto runStart = text.getCharPointer();
    int runSource = -1;
    for (auto t = text.getCharPointer();;)
    {
        const auto here = t;
        const auto character = t.getAndAdvance();
        const int source = character == 0 ? -1 : sourceOf (character);
        if (source != runSource)
        {
            if (runSource >= 0)
                visit (runSource, juce::String (runStart, here));
            runStart = here;
            runSource = source;
        }
        if (character == 0)
            return;
    }
}

float FallbackTypeface::getAscent() const
{
    return primary->getAscent();
}

float FallbackTypeface::getDescent() const
{
    return primary->getDescent();
}

float FallbackTypeface::getHeightToPointsFactor() const
{
    return primary->getHeightToPointsFactor();
}

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    float width = 0.0f;
    forEachRun (text, [&] (int source, const juce::String& run) {
        if (auto typeface = typefaceOfSource (source))
            width += typeface->getStringWidth (run);
    });
    return width;
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs,
                                          juce::Array<float>& xOffsets)
{
    xOffsets.add (0.0f);
    float x = 0.0f;
    forEachRun (text, [&] (int source, const juce::String& run) {
        auto typeface = typefaceOfSource (source);
        if (typeface == nullptr)
            return;

        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        typeface->getGlyphPositions (run, runGlyphs, runOffsets);
        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            jassert (runGlyphs[i] >= 0 && runGlyphs[i] <= glyphMask);
            glyphs.add ((source << glyphBits) | (runGlyphs[i] & glyphMask));
            xOffsets.add (x + runOffsets[i + 1]);
        }
        x += runOffsets[runGlyphs.size()];
    });
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    auto typeface = typefaceOfSource (glyphNumber >> glyphBits);
    return typeface != nullptr && typeface->getOutlineForGlyph (glyphNumber & glyphMask, path);
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                                        float fontHeight)
{
    auto typeface = typefaceOfSource (glyphNumber >> glyphBits);
    return typeface != nullptr ? typeface->getEdgeTableForGlyph (glyphNumber & glyphMask, transform, fontHeight)
                               : nullptr;
}
