/*
 * Checks every embedded resource the program ships (fonts, single-cycle waves, SVG icons, PNG
 * panel images and lights) by loading it through the same JUCE readers the program uses and
 * testing its name, format, size and content. Each resource is carried as a Resource record built
 * by one macro from its BinaryData symbol, so the text name, bytes and byte count always come from
 * the same token. Small helpers decode images, read whole waves, measure harmonic energy, render
 * drawables and find the highest alpha in a region. The panel rectangles are in main-panel units
 * at scale 1 and are mapped into image pixels by ratio. The last test composes everything into a
 * PNG beside the test executable for a person to inspect.
 */
#include "BinaryData.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <vector>

// Every embedded file: that it is there under the name the code uses, in the format its reader
// expects, at its size, drawn by the colour rule the widgets rely on, and that it loads through
// the same JUCE facilities the program uses.

namespace
{
// One embedded file: its symbol as text, a pointer to its bytes, and its length in bytes.
struct Resource
{
    // The BinaryData identifier spelt out as a string; it keys the original-file-name lookup and
    // labels failures and the contact sheet.
    const char* symbol;
    const char* data;
    int size;
};

// Stringizes the symbol and pastes on the Size suffix, so one token yields all three fields; a
// misspelt symbol fails to compile instead of failing at run time.
#define QUORVANE_RESOURCE(sym)                                                                                         \
    Resource                                                                                                           \
    {                                                                                                                  \
#sym, BinaryData::sym, BinaryData::sym##Size                                                                   \
    }

// Returns the file name recorded when the resource was embedded, looked up by the symbol string;
// the tests compare it with the expected file so that symbols and files cannot drift apart.
juce::String originalFileName (const Resource& r)
{
    return juce::String (BinaryData::getNamedResourceOriginalFilename (r.symbol));
}

// The main panel at scale 1, and where the wave display and the modulation map sit in it.
const juce::Rectangle<float> mainPanel { 0.0f, 0.0f, 1035.0f, 690.0f };
// The display, map frame and map rectangles are in main-panel units; the tests reach image pixels
// by scaling them with panelToImage or a placement transform.
const juce::Rectangle<float> displayArea { 368.0f, 269.0f, 297.0f, 167.0f };
const juce::Rectangle<float> mapFrameArea { 384.0f, 509.0f, 264.0f, 174.0f };
const juce::Rectangle<float> mapArea { 390.0f, 519.0f, 254.0f, 144.0f };
// Must equal the "#00E5FF" text the icons are required to use, because replaceColour only swaps an
// exact colour match.
const juce::Colour iconColour (0xff00e5ff);

// Decodes through JUCE's image cache, as the widgets do; bytes that are not an image give an
// invalid image with zero size.
juce::Image decode (const Resource& r)
{
    return juce::ImageCache::getFromMemory (r.data, r.size);
}

// An image rectangle of a picture that is stretched over the main panel.
juce::Rectangle<int> panelToImage (juce::Rectangle<float> area, const juce::Image& image)
{
    // A single factor serves both axes because the panel (1035×690) and the full-size images
    // (1536×1024) both have a 3:2 ratio; for bg, k = 1536/1035 ≈ 1.484.
    const float k = (float) image.getWidth() / mainPanel.getWidth();
    // Rounds outward so every pixel the float area touches is included: the display's x range
    // 368..665 becomes 546..987 in a 1536-wide image.
    return area.transformedBy (juce::AffineTransform::scale (k)).getSmallestIntegerContainer();
}

// Returns the highest alpha over the area, so 0 proves the whole region is transparent and 255
// proves at least one pixel is opaque.
int maxAlphaIn (const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
    int maxAlpha = 0;
    // The area is clipped to the image first, so no out-of-range pixel is read; an area lying
    // wholly outside gives an empty loop and a result of 0.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            maxAlpha = std::max (maxAlpha, (int) bits.getPixelColour (x, y).getAlpha());
    return maxAlpha;
}

// Wraps the bytes without copying them; the true argument deletes the stream if the bytes are not
// a WAV, and the result is then null.
std::unique_ptr<juce::AudioFormatReader> waveReader (const Resource& r)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (
        wav.createReaderFor (new juce::MemoryInputStream (r.data, (size_t) r.size, false), true));
}

juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader)
{
    // The buffer is sized from the header's channel count and frame count, so a header that
    // disagrees with the data is caught by the frame checks.
    juce::AudioBuffer<float> buffer ((int) reader.numChannels, (int) reader.lengthInSamples);
    // Reads every frame from the start into all channels, with both the left and right channel
    // flags set.
    reader.read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

// Energy share of each harmonic 0..count-1 of a one-cycle wave (harmonic 0 is the offset).
std::vector<double> harmonicShares (const float* x, int n, int count)
{
    // Holds one energy value per harmonic, measured as the squared magnitude of one DFT bin over
    // exactly one cycle.
    std::vector<double> energy ((size_t) count);
    double total = 0.0;
    for (int h = 0; h < count; ++h)
    {
        // Bin h of the DFT: a correlation with a complex exponential that turns h times over the n
        // samples.
        std::complex<double> sum;
        for (int k = 0; k < n; ++k)
            sum += (double) x[k] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * h * k / n);
        // A real signal's energy at harmonic h is split between bins h and n−h, so it is doubled;
        // the offset (h = 0) has no mirror bin. This holds while h stays below n/2.
        energy[(size_t) h] = std::norm (sum) * (h == 0 ? 1.0 : 2.0);
    }
    // By Parseval's theorem the sum of all bins' squared magnitudes equals n·Σx², so the shares
    // add up to at most 1. Example: a unit sine gives bin 1 = n²/4, doubled to n²/2, and total
    // n·n/2, so its share is 1.
    for (int k = 0; k < n; ++k)
        total += (double) x[k] * x[k] * n;
    // A silent channel gives a total of zero, and the shares then become NaN, which fails every
    // comparison made on them.
    for (auto& e : energy)
        e /= total;
    return energy;
}

