#pragma once

#include <juce_graphics/juce_graphics.h>

// The three embedded typefaces, each created once on first use from any thread.
namespace Fonts
{
juce::Typeface::Ptr michroma();
juce::Typeface::Ptr interLight();
juce::Typeface::Ptr shareTech();

// A font of the typeface at a pixel height (the JUCE 7 form of FontOptions).
juce::Font make (juce::Typeface::Ptr typeface, float height);
} // namespace Fonts
