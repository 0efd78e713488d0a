#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// How big the editor's window may be on a display: the base size, shrunk uniformly so
// that it takes at most WINDOW_SCALE_MAX of the display's user area in either direction,
// never grown beyond the base size and never below a tenth of it. A frame that the window
// around the editor adds (the standalone program's title bar) must fit beside it: on a
// low screen the margin left by WINDOW_SCALE_MAX is smaller than a title bar.
struct WindowFit
{
    float scale = 1.0f;
    int width = 0;
    int height = 0;
};

// Nothing when the user area is narrower or lower than one pixel.
std::optional<WindowFit> fitWindowToDisplay (int userWidth, int userHeight, int baseWidth, int baseHeight,
                                             int frameWidth = 0, int frameHeight = 0);

// The uniform scale at which a window of this size shows the base layout: the smaller of
// the two ratios, at most 1.
float layoutScaleFor (int width, int height, int baseWidth, int baseHeight);

// Where the layout lies in a window of this size: the base size at the given scale, centred.
// A window of another shape, or larger than the layout at that scale (a host may enlarge its
// window; another editor may hold the shared scale lower), keeps the layout's proportions and
// leaves a margin around it. A window smaller than the layout cuts it to its own size.
juce::Rectangle<int> layoutAreaAt (int width, int height, int baseWidth, int baseHeight, float scale);