// Parses SVG (or image) bytes into a drawable; unreadable bytes give null, which every caller
// asserts against.
std::unique_ptr<juce::Drawable> drawable (const Resource& r)
{
    return juce::Drawable::createFromImageData (r.data, (size_t) r.size);
}

// Draws onto a transparent ARGB canvas, centred and scaled to fit while keeping its aspect ratio,
// so unpainted pixels keep an alpha of 0.
juce::Image render (juce::Drawable& d, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    d.drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    return image;
}

// The 23 icons are built once on first use; the icon test and the contact sheet walk them in this
// order.
const std::vector<Resource>& allIcons()
{
    static const std::vector<Resource> icons {
        QUORVANE_RESOURCE (sine_svg),       QUORVANE_RESOURCE (ramp_svg),      QUORVANE_RESOURCE (tri_svg),
        QUORVANE_RESOURCE (square_svg),     QUORVANE_RESOURCE (noise_svg),     QUORVANE_RESOURCE (chirp_svg),
        QUORVANE_RESOURCE (phase_jump_svg), QUORVANE_RESOURCE (alt_lobes_svg), QUORVANE_RESOURCE (phase_flip_svg),
        QUORVANE_RESOURCE (logistic_svg),   QUORVANE_RESOURCE (skew_saw_svg),  QUORVANE_RESOURCE (perlin_svg),
        QUORVANE_RESOURCE (vyr1_svg),       QUORVANE_RESOURCE (vyr2_svg),      QUORVANE_RESOURCE (vyr3_svg),
        QUORVANE_RESOURCE (draw_svg),       QUORVANE_RESOURCE (particle_svg),  QUORVANE_RESOURCE (potential_svg),
        QUORVANE_RESOURCE (wave_svg),       QUORVANE_RESOURCE (combined_svg),  QUORVANE_RESOURCE (single_svg),
        QUORVANE_RESOURCE (parallel_svg),   QUORVANE_RESOURCE (serial_svg)
    };
    return icons;
}

// Returns the eight chase frames of one source; source must be 0 or 1, since the array has exactly
// two sets.
const std::vector<Resource>& lights (int source)
{
    // Set 0 holds files lightK_0 and set 1 holds lightK_1, with K going 0..7 in chase order.
    static const std::vector<Resource> sets[2] {
        { QUORVANE_RESOURCE (light0_0_png), QUORVANE_RESOURCE (light1_0_png), QUORVANE_RESOURCE (light2_0_png),
          QUORVANE_RESOURCE (light3_0_png), QUORVANE_RESOURCE (light4_0_png), QUORVANE_RESOURCE (light5_0_png),
          QUORVANE_RESOURCE (light6_0_png), QUORVANE_RESOURCE (light7_0_png) },
        { QUORVANE_RESOURCE (light0_1_png), QUORVANE_RESOURCE (light1_1_png), QUORVANE_RESOURCE (light2_1_png),
          QUORVANE_RESOURCE (light3_1_png), QUORVANE_RESOURCE (light4_1_png), QUORVANE_RESOURCE (light5_1_png),
          QUORVANE_RESOURCE (light6_1_png), QUORVANE_RESOURCE (light7_1_png) }
    };
    return sets[source];
}
} // namespace

