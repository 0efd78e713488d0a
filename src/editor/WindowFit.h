#pragma once

#include <optional>

// How big the editor's window may be on a display: the base size, shrunk uniformly so
// that it takes at most WINDOW_SCALE_MAX of the display's user area in either direction,
// never grown beyond the base size and never below a tenth of it.
struct WindowFit
{
    float scale = 1.0f;
    int width = 0;
    int height = 0;
};

// Nothing when the user area is narrower or lower than one pixel.
std::optional<WindowFit> fitWindowToDisplay (int userWidth, int userHeight, int baseWidth, int baseHeight);

// The uniform scale at which a window of this size shows the base layout: the smaller of
// the two ratios, at most 1.
float layoutScaleFor (int width, int height, int baseWidth, int baseHeight);
