#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A drawing kept as an image at the screen's pixel scale: painted once, then copied on every
// paint, so that what lies under controls that repaint often (the panels' gradients under
// the activity lights and the help line, the lights' stretched images) is not drawn anew
// each time. It is painted again when its size or the display's pixel scale changes, or
// after invalidate(). The copy follows the context's opacity. Message thread.
class CachedDrawing
{
public:
    // Paints the drawing into an area of its size at the origin.
    using Painter = std::function<void (juce::Graphics&, juce::Rectangle<int>)>;

    // An opaque drawing (one that covers every pixel of its area) is kept without alpha, which
    // copies faster.
    enum class Coverage
    {
        transparent,
        opaque
    };

    explicit CachedDrawing (Painter painter, Coverage coverage = Coverage::transparent);

    // Draws it at the given bounds, painting it first when nothing is kept for their size.
    void draw (juce::Graphics& g, juce::Rectangle<int> bounds);
    // The next draw paints it again.
    void invalidate() noexcept { image = {}; }

    // How many times the drawing was painted into the image.
    int getPaintCount() const noexcept { return paintCount; }

private:
    Painter painter;
    juce::Image::PixelFormat format;
    juce::Image image;
    juce::Rectangle<int> imageFor;
    float imageScale = 0.0f;
    int paintCount = 0;

    JUCE_DECLARE_NON_COPYABLE (CachedDrawing)
};