// Each font must be the named file, a TrueType face that JUCE can load from memory, report the
// expected family and style, and produce real glyph outlines.
TEST (EmbeddedResources, FontsAreTrueTypeFacesOfTheNamedFamilies)
{
    struct Case
    {
        Resource font;
        const char* file;
        const char* family;
        const char* style;
    };
    const Case cases[] = {
        { QUORVANE_RESOURCE (InterLight_ttf), "Inter-Light.ttf", "Inter", "Light" },
        { QUORVANE_RESOURCE (MichromaRegular_ttf), "Michroma-Regular.ttf", "Michroma", "Regular" },
        { QUORVANE_RESOURCE (ShareTechMonoRegular_ttf), "ShareTechMono-Regular.ttf", "Share Tech Mono", "Regular" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        EXPECT_EQ (originalFileName (c.font), c.file);
        // Guarantees the 12-byte sfnt header is present before its first four bytes are read as
        // the version tag.
        ASSERT_GT (c.font.size, 12);
        // TrueType outlines, not CFF: the sfnt version is 1.0.
        EXPECT_EQ (juce::ByteOrder::bigEndianInt (c.font.data), 0x00010000u);

        // Loads the face from memory, as the program does, without installing it on the system.
        auto typeface = juce::Typeface::createSystemTypefaceFor (c.font.data, (size_t) c.font.size);
        ASSERT_NE (typeface, nullptr);
        // Family and style come from the font's own name table, so a mislabelled file fails here
        // even when its file name is right.
        EXPECT_EQ (typeface->getName(), c.family);
        EXPECT_EQ (typeface->getStyle(), c.style);
        juce::Path outline;
        juce::Font font (typeface);
        juce::GlyphArrangement glyphs;
        // Laying out 12 characters at height 20 and building their outlines must give a path wider
        // than 60 units, which an empty or glyphless face cannot produce.
        glyphs.addLineOfText (font.withHeight (20.0f), "Quorvane 0.5", 0.0f, 0.0f);
        glyphs.createPath (outline);
        EXPECT_GT (outline.getBounds().getWidth(), 60.0f);
    }
}

// Each wave must be a 16-bit integer, 44.1 kHz single cycle of the stated length, peaking between
// 0.8 and full scale with almost no DC offset; named shapes also get their own harmonic checks.
TEST (EmbeddedResources, BuiltInWavesAreSingleCyclesOfTheirNamedShapes)
{
    struct Case
    {
        Resource wave;
        const char* file;
        int frames;
        int channels;
    };
    // Frame counts vary: most waves have 600 frames, while a few have 337 or 168, so length is
    // checked for each wave.
    const Case cases[] = {
        { QUORVANE_RESOURCE (Choir_wav), "Choir.wav", 600, 2 },
        { QUORVANE_RESOURCE (FMy_wav), "FMy.wav", 600, 1 },
        { QUORVANE_RESOURCE (Harmonic_wav), "Harmonic.wav", 600, 1 },
        { QUORVANE_RESOURCE (Harmony_wav), "Harmony.wav", 600, 2 },
        { QUORVANE_RESOURCE (Harsh_wav), "Harsh.wav", 337, 1 },
        { QUORVANE_RESOURCE (Line_and_Bump_wav), "Line and Bump.wav", 600, 1 },
        { QUORVANE_RESOURCE (Multi_Cycle_wav), "Multi Cycle.wav", 600, 1 },
        { QUORVANE_RESOURCE (Noisy_wav), "Noisy.wav", 600, 1 },
        { QUORVANE_RESOURCE (Ocean_wav), "Ocean.wav", 600, 2 },
        { QUORVANE_RESOURCE (Organ_wav), "Organ.wav", 600, 1 },
        { QUORVANE_RESOURCE (Piano_wav), "Piano.wav", 600, 1 },
        { QUORVANE_RESOURCE (Round_Teeth_wav), "Round Teeth.wav", 337, 1 },
        { QUORVANE_RESOURCE (Saw_Line_wav), "Saw Line.wav", 600, 1 },
        { QUORVANE_RESOURCE (Saw_Nasty_wav), "Saw Nasty.wav", 168, 1 },
        { QUORVANE_RESOURCE (Saw_Soft_wav), "Saw Soft.wav", 600, 1 },
        { QUORVANE_RESOURCE (Sine_Chipped_wav), "Sine Chipped.wav", 600, 1 },
        { QUORVANE_RESOURCE (Sine_Wavy_wav), "Sine Wavy.wav", 600, 1 },
        { QUORVANE_RESOURCE (Sine_wav), "Sine.wav", 600, 1 },
        { QUORVANE_RESOURCE (Square_wav), "Square.wav", 600, 1 },
        { QUORVANE_RESOURCE (Steppy_wav), "Steppy.wav", 337, 1 },
        { QUORVANE_RESOURCE (Strings_wav), "Strings.wav", 600, 2 },
        { QUORVANE_RESOURCE (Toothy_wav), "Toothy.wav", 168, 1 },
        { QUORVANE_RESOURCE (Tuba_wav), "Tuba.wav", 600, 1 },
        { QUORVANE_RESOURCE (Wavy_Ramp_wav), "Wavy Ramp.wav", 600, 1 },
    };
    // What makes a wave sound like its name, on the energy share of its harmonics (index = harmonic).
    const std::map<juce::String, std::function<void (const std::vector<double>&)>> character {
        { "Sine", [] (const auto& e) { EXPECT_GT (e[1], 0.999); } },
        { "Square",
          [] (const auto& e) {
              // An ideal square wave puts 8/π² ≈ 0.811 of its energy in the fundamental.
              EXPECT_NEAR (e[1], 8.0 / (juce::MathConstants<double>::pi * juce::MathConstants<double>::pi), 0.01);
              // A symmetric square wave has no even harmonics, so each even harmonic up to 38 must
              // be almost empty.
              for (int h = 2; h < 40; h += 2)
                  EXPECT_LT (e[(size_t) h], 1.0e-4) << "even harmonic " << h;
              // The third harmonic of an ideal square holds 8/(9π²) ≈ 0.090 of the energy, just
              // above this bound.
              EXPECT_GT (e[3], 0.08);
          } },
        { "Organ",
          [] (const auto& e) {
              // Drawbar harmonics 1, 2, 3, 4, 6 and 8 must sound, and 5, 7, 9 and 10 must be
              // almost silent.
              for (int h : { 1, 2, 3, 4, 6, 8 })
                  EXPECT_GT (e[(size_t) h], 0.02) << "drawbar harmonic " << h;
              for (int h : { 5, 7, 9, 10 })
                  EXPECT_LT (e[(size_t) h], 1.0e-3) << "harmonic " << h;
          } },
        { "Harmony",
          [] (const auto& e) {
              // Harmonics 4, 5 and 6 stand in the 4:5:6 frequency ratio of a major triad.
              for (int h : { 4, 5, 6 })
                  EXPECT_GT (e[(size_t) h], 0.12) << "chord note " << h;
          } },
        { "Noisy",
          [] (const auto& e) {
              // Sums the energy from harmonic 20 upward: the fundamental must dominate without
              // being pure, and there must be audible high-frequency content.
              double high = 0.0;
              for (size_t h = 20; h < e.size(); ++h)
                  high += e[h];
              EXPECT_GT (e[1], 0.4);
              EXPECT_LT (e[1], 0.9);
              EXPECT_GT (high, 0.03);
          } },
        { "Saw Soft",
          [] (const auto& e) {
              // A soft saw keeps under 0.1 % of its energy from harmonic 9 upward while the second
              // harmonic stays strong.
              double above = 0.0;
              for (size_t h = 9; h < e.size(); ++h)
                  above += e[h];
              EXPECT_LT (above, 1.0e-3);
              EXPECT_GT (e[2], 0.08);
          } },
    };

    // Every wave is checked for name, format, level and offset; the lambdas above add the checks
    // specific to each shape.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        EXPECT_EQ (originalFileName (c.wave), c.file);
        auto reader = waveReader (c.wave);
        ASSERT_NE (reader, nullptr);
        // The format must be 44.1 kHz, 16-bit integer PCM, as listed.
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ (reader->bitsPerSample, 16u);
        EXPECT_FALSE (reader->usesFloatingPointData);
        EXPECT_EQ ((int) reader->numChannels, c.channels);
        EXPECT_EQ ((int) reader->lengthInSamples, c.frames);

        // The wave tool reads channel 0: it carries the whole wave, full scale, without offset.
        const auto buffer = readAll (*reader);
        // Only channel 0 is analysed, even for the stereo waves.
        const float* x = buffer.getReadPointer (0);
        // The peak is the larger of −min and max, so a wave reaching full scale only on its
        // negative side still passes.
        const auto range = juce::FloatVectorOperations::findMinAndMax (x, c.frames);
        EXPECT_GT (juce::jmax (-range.getStart(), range.getEnd()), 0.8f);
        EXPECT_LE (juce::jmax (-range.getStart(), range.getEnd()), 1.0f);
        // Asks for min(80, frames/2) harmonics, which keeps h below n/2 where the doubling holds;
        // every listed wave has at least 168 frames, so the count is 80 each time.
        const auto shares = harmonicShares (x, c.frames, juce::jmin (80, c.frames / 2));
        // Share 0 is the offset, which must hold under 0.1 % of the energy.
        EXPECT_LT (shares[0], 1.0e-3) << "offset";
        // The key is the file name without ".wav": "Saw Soft.wav" becomes "Saw Soft". The lookup
        // is exact, so "Sine Wavy" does not get the "Sine" check, and waves without an entry skip
        // this step.
        const auto check = character.find (juce::String (c.file).upToLastOccurrenceOf (".wav", false, false));
        if (check != character.end())
            check->second (shares);
    }
}

