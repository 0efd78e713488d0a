// A kept drawing: painted once per size and pixel scale, and its copy looks like the
// drawing painted directly.

#include "widgets/CachedDrawing.h"

#include <gtest/gtest.h>

namespace
{
// A gradient and a thin line: what resampling or an offset would smear.
void paintSample (juce::Graphics& g, juce::Rectangle<int> area)
{
    // A radial gradient (the last argument true) centred at the top-left corner, reaching out to
    // the far corner.
    g.setGradientFill (juce::ColourGradient (juce::Colours::darkblue, 0.0f, 0.0f, juce::Colours::orange,
                                             (float) area.getWidth(), (float) area.getHeight(), true));
    g.fillRect (area);
    g.setColour (juce::Colours::white);
    g.drawHorizontalLine (area.getHeight() / 2, 0.0f, (float) area.getWidth());
}

juce::Image paintedAt (float scale, const std::function<void (juce::Graphics&)>& paint)
{
    // At scale 2 the image is 240 by 240, and the transform below keeps the drawing's logical
    // coordinates at 120 at either scale.
    constexpr int size = 120;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (size * scale), juce::roundToInt (size * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    paint (g);
    return image;
}

// Compares each ARGB channel separately and returns false at the first pixel where any channel
// differs by more than the tolerance.
bool samePixels (const juce::Image& a, const juce::Image& b, int tolerance)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto pa = a.getPixelAt (x, y).getPixelARGB(), pb = b.getPixelAt (x, y).getPixelARGB();
            if (std::abs (pa.getAlpha() - pb.getAlpha()) > tolerance || std::abs (pa.getRed() - pb.getRed()) > tolerance
                || std::abs (pa.getGreen() - pb.getGreen()) > tolerance
                || std::abs (pa.getBlue() - pb.getBlue()) > tolerance)
                return false;
        }
    return true;
}
} // namespace

TEST (CachedDrawing, PaintsOncePerSizeAndScaleAndCopiesWhatDirectPaintingDraws)
{
    CachedDrawing kept (paintSample);
    const juce::Rectangle<int> bounds (10, 20, 100, 80);
    // Paints what the kept copy should show: origin moved to the bounds and clipped to their size,
    // so the two images can be compared pixel by pixel.
    const auto direct = [&] (juce::Graphics& g) {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (bounds.getPosition());
        g.reduceClipRegion (bounds.withZeroOrigin());
        paintSample (g, bounds.withZeroOrigin());
    };

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const int paintsBefore = kept.getPaintCount();
        const auto copied = paintedAt (scale, [&] (juce::Graphics& g) { kept.draw (g, bounds); });
        paintedAt (scale, [&] (juce::Graphics& g) { kept.draw (g, bounds); });
        // Two draws at one scale add only one paint, because the second copies the kept image.
        EXPECT_EQ (kept.getPaintCount(), paintsBefore + 1) << "painted again for the same size and scale";
        EXPECT_TRUE (samePixels (copied, paintedAt (scale, direct), 2));
    }

    // Another size, or a request, paints it anew.
    paintedAt (1.0f, [&] (juce::Graphics& g) { kept.draw (g, bounds.withWidth (60)); });
    // One paint each for scales 1 and 2, plus one for the new width, makes 3.
    EXPECT_EQ (kept.getPaintCount(), 3);
    // After invalidation the same size and scale paints again, taking the count to 4.
    kept.invalidate();
    paintedAt (1.0f, [&] (juce::Graphics& g) { kept.draw (g, bounds.withWidth (60)); });
    EXPECT_EQ (kept.getPaintCount(), 4);
}
