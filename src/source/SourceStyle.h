#pragma once

#include <juce_graphics/juce_graphics.h>

// What every per-source panel derives from its source index (0 = "I", 1 = "II"): its
// accent colour.
namespace SourceStyle
{
juce::Colour accent (int source);

// f x length rounded half to even: panels place their children at fractions of their size.
int fraction (float f, int length);
} // namespace SourceStyle
