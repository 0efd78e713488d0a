#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

// A typeface that draws every character its primary typeface has with that one, and each
// character it lacks with a font on the system that has it, found through fontconfig.
// JUCE 7 on Linux has no such fallback: a missing character draws the primary font's
// placeholder box. Where no font on the system has a character, that box is still what
// shows, so a name never turns into other characters. The font found for a character is
// looked up once per process and kept; drawing only reads the kept answers, without a
// lock. Fallback glyphs keep their own shapes and advances; the primary's ascent and
// descent set the line. Thread-safe: the first look-up of a character is locked, drawing
// is as thread-safe as the wrapped typefaces.
class FallbackTypeface : public juce::Typeface
{
public:
    // The font in these bytes (its first face), with fallback.
    static juce::Typeface::Ptr fromData (const void* data, size_t size);
    // This installed typeface (one of JUCE's system typefaces), with fallback.
    static juce::Typeface::Ptr fromInstalled (juce::Typeface::Ptr installed);

    ~FallbackTypeface() override;

    // The typeface that draws this character: the primary one when it has the character,
    // or when no font on the system has it.
    juce::Typeface::Ptr typefaceFor (juce::juce_wchar character);
    // True when the primary typeface has this character.
    bool primaryHas (juce::juce_wchar character) const;

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                          float fontHeight) override;

private:
    struct Coverage;

    FallbackTypeface (juce::Typeface::Ptr primaryTypeface, std::unique_ptr<Coverage> primaryCoverage);

    // 0 for the primary typeface, otherwise the process-wide number of a fallback typeface.
    int sourceOf (juce::juce_wchar character) const;
    // The typeface of a source, without a lock or a reference count: fallback typefaces
    // live as long as the process.
    juce::Typeface* typefaceOfSource (int source) const;

    // Calls visit (source, run) for each longest run of characters drawn by one typeface.
    template <typename Visit>
    void forEachRun (const juce::String& text, Visit&& visit) const;

    juce::Typeface::Ptr primary;
    std::unique_ptr<Coverage> coverage;

    JUCE_DECLARE_NON_COPYABLE (FallbackTypeface)
};