// The three LFO waves must be mono 600-frame 16-bit cycles, each near full scale and each
// different from the others.
TEST (EmbeddedResources, LfoWavesAreMonoSixHundredFrameCycles)
{
    const Resource waves[] = { QUORVANE_RESOURCE (Vyr1_wav), QUORVANE_RESOURCE (Vyr2_wav),
                               QUORVANE_RESOURCE (Vyr3_wav) };
    std::vector<std::vector<float>> shapes;
    for (const auto& w : waves)
    {
        SCOPED_TRACE (w.symbol);
        // 1344 bytes is the 1200 bytes of 600 16-bit mono samples plus 144 further bytes, so any
        // change to the file changes this size.
        EXPECT_EQ (w.size, 1344);
        auto reader = waveReader (w);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ (reader->bitsPerSample, 16u);
        EXPECT_EQ (reader->numChannels, 1u);
        EXPECT_EQ (reader->lengthInSamples, 600);
        const auto buffer = readAll (*reader);
        // The peak absolute sample over all 600 frames must exceed 0.8.
        EXPECT_GT (buffer.getMagnitude (0, 0, 600), 0.8f);
        // Copies the samples out, because the buffer goes away at the end of each iteration.
        shapes.emplace_back (buffer.getReadPointer (0), buffer.getReadPointer (0) + 600);
    }
    // Three distinct shapes.
    for (size_t a = 0; a < shapes.size(); ++a)
        for (size_t b = a + 1; b < shapes.size(); ++b)
            EXPECT_NE (shapes[a], shapes[b]);
}

// Every icon must paint only in the placeholder colour so that the widgets can recolour it,
// checked both in the SVG text and in the rendered pixels.
TEST (EmbeddedResources, IconsDrawOnlyInThePlaceholderColour)
{
    for (const auto& icon : allIcons())
    {
        SCOPED_TRACE (icon.symbol);
        // The length in bytes bounds the text, so no terminator in the data is relied on.
        const auto text = juce::String::fromUTF8 (icon.data, icon.size);
        auto svg = juce::XmlDocument::parse (text);
        ASSERT_NE (svg, nullptr);
        ASSERT_TRUE (svg->hasTagName ("svg"));

        int colouredAttributes = 0;
        // Held in a std::function so the lambda can call itself on each child element, visiting
        // the whole tree.
        std::function<void (const juce::XmlElement&)> visit = [&] (const juce::XmlElement& e) {
            // These attributes could carry colour or transparency outside fill and stroke, where
            // the checks below would not see them.
            for (const char* banned : { "style", "opacity", "fill-opacity", "stroke-opacity", "color", "class" })
                EXPECT_FALSE (e.hasAttribute (banned)) << e.getTagName() << " has " << banned;
            for (const char* paint : { "fill", "stroke" })
                if (e.hasAttribute (paint))
                {
                    const auto value = e.getStringAttribute (paint);
                    // Only "none" or the exact placeholder text is allowed; the comparison is
                    // case-sensitive, so "#00e5ff" would fail.
                    EXPECT_TRUE (value == "none" || value == "#00E5FF")
                        << e.getTagName() << " " << paint << "=" << value;
                    colouredAttributes += value == "#00E5FF" ? 1 : 0;
                }
            for (auto* child : e.getChildIterator())
                visit (*child);
        };
        visit (*svg);
        // At least one fill or stroke must use the placeholder, or there would be nothing to
        // recolour.
        EXPECT_GT (colouredAttributes, 0);

        // Swapping the placeholder must recolour every painted pixel, as the widgets do.
        auto d = drawable (icon);
        ASSERT_NE (d, nullptr);
        // replaceColour returns true only if some part of the drawable used the colour.
        EXPECT_TRUE (d->replaceColour (iconColour, juce::Colours::red));
        // The 96×48 canvas matches the 2:1 shape of most icons' 48×24 view box.
        const auto image = render (*d, 96, 48);
        int painted = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                // Anti-aliased edges have partial alpha, but with red as the only colour their
                // green and blue stay 0, so any non-zero green or blue shows a colour the swap
                // missed.
                if (p.getAlpha() == 0)
                    continue;
                ++painted;
                ASSERT_EQ (p.getGreen(), 0) << x << "," << y;
                ASSERT_EQ (p.getBlue(), 0) << x << "," << y;
            }
        // More than 40 painted pixels rules out an icon that draws almost nothing.
        EXPECT_GT (painted, 40);
    }
}

