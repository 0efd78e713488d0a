#pragma once

#include <juce_graphics/juce_graphics.h>

// The three embedded typefaces, each created once on first use from any thread. Characters
// they lack are drawn from fonts on the system that have them (FallbackTypeface).
namespace Fonts
{
juce::Typeface::Ptr michroma();
juce::Typeface::Ptr interLight();
juce::Typeface::Ptr shareTech();

// A font of the typeface at a pixel height (the JUCE 7 form of FontOptions).
juce::Font make (juce::Typeface::Ptr typeface, float height);

// An installed typeface (the framework's own fonts, such as those of its dialog boxes) that
// draws the characters it lacks from other fonts, made once per typeface and kept for the
// process; a typeface that already falls back is returned as it is.
juce::Typeface::Ptr withFallback (juce::Typeface::Ptr installed);
// The same font with its typeface falling back.
juce::Font withFallback (const juce::Font& font);
} // namespace Fonts
