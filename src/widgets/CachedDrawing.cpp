/*
 * Keeps a drawing as an image: the constructor picks the pixel format from the coverage, and draw
 * repaints the image only when its area or pixel scale has changed, then copies it back down to
 * logical size.
 */
#include "widgets/CachedDrawing.h"

CachedDrawing::CachedDrawing (Painter paintDrawing, Coverage coverage)
    : painter (std::move (paintDrawing)),
      format (coverage == Coverage::opaque ? juce::Image::RGB : juce::Image::ARGB)
{}

void CachedDrawing::draw (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    if (bounds.isEmpty())
        return;

    // One image pixel per screen pixel, so that the copy is as sharp as painting directly.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto area = bounds.withZeroOrigin();
    // Only the size counts, so bounds that merely move reuse the image.
    if (! image.isValid() || area != imageFor || scale != imageScale)
    {
        image = juce::Image (format, juce::jmax (1, juce::roundToInt ((float) area.getWidth() * scale)),
                             juce::jmax (1, juce::roundToInt ((float) area.getHeight() * scale)), true);
        juce::Graphics imageGraphics (image);
        imageGraphics.addTransform (juce::AffineTransform::scale (scale));
        painter (imageGraphics, area);
        imageFor = area;
        imageScale = scale;
        ++paintCount;
    }

    // At scale 1 image pixels are logical pixels, so no transform is needed.
    if (scale == 1.0f)
        g.drawImageAt (image, bounds.getX(), bounds.getY());
    else
        g.drawImageTransformed (
            image,
            juce::AffineTransform::scale (1.0f / scale).translated ((float) bounds.getX(), (float) bounds.getY()));
}