// Pins the view boxes of the odd-sized icons, then the exact path, stroke and caps of the six
// simple wave-shape icons.
TEST (EmbeddedResources, IconCanvasesAndTheGivenShapePaths)
{
    struct Canvas
    {
        Resource icon;
        const char* file;
        const char* viewBox;
    };
    const Canvas canvases[] = {
        { QUORVANE_RESOURCE (chirp_svg), "chirp.svg", "0 0 13 8" },
        { QUORVANE_RESOURCE (phase_jump_svg), "phase_jump.svg", "0 0 48 24" },
        { QUORVANE_RESOURCE (vyr1_svg), "vyr1.svg", "0 0 1920 960" },
        { QUORVANE_RESOURCE (vyr2_svg), "vyr2.svg", "0 0 1920 960" },
        { QUORVANE_RESOURCE (vyr3_svg), "vyr3.svg", "0 0 1920 960" },
        { QUORVANE_RESOURCE (draw_svg), "draw.svg", "0 0 32 32" },
        { QUORVANE_RESOURCE (particle_svg), "particle.svg", "0 0 32 32" },
        { QUORVANE_RESOURCE (potential_svg), "potential.svg", "0 0 32 32" },
        { QUORVANE_RESOURCE (wave_svg), "wave.svg", "0 0 32 32" },
        { QUORVANE_RESOURCE (combined_svg), "combined.svg", "0 0 48 24" },
        { QUORVANE_RESOURCE (parallel_svg), "parallel.svg", "0 0 48 24" },
    };
    // View boxes are compared as exact strings, so "0 0 48.0 24" would not match.
    for (const auto& c : canvases)
    {
        EXPECT_EQ (originalFileName (c.icon), c.file);
        auto svg = juce::XmlDocument::parse (juce::String::fromUTF8 (c.icon.data, c.icon.size));
        ASSERT_NE (svg, nullptr) << c.file;
        EXPECT_EQ (svg->getStringAttribute ("viewBox"), c.viewBox) << c.file;
    }

    struct Shape
    {
        Resource icon;
        const char* path;
        bool round;
    };
    // The flag selects round caps and joins for the curved shapes, or butt caps and mitre joins
    // for the angular ones.
    const Shape shapes[] = {
        { QUORVANE_RESOURCE (sine_svg), "M4 12 C 9 2, 19 2, 24 12 S 39 22, 44 12", true },
        { QUORVANE_RESOURCE (ramp_svg), "M4 22 L44 2 L44 22", false },
        { QUORVANE_RESOURCE (tri_svg), "M4 22 L24 2 L44 22", true },
        { QUORVANE_RESOURCE (square_svg), "M4 22 L4 2 L24 2 L24 22 L44 22", false },
        { QUORVANE_RESOURCE (noise_svg), "M4 22 L12 22 L12 10 L20 10 L20 18 L28 18 L28 6 L36 6 L36 20 L44 20", false },
        { QUORVANE_RESOURCE (perlin_svg), "M4 12 C 10 4, 14 20, 20 12 S 30 6, 36 18 S 42 20, 44 12", true },
    };
    for (const auto& s : shapes)
    {
        SCOPED_TRACE (s.icon.symbol);
        auto svg = juce::XmlDocument::parse (juce::String::fromUTF8 (s.icon.data, s.icon.size));
        ASSERT_NE (svg, nullptr);
        EXPECT_EQ (svg->getStringAttribute ("viewBox"), "0 0 48 24");
        EXPECT_EQ (svg->getIntAttribute ("width"), 48);
        EXPECT_EQ (svg->getIntAttribute ("height"), 24);
        // Exactly one child element means the single path checked below is the whole drawing.
        ASSERT_EQ (svg->getNumChildElements(), 1);
        const auto* path = svg->getChildByName ("path");
        ASSERT_NE (path, nullptr);
        EXPECT_EQ (path->getStringAttribute ("d"), s.path);
        EXPECT_EQ (path->getStringAttribute ("fill"), "none");
        EXPECT_EQ (path->getStringAttribute ("stroke"), "#00E5FF");
        EXPECT_EQ (path->getDoubleAttribute ("stroke-width"), 2.0);
        EXPECT_EQ (path->getStringAttribute ("stroke-linecap"), s.round ? "round" : "butt");
        EXPECT_EQ (path->getStringAttribute ("stroke-linejoin"), s.round ? "round" : "miter");
    }
}

