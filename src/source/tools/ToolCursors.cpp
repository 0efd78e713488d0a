/*
 * Builds the mouse cursors of the cursor tools for one source. Each SVG from the binary data is
 * recoloured to the source's accent and rendered into an image, and the constructor fills a table
 * by tool index that forTool looks up. An image that cannot be built falls back to the normal
 * cursor, as does an unknown tool index.
 */
#include "source/tools/ToolCursors.h"

#include "shared/Constants.h"
#include "shared/ValueLists.h"
#include "source/SourceStyle.h"

#include <BinaryData.h>

// The colour the cursor SVGs are drawn in; drawCursorImage replaces it with the source's accent.
const juce::Colour ToolCursors::kCursorBaseColour { 0xff00e5ff };

namespace
{
struct CursorImage
{
    const char* svg;
    int svgSize;
};

// The image drawn in the colour and fitted into size x size pixels; null when it cannot be read.
juce::Image drawCursorImage (const CursorImage& source, juce::Colour colour, int size)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (source.svg, source.svgSize));
    // An unparsable SVG or a size below 1 yields a null image, which makeCursor turns into the
    // normal cursor.
    if (xml == nullptr || size < 1)
        return {};
    auto drawable = juce::Drawable::createFromSVG (*xml);
    if (drawable == nullptr)
        return {};

    drawable->replaceColour (ToolCursors::kCursorBaseColour, colour);
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The drawing is centred and scaled to fit with its proportions kept, on the transparent
    // background the image constructor cleared.
    drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    return image;
}

juce::MouseCursor makeCursor (const CursorImage& source, juce::Colour colour, int size, juce::Point<int> hotSpot)
{
    const auto image = drawCursorImage (source, colour, size);
    if (! image.isValid())
        return juce::MouseCursor::NormalCursor;
    return { image, hotSpot.x, hotSpot.y };
}
} // namespace

ToolCursors::ToolCursors (int source) : standard (juce::MouseCursor::NormalCursor)
{
    const auto colour = SourceStyle::accent (source).withAlpha (1.0f);
    const int size = Constants::CURSOR_SIZE;
    const juce::Point<int> centre (size / 2, size / 2);
    // The pen is smaller, with its tip on the point it draws.
    const int penSize = juce::roundToInt (0.8f * (float) size);
    // For a 32-pixel cursor, the pen is 26 pixels (25.6 rounded) and its hot spot is (0, 23), near
    // the bottom-left corner.
    const juce::Point<int> penTip (juce::roundToInt (0.01f * (float) penSize),
                                   juce::roundToInt (0.875f * (float) penSize));

    cursors[Constants::cursorParticle] = makeCursor ({ BinaryData::particle_svg, BinaryData::particle_svgSize }, colour,
                                                     size, centre);
    cursors[Constants::cursorPotential] = makeCursor ({ BinaryData::potential_svg, BinaryData::potential_svgSize },
                                                      colour, size, centre);
    cursors[Constants::cursorDraw] = makeCursor ({ BinaryData::draw_svg, BinaryData::draw_svgSize }, colour, penSize,
                                                 penTip);
    cursors[Constants::cursorWave] = makeCursor ({ BinaryData::wave_svg, BinaryData::wave_svgSize }, colour, size,
                                                 centre);
}

const juce::MouseCursor& ToolCursors::forTool (int tool) const
{
    // A tool outside the table gets the standard cursor instead of reading past the end.
    if (tool >= 0 && tool < (int) cursors.size())
        return cursors[(size_t) tool];
    return standard;
}
