#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The LCD-screen look that the header, footer, panels and LCD-style controls share.

// How far the LCD background's glow reaches, as a multiple of its inner area.
enum class LcdGlow
{
    panel = 1,         // the main panel: the glow just fills the inner area
    map = 9,           // the modulation map
    headerFooter = 100 // header and footer: only the bright centre of the glow shows
};

// Eight bars, two at each corner of box and flush with its outer edges: the bracket frame
// of the LCD-style controls.
void drawCornerBrackets (juce::Graphics& g, juce::Rectangle<float> box, float thickness, float arm);

// The dark LCD-screen background: ground, glow, sheen, corner glows and, when asked,
// scanlines on every second row. Draws nothing into an empty area.
void drawLCDBackground (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint, float glowScale,
                        bool scanlines);
void drawLCDBackground (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint, LcdGlow glow,
                        bool scanlines);

// The header's and footer's look: the LCD background with the wide glow and scanlines, in
// a one-pixel frame.
void drawFramedLCDPanel (juce::Graphics& g, juce::Rectangle<int> bounds);

// The alpha of scanline row j of n rows (rows 0, 2, 4, ... are drawn), strongest in the
// middle.
float lcdScanlineAlpha (int row, int rowCount);