// The draw cursor's tip must fall on its hotspot, and the other three cursor drawings must be
// centred on their 32-unit canvas.
TEST (EmbeddedResources, CursorHotspotsLieOnTheirDrawings)
{
    // The draw cursor's hotspot is the pen tip, at 1 % across and 87.5 % down of the image the
    // drawing is fitted into: the leftmost painted pixel must be there.
    auto pen = drawable (QUORVANE_RESOURCE (draw_svg));
    ASSERT_NE (pen, nullptr);
    const auto image = render (*pen, 64, 64);
    // An x of 64 marks that no tip has been found yet; it also ends the column scan once a tip is
    // found.
    juce::Point<int> tip { 64, 0 };
    // Columns are scanned left to right, stopping after the first column with a pixel above half
    // alpha; the inner loop keeps scanning, so the lowest such pixel in that column wins.
    for (int x = 0; x < 64 && tip.x == 64; ++x)
        for (int y = 0; y < 64; ++y)
            if (image.getPixelAt (x, y).getAlpha() > 128)
                tip = { x, y };
    // 1 % of 64 pixels is 0.64, so the tip should lie in column 1, within 2 pixels.
    EXPECT_LE (std::abs (tip.x - 1), 2);
    // 87.5 % of 64 pixels is row 56, allowed to be off by 3.
    EXPECT_LE (std::abs (tip.y - 56), 3);

    // The other three cursors take their hotspot at the image centre: their drawings are centred.
    for (const auto& r :
         { QUORVANE_RESOURCE (particle_svg), QUORVANE_RESOURCE (potential_svg), QUORVANE_RESOURCE (wave_svg) })
    {
        auto d = drawable (r);
        ASSERT_NE (d, nullptr) << r.symbol;
        // The bounds are in the drawable's own units, which for these icons form a 32×32 view box,
        // so the centre should be (16, 16).
        const auto centre = d->getDrawableBounds().getCentre();
        EXPECT_NEAR (centre.x, 16.0f, 0.75f) << r.symbol;
        EXPECT_NEAR (centre.y, 16.0f, 0.75f) << r.symbol;
    }
}

