/*
 * Maps a source index to its accent colour, any index but 0 taking source II's.
 */
#include "source/SourceStyle.h"

#include "shared/Constants.h"

namespace SourceStyle
{
juce::Colour accent (int source)
{
    return source == 0 ? Constants::SOURCE_I_COLOR : Constants::SOURCE_II_COLOR;
}

int fraction (float f, int length)
{
    return juce::roundToInt (f * (float) length);
}
} // namespace SourceStyle
