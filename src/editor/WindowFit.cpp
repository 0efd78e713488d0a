/*
 * Sizes the editor's window for a display and maps any window size back to the scale and centred
 * area where the layout fits. fitWindowToDisplay derives one uniform scale from the user area, the
 * frame and the base size. layoutScaleFor and layoutAreaAt then serve whatever size the window
 * ends up with.
 */
#include "editor/WindowFit.h"

#include "shared/Constants.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float smallestWindowScale = 0.1f;

int roundHalfEven (float v)
{
    // In the default rounding mode ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return (int) std::nearbyint (v);
}
} // namespace

std::optional<WindowFit> fitWindowToDisplay (int userWidth, int userHeight, int baseWidth, int baseHeight,
                                             int frameWidth, int frameHeight)
{
    if (userWidth < 1 || userHeight < 1)
        return std::nullopt;

    const float sx = (float) userWidth * Constants::WINDOW_SCALE_MAX / (float) baseWidth;
    const float sy = (float) userHeight * Constants::WINDOW_SCALE_MAX / (float) baseHeight;
    float scale = 1.0f;
    // Both branches amount to the smaller of 1, sx and sy, so the base size is never grown.
    if (sx < 1.0f)
        scale = std::min (sx, sy);
    else if (sy < 1.0f)
        scale = sy;
    // The frame and the editor together within the user area.
    scale = std::min ({ scale, (float) (userWidth - std::max (0, frameWidth)) / (float) baseWidth,
                        (float) (userHeight - std::max (0, frameHeight)) / (float) baseHeight });
    // Even a frame that leaves no room, giving a negative ratio, still yields a tenth of the base
    // size.
    scale = std::max (scale, smallestWindowScale);

    return WindowFit { scale, roundHalfEven ((float) baseWidth * scale), roundHalfEven ((float) baseHeight * scale) };
}

float layoutScaleFor (int width, int height, int baseWidth, int baseHeight)
{
    // E.g. window 1000x300, base 800x600: the smaller of 0.5 and 1.25, so 0.5.
    const float scale = std::min ((float) height / (float) baseHeight, (float) width / (float) baseWidth);
    return std::min (scale, 1.0f);
}

juce::Rectangle<int> layoutAreaAt (int width, int height, int baseWidth, int baseHeight, float scale)
{
    // E.g. window 1000x300, base 800x600, scale 0.5: a 400x300 layout at (300, 0); an odd leftover
    // goes to the right or bottom.
    const int w = std::min (width, roundHalfEven ((float) baseWidth * scale));
    const int h = std::min (height, roundHalfEven ((float) baseHeight * scale));
    return { (width - w) / 2, (height - h) / 2, w, h };
}