// Each panel image must be a PNG of the stated size with alpha; the face, bezel, map frame and
// logo must also be transparent or opaque exactly where the layout needs them.
TEST (EmbeddedResources, ImagesHaveTheirSizesAndWindows)
{
    struct Case
    {
        Resource image;
        const char* file;
        int w;
        int h;
    };
    const Case cases[] = {
        { QUORVANE_RESOURCE (bg_png), "bg.png", 1536, 1024 },
        { QUORVANE_RESOURCE (lcdFrame_png), "lcdFrame.png", 794, 533 },
        { QUORVANE_RESOURCE (logo_png), "logo.png", 1085, 42 },
        { QUORVANE_RESOURCE (lcdRing_png), "lcdRing.png", 441, 248 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        EXPECT_EQ (originalFileName (c.image), c.file);
        juce::MemoryInputStream stream (c.image.data, (size_t) c.image.size, false);
        // canUnderstand checks only the PNG signature; loadFrom then decodes the image fully.
        EXPECT_TRUE (juce::PNGImageFormat().canUnderstand (stream));
        const auto image = juce::ImageFileFormat::loadFrom (c.image.data, (size_t) c.image.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.w);
        EXPECT_EQ (image.getHeight(), c.h);
        // An alpha channel is required, because the window checks below depend on transparency.
        EXPECT_TRUE (image.hasAlphaChannel());
    }

    // The panel face is opaque except for its window onto the wave display.
    const auto bg = decode (QUORVANE_RESOURCE (bg_png));
    // The face's window over the wave display must be fully transparent.
    EXPECT_EQ (maxAlphaIn (bg, panelToImage (displayArea, bg)), 0);
    // The spots lie 60 pixels in from each corner (1476 = 1536 − 60, 964 = 1024 − 60) plus one in
    // the upper middle.
    for (auto spot : { juce::Point<int> { 60, 60 }, { 1476, 60 }, { 60, 964 }, { 1476, 964 }, { 760, 200 } })
        EXPECT_EQ (bg.getPixelAt (spot.x, spot.y).getAlpha(), 255) << spot.toString();

    // The bezel covers the wave view: opaque corners, clear glass in the middle.
    const auto ring = decode (QUORVANE_RESOURCE (lcdRing_png));
    // The bezel's opposite corner pixels of its 441×248 image must be opaque.
    EXPECT_EQ (ring.getPixelAt (0, 0).getAlpha(), 255);
    EXPECT_EQ (ring.getPixelAt (440, 247).getAlpha(), 255);
    // With 60 pixels trimmed from every edge, the glass must be almost clear.
    EXPECT_LT (maxAlphaIn (ring, ring.getBounds().reduced (60)), 40);

    // The map frame, placed centred and only shrunk into its bounds, leaves the map uncovered.
    const auto frame = decode (QUORVANE_RESOURCE (lcdFrame_png));
    // Reproduces the placement used to draw the frame: the 794×533 image shrinks by min(264/794,
    // 174/533) ≈ 0.326 to about 259×174 and is centred, so it starts near x 386.4.
    const auto toFrame = juce::RectanglePlacement (juce::RectanglePlacement::centred
                                                   | juce::RectanglePlacement::onlyReduceInSize)
                             .getTransformToFit (frame.getBounds().toFloat(), mapFrameArea);
    // The inverse maps the map's rectangle back into frame pixels: its left edge 390 becomes about
    // (390 − 386.4)/0.326 ≈ 11.
    const auto mapInImage = mapArea.transformedBy (toFrame.inverted()).toNearestInt();
    // Trimming 5 pixels allows for rounding and anti-aliasing at the edges of the opening.
    EXPECT_EQ (maxAlphaIn (frame, mapInImage.reduced (5)), 0);
    // The top middle of the frame must be opaque.
    EXPECT_EQ (frame.getPixelAt (frame.getWidth() / 2, 10).getAlpha(), 255);

    // The logo shows the name on a clear ground.
    const auto logo = decode (QUORVANE_RESOURCE (logo_png));
    // The top-left pixel must be clear, and the band from x 380 to 705 must hold at least one
    // fully opaque pixel of the lettering.
    EXPECT_EQ (logo.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (maxAlphaIn (logo, { 380, 0, 325, 42 }), 255);
}

// For each source, the eight light frames must leave the display clear, move clockwise from the
// top as k grows, and lean red for source 0 and green for source 1.
TEST (EmbeddedResources, LightsChaseRoundTheDisplayWithoutCoveringIt)
{
    // The display centre (516.5, 352.5) in panel units scales by 1536/1035 to about (766.5, 523.1)
    // in light pixels.
    const juce::Point<float> centre = displayArea.getCentre() * (1536.0f / 1035.0f);
    for (int source = 0; source < 2; ++source)
    {
        double previousAngle = 0.0;
        for (int k = 0; k < 8; ++k)
        {
            const auto& r = lights (source)[(size_t) k];
            SCOPED_TRACE (r.symbol);
            EXPECT_EQ (originalFileName (r),
                       juce::String ("light") + juce::String (k) + "_" + juce::String (source) + ".png");
            const auto image = decode (r);
            // The lights must be the same size as the face, so that the panel-to-image scale holds
            // for them.
            ASSERT_EQ (image.getWidth(), 1536);
            ASSERT_EQ (image.getHeight(), 1024);
            EXPECT_EQ (maxAlphaIn (image, panelToImage (displayArea, image)), 0);

            // Where the light is brightest, and in which colour.
            const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
            double sx = 0.0, sy = 0.0, sw = 0.0, red = 0.0, green = 0.0;
            // Sampling every second pixel on each axis reads a quarter of the pixels, which still
            // gives a stable centroid.
            for (int y = 0; y < image.getHeight(); y += 2)
                for (int x = 0; x < image.getWidth(); x += 2)
                {
                    const auto p = bits.getPixelColour (x, y);
                    // Only nearly opaque pixels count, so the centroid and colour follow the
                    // bright core of the light rather than its glow.
                    if (p.getAlpha() < 200)
                        continue;
                    sx += x;
                    sy += y;
                    sw += 1.0;
                    red += p.getRed();
                    green += p.getGreen();
                }
            // More than 20 samples make sure the centroid is defined and not just a stray pixel.
            ASSERT_GT (sw, 20.0);
            // Clockwise on screen from the top: the angle from straight up grows with k.
            const double angle = std::atan2 (sx / sw - centre.x, -(sy / sw - centre.y));
            // Negative angles (the left half) are moved to π..2π, so a clockwise chase that starts
            // near the top has strictly rising angles.
            const double wrapped = angle < 0.0 ? angle + juce::MathConstants<double>::twoPi : angle;
            if (k > 0)
            {
                EXPECT_GT (wrapped, previousAngle);
            }
            previousAngle = wrapped;
            // Sums over the bright pixels decide the colour family: source 0 must total more red
            // than green, and source 1 the reverse.
            if (source == 0)
            {
                EXPECT_GT (red, green);
            }
            else
            {
                EXPECT_GT (green, red);
            }
        }
    }
}

// Renders every image and icon into one picture in the build folder for a person to look at:
// the main panel as the editor layers it, the lights, and each icon as drawn and recoloured.
TEST (EmbeddedResources, ContactSheetRenders)
{
    const int width = 1600;
    // 1430 pixels of height fit the last icon row: 1060 + 3·90 + 84 = 1414.
    juce::Image sheet (juce::Image::ARGB, width, 1430, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff202428));
    // The labels use the embedded monospace font, loaded from memory as in the font test.
    auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::ShareTechMonoRegular_ttf,
                                                             (size_t) BinaryData::ShareTechMonoRegular_ttfSize);
    g.setFont (juce::Font (typeface).withHeight (13.0f));

    // The main panel: screen behind, face, two lights, the bezel over a wave, logo and map frame.
    const auto panel = mainPanel.withPosition (10.0f, 10.0f);
    // Screen colour and two guide lines are drawn first, so they show only through the face's
    // transparent window.
    g.setColour (juce::Colour (0xff0a2426));
    g.fillRect (panel);
    g.setColour (juce::Colour (0xff62cdc5).withAlpha (0.5f));
    g.drawHorizontalLine ((int) (panel.getY() + displayArea.getY() - 1), panel.getX() + displayArea.getX(),
                          panel.getX() + displayArea.getRight());
    g.drawHorizontalLine ((int) (panel.getY() + displayArea.getBottom() + 1), panel.getX() + displayArea.getX(),
                          panel.getX() + displayArea.getRight());
    g.setOpacity (1.0f);
    // The face fills the panel exactly, since both have the same 3:2 ratio.
    g.drawImage (decode (QUORVANE_RESOURCE (bg_png)), panel, juce::RectanglePlacement::fillDestination);
    // Two chase frames are drawn at different opacities to show one light fading as the next
    // brightens.
    g.setOpacity (0.45f);
    g.drawImage (decode (lights (0)[0]), panel, juce::RectanglePlacement::stretchToFit);
    g.setOpacity (0.95f);
    g.drawImage (decode (lights (0)[1]), panel, juce::RectanglePlacement::stretchToFit);
    g.setOpacity (1.0f);
    const auto view = displayArea + panel.getPosition();
    g.setColour (juce::Colours::black);
    // Draws a sine inside a Gaussian across the view: u runs from −0.5 to 0.5, the envelope
    // exp(−40u²) falls to about 4.5e-5 at the edges, and 60 radians give roughly 9.5 cycles.
    g.fillRect (view);
    juce::Path wave;
    for (int i = 0; i < (int) view.getWidth(); ++i)
    {
        const float u = (float) i / view.getWidth() - 0.5f;
        const juce::Point<float> p { view.getX() + (float) i,
                                     view.getCentreY() - 55.0f * std::exp (-u * u * 40.0f) * std::sin (u * 60.0f) };
        i == 0 ? wave.startNewSubPath (p) : wave.lineTo (p);
    }
    g.setColour (juce::Colour (0xff62cdc5));
    g.strokePath (wave, juce::PathStrokeType (1.5f));
    // The bezel goes over the wave so that its clear glass can be judged against a moving trace.
    g.drawImage (decode (QUORVANE_RESOURCE (lcdRing_png)), view, juce::RectanglePlacement::fillDestination);
    g.drawImage (decode (QUORVANE_RESOURCE (logo_png)),
                 juce::Rectangle<float> (414.0f, 645.0f, 207.0f, 8.0f) + panel.getPosition(),
                 juce::RectanglePlacement::fillDestination);
    // The map's backing is filled before the frame is placed over it with the same placement the
    // frame test reproduces.
    g.setColour (juce::Colour (0xff102a2c));
    g.fillRect (mapArea + panel.getPosition());
    g.drawImage (decode (QUORVANE_RESOURCE (lcdFrame_png)), mapFrameArea + panel.getPosition(),
                 juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);

    // The same face and the map frame on their own, large enough to judge.
    g.drawImage (decode (QUORVANE_RESOURCE (lcdRing_png)), { 1060.0f, 10.0f, 441.0f, 248.0f },
                 juce::RectanglePlacement::centred);
    g.drawImage (decode (QUORVANE_RESOURCE (lcdFrame_png)), { 1060.0f, 270.0f, 520.0f, 349.0f },
                 juce::RectanglePlacement::centred);
    g.drawImage (decode (QUORVANE_RESOURCE (logo_png)), { 10.0f, 710.0f, 1085.0f, 42.0f },
                 juce::RectanglePlacement::centred);

    // The sixteen lights, each on its own panel face.
    for (int source = 0; source < 2; ++source)
        for (int k = 0; k < 8; ++k)
        {
            // Each cell is 192×128, an eighth of the 1536×1024 images; the eighth column ends at
            // 10 + 7·196 + 192 = 1574, inside the 1600-pixel width.
            juce::Rectangle<float> cell (10.0f + (float) k * 196.0f, 770.0f + (float) source * 140.0f, 192.0f, 128.0f);
            // Each light is shown over its own copy of the face, since a light alone is mostly
            // transparent.
            g.drawImage (decode (QUORVANE_RESOURCE (bg_png)), cell, juce::RectanglePlacement::stretchToFit);
            g.drawImage (decode (lights (source)[(size_t) k]), cell, juce::RectanglePlacement::stretchToFit);
            g.setColour (juce::Colours::white);
            g.drawText (lights (source)[(size_t) k].symbol, cell.removeFromTop (16.0f).toNearestInt(),
                        juce::Justification::centredLeft);
        }

    // Every icon: as drawn, then in the two source colours the widgets swap in.
    const juce::Colour swaps[] { juce::Colour (0xffed9de4), juce::Colour (0xffa7cf93) };
    int index = 0;
    for (const auto& icon : allIcons())
    {
        // Six icons per row in 262-pixel steps: the sixth cell ends at 1576, and index / 6 picks
        // the row.
        const juce::Rectangle<float> cell (10.0f + (float) (index % 6) * 262.0f, 1060.0f + (float) (index / 6) * 90.0f,
                                           256.0f, 84.0f);
        ++index;
        g.setColour (juce::Colour (0xff101316));
        g.fillRect (cell);
        g.setColour (juce::Colours::white);
        g.drawText (icon.symbol, cell.withHeight (16.0f).toNearestInt(), juce::Justification::centredLeft);
        auto area = cell.withTrimmedTop (18.0f).reduced (4.0f);
        auto d = drawable (icon);
        ASSERT_NE (d, nullptr);
        // The left 120 pixels show the icon as drawn; each 60-pixel slot after it shows one
        // swapped colour.
        d->drawWithin (g, area.removeFromLeft (120.0f), juce::RectanglePlacement::centred, 1.0f);
        for (const auto& colour : swaps)
        {
            // Each swap recolours a copy, so the original keeps the placeholder colour that the
            // next replaceColour must match.
            auto copy = d->createCopy();
            copy->replaceColour (iconColour, colour);
            copy->drawWithin (g, area.removeFromLeft (60.0f).reduced (4.0f), juce::RectanglePlacement::centred, 1.0f);
        }
    }

    // The sheet is written beside the test executable, so it lands in the build folder.
    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory()
                          .getChildFile ("resource-contact-sheet.png");
    // A JUCE FileOutputStream writes at the end of an existing file, so the old sheet is deleted
    // first to avoid appending to it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
}
