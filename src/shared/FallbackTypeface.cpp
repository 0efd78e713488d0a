#include "shared/FallbackTypeface.h"

// In this order: the FreeType part of fontconfig needs both before it.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fcfreetype.h>

#include "shared/StorableText.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace
{
// A glyph number holds the typeface that draws it above these bits: every glyph number of
// JUCE's FreeType typefaces is a Unicode code point, below 1 << 21.
constexpr int glyphBits = 21;
constexpr int glyphMask = (1 << glyphBits) - 1;
// Fallback typefaces kept at most, so that their numbers fit above the glyph bits.
constexpr int maxFallbackTypefaces = 64;
// Control characters (line breaks, tabs) never look for a font, nor does anything past
// the last code point (the framework's lenient decoding can yield one).
constexpr juce::juce_wchar firstPrintable = 0x20;
constexpr juce::juce_wchar lastCodePoint = 0x10ffff;

// A string of fontconfig's (a file path, a family name): bytes up to a NUL, which need not
// be UTF-8. Measured by its end and copied as it is (the framework's constructor from one
// pointer measures by its lenient decoding and then copies every byte), and only taken
// when it is valid text.
std::optional<juce::String> textOf (const FcChar8* bytes)
{
    const auto* begin = reinterpret_cast<const char*> (bytes);
    const auto length = std::strlen (begin);
    const juce::String text (juce::CharPointer_UTF8 (begin), juce::CharPointer_UTF8 (begin + length));
    const auto cleaned = StorableText::clean (text);
    if (cleaned.getNumBytesAsUTF8() != length || std::memcmp (cleaned.toRawUTF8(), begin, length) != 0)
        return std::nullopt;
    return text;
}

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
            && textOf (matchedFamily) == family
            && FcPatternGetCharSet (match, FC_CHARSET, 0, &found) == FcResultMatch)
            characters = FcCharSetCopy (found);
        FcPatternDestroy (match);
    }
    FcPatternDestroy (pattern);
    return characters;
}

// The fonts found for characters, process-wide: each character is looked up once, each
// font file loaded once. What was found is read without a lock, so that drawing (and
// several instances drawing at once) never waits; only the first look-up of a character,
// which asks fontconfig and may load a font file, takes the lock, and holds it for neither.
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
        if (character < 0 || character > lastCodePoint)
            return 0;
        if (const auto* page = pages[pageOf (character)].load (std::memory_order_acquire))
            if (const auto known = (*page)[slotOf (character)].load (std::memory_order_acquire); known != unknown)
                return known - 1;

        const int source = findSource (character);
        remember (character, source);
        return source;
    }

    // The typeface of a source; it lives as long as the process.
    juce::Typeface* typeface (int source) const noexcept
    {
        return source > 0 && source <= maxFallbackTypefaces
                   ? published[(size_t) (source - 1)].load (std::memory_order_acquire)
                   : nullptr;
    }

private:
    // The source of every character, in pages of 256 made on the first look-up in them:
    // 0 while unknown, else the source plus one.
    static constexpr int pageBits = 8;
    static constexpr std::size_t numPages = ((std::size_t) lastCodePoint >> pageBits) + 1;
    static constexpr std::int8_t unknown = 0;
    using Page = std::array<std::atomic<std::int8_t>, (std::size_t) 1 << pageBits>;

    static std::size_t pageOf (juce::juce_wchar character) noexcept { return (std::size_t) character >> pageBits; }
    static std::size_t slotOf (juce::juce_wchar character) noexcept
    {
        return (std::size_t) character & ((std::size_t (1) << pageBits) - 1);
    }

    FallbackFonts() = default;

    void remember (juce::juce_wchar character, int source)
    {
        const std::lock_guard<std::mutex> guard (lock);
        auto* page = pages[pageOf (character)].load (std::memory_order_relaxed);
        if (page == nullptr)
        {
            page = ownedPages.emplace_back (std::make_unique<Page>()).get();
            pages[pageOf (character)].store (page, std::memory_order_release);
        }
        (*page)[slotOf (character)].store ((std::int8_t) (source + 1), std::memory_order_release);
    }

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
        const auto path = textOf (file);
        return path.has_value() ? sourceOfFile (*path) : 0;
    }

    int sourceOfFile (const juce::String& path)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            if (const auto known = sourceOfPath.find (path); known != sourceOfPath.end())
                return known->second;
            if (numPublished == maxFallbackTypefaces)
                return 0;
        }

        // Read without the lock: a font file can be megabytes.
        juce::Typeface::Ptr loaded;
        juce::MemoryBlock bytes;
        if (juce::File (path).loadFileAsData (bytes))
            loaded = juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize());

        const std::lock_guard<std::mutex> guard (lock);
        // Another thread may have loaded the same file meanwhile.
        if (const auto known = sourceOfPath.find (path); known != sourceOfPath.end())
            return known->second;
        int source = 0;
        if (loaded != nullptr && loaded->getName().isNotEmpty() && numPublished < maxFallbackTypefaces)
        {
            owned.push_back (loaded);
            published[(size_t) numPublished].store (loaded.get(), std::memory_order_release);
            source = ++numPublished;
        }
        sourceOfPath.emplace (path, source);
        return source;
    }

    std::array<std::atomic<Page*>, numPages> pages {};
    std::array<std::atomic<juce::Typeface*>, maxFallbackTypefaces> published {};

    // Guards what follows, written on look-ups only.
    std::mutex lock;
    std::vector<std::unique_ptr<Page>> ownedPages;
    std::map<juce::String, int> sourceOfPath;
    std::vector<juce::Typeface::Ptr> owned;
    int numPublished = 0;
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

juce::Typeface* FallbackTypeface::typefaceOfSource (int source) const
{
    return source == 0 ? primary.get() : FallbackFonts::instance().typeface (source);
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
        if (auto* typeface = typefaceOfSource (source))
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
        auto* typeface = typefaceOfSource (source);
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
    auto* typeface = typefaceOfSource (glyphNumber >> glyphBits);
    return typeface != nullptr && typeface->getOutlineForGlyph (glyphNumber & glyphMask, path);
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                                        float fontHeight)
{
    auto* typeface = typefaceOfSource (glyphNumber >> glyphBits);
    return typeface != nullptr ? typeface->getEdgeTableForGlyph (glyphNumber & glyphMask, transform, fontHeight)
                               : nullptr;
}
