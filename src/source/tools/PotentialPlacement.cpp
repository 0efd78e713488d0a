/*
 * Hit-tests, converts and edits potential lists for the potential tool, mapping between screen and
 * wave positions through the display mapping.
 */
#include "source/tools/PotentialPlacement.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

namespace PotentialPlacement
{
namespace
{
constexpr int lastPosition = Utilities::gridSize - 1;

int clampedCount (int count)
{
    return std::clamp (count, 0, Utilities::maxPotentials);
}
} // namespace

int pick (const Utilities::PTables& list, int count, float screenX, DisplayPositionMapping::ViewAmounts amounts)
{
    // Each marker's position is mapped to screen space before the test, so the reach is a fixed
    // screen distance.
    for (int i = 0; i < clampedCount (count); ++i)
    {
        const float wave = (float) list.positions[(size_t) i] / (float) Utilities::gridSize;
        if (std::abs (screenX - DisplayPositionMapping::waveToScreen (wave, amounts)) < pickReach)
            return i;
    }
    return -1;
}

int positionUnder (float screenX, DisplayPositionMapping::ViewAmounts amounts)
{
    const float u = DisplayPositionMapping::screenToWave (screenX, amounts);
    // u 1 would round to 512, one past the grid, hence the limit.
    return std::min (juce::roundToInt ((float) Utilities::gridSize * u), lastPosition);
}

int movedPosition (int startPosition, float u, float u0)
{
    // Start 100, moved from u0 0.4 to u 0.5, gives 100 + round(51.2) = 151.
    return std::clamp (startPosition + juce::roundToInt ((float) Utilities::gridSize * (u - u0)), 0, lastPosition);
}

Utilities::PTables withAdded (const Utilities::PTables& list, int count, int position, int type)
{
    auto copy = list;
    // A count that is negative or at capacity returns the list unchanged.
    if (count >= 0 && count < Utilities::maxPotentials)
    {
        copy.positions[(size_t) count] = position;
        copy.types[(size_t) count] = type;
    }
    return copy;
}

Utilities::PTables withMoved (const Utilities::PTables& list, int index, int position)
{
    auto copy = list;
    if (index >= 0 && index < Utilities::maxPotentials)
        copy.positions[(size_t) index] = position;
    return copy;
}

Utilities::PTables withRemoved (const Utilities::PTables& list, int count, int index)
{
    auto copy = list;
    // With count 3, removing index 1 turns positions a, b, c into a, c, c; an index at or past
    // count - 1 changes nothing.
    for (int j = std::max (index, 0); j < clampedCount (count) - 1; ++j)
    {
        copy.positions[(size_t) j] = list.positions[(size_t) j + 1];
        copy.types[(size_t) j] = list.types[(size_t) j + 1];
    }
    return copy;
}
} // namespace PotentialPlacement
