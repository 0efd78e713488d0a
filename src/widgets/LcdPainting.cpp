/*
 * Paints the shared LCD look. drawLCDBackground layers an almost opaque black ground, a radial
 * glow ellipse, a diagonal sheen, four corner glows and optional scanlines, all derived from one
 * dark base colour computed from the tint. The LcdGlow overload only converts the enum to its
 * number, and drawFramedLCDPanel adds a frame. radialGradient builds the gradients from stop
 * lists, and drawCornerBrackets draws the bracket frame of the LCD-style controls.
 */
#include "widgets/LcdPainting.h"

#include "shared/Constants.h"

#include <cmath>

namespace
{
struct GradientStop
{
    float position;
    juce::Colour colour;
};

// The first and last stops become the end colours at centre and at onRadius; only the stops
// between them are added with their positions, so the end positions are not read. Expects at least
// two stops.
juce::ColourGradient radialGradient (juce::Point<float> centre, juce::Point<float> onRadius,
                                     std::initializer_list<GradientStop> stops)
{
    const auto& first = *stops.begin();
    const auto& last = *(stops.end() - 1);
    juce::ColourGradient gradient (first.colour, centre, last.colour, onRadius, true);
    for (auto it = stops.begin() + 1; it != stops.end() - 1; ++it)
        gradient.addColour (it->position, it->colour);
    return gradient;
}

constexpr float scanlinePeakAlpha = 0.06f;
} // namespace

float lcdScanlineAlpha (int row, int rowCount)
{
    // A single row, or none, gets the peak alpha and avoids dividing by zero.
    if (rowCount <= 1)
        return scanlinePeakAlpha;
    // t is the row's distance from the middle as a fraction of the height, 0 to 0.5; d doubles it
    // to 0..1. Alpha is then 0.06 at the centre row and about 0.06 x e^-6 ≈ 0.00015 at the first
    // and last rows.
    const float t = std::abs ((float) row / (float) (rowCount - 1) - 0.5f);
    const float d = 2.0f * t;
    return scanlinePeakAlpha * std::exp (-6.0f * d * d);
}

void drawLCDBackground (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint, LcdGlow glow, bool scanlines)
{
    drawLCDBackground (g, area, tint, (float) glow, scanlines);
}

void drawLCDBackground (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint, float glowScale,
                        bool scanlines)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    if (w <= 0.0f || h <= 0.0f)
        return;

    // Keeps the tint's hue but cuts saturation to 60% within 0.05..0.35 and brightness to 35%
    // within 0.1..0.35, so any tint yields a dark, muted colour: a tint with saturation 1 and
    // brightness 1 gives 0.35 and 0.35.
    const auto base = juce::Colour::fromHSV (tint.getHue(), juce::jlimit (0.05f, 0.35f, 0.6f * tint.getSaturation()),
                                             juce::jlimit (0.1f, 0.35f, 0.35f * tint.getBrightness()), 1.0f);
    const auto bright = base.withMultipliedBrightness (1.15f);
    const auto black = juce::Colours::black;
    const auto clear = juce::Colours::transparentBlack;

    g.setColour (black.withAlpha (0.96f));
    g.fillRect (area);

    // Glow: an ellipse around the inner area, scaled by glowScale.
    const float innerW = juce::jmax (0.0f, 0.88f * w), innerH = juce::jmax (0.0f, 0.8f * h);
    // The inner area is 88% x 80% of the area, offset 6% and 10%; subtracting (inner - glow) / 2
    // keeps the ellipse centred there whatever glowScale is.
    const float glowW = glowScale * innerW, glowH = glowScale * innerH;
    const juce::Rectangle<float> ellipse (x + 0.06f * w + (innerW - glowW) / 2.0f,
                                          y + 0.1f * h + (innerH - glowH) / 2.0f, glowW, glowH);
    const auto centre = ellipse.getCentre();
    // The gradient radius is 0.575 x glowH, taken from the ellipse height and not its width.
    g.setGradientFill (radialGradient (centre, centre.translated (0.575f * glowH, 0.0f),
                                       { { 0.0f, bright.withAlpha (0.75f) },
                                         { 0.12f, bright.withAlpha (0.55f) },
                                         { 0.30f, base.withAlpha (0.32f) },
                                         { 0.60f, black.withAlpha (0.85f) },
                                         { 1.0f, black } }));
    g.fillEllipse (ellipse);

    // Sheen across the whole area.
    juce::ColourGradient sheen (base.withAlpha (0.045f), x - 0.1275f * w, y + 0.1275f * h, clear, x + 0.85f * w,
                                y - 0.2125f * h, false);
    sheen.addColour (0.35, base.withAlpha (0.02f));
    sheen.addColour (0.7, clear);
    g.setGradientFill (sheen);
    g.fillRect (area);

    // Corner glows, top-left, top-right, bottom-left, bottom-right.
    const float r = 0.33f * juce::jmin (w, h);
    // Each corner's gradient radius is r√2 (corner to corner + (r, r)), and everything past 0.35
    // of it is clear, so only a patch near each corner is tinted although the whole area is
    // filled.
    for (const auto corner : { area.getTopLeft(), area.getTopRight(), area.getBottomLeft(), area.getBottomRight() })
    {
        g.setGradientFill (radialGradient (
            corner, corner.translated (r, r),
            { { 0.0f, base.withAlpha (0.1f) }, { 0.1f, base.withAlpha (0.07f) }, { 0.35f, clear }, { 1.0f, clear } }));
        g.fillRect (area);
    }

    if (! scanlines)
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    const int ix = juce::roundToInt (x), iy = juce::roundToInt (y), iw = juce::roundToInt (w),
              rows = juce::roundToInt (h);
    // Rows are rounded to whole pixels; only even rows from the top are lit, each one pixel high,
    // with alpha varying by position.
    for (int row = 0; row < rows; row += 2)
    {
        g.setColour (juce::Colours::white.withAlpha (lcdScanlineAlpha (row, rows)));
        g.fillRect (ix, iy + row, iw, 1);
    }
}

void drawFramedLCDPanel (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    drawLCDBackground (g, bounds.toFloat(), Constants::LCD_TINT, LcdGlow::headerFooter, true);
    // The frame is drawn after the background so it sits on top.
    g.setColour (Constants::HEADFOOT_BORDER_COLOR);
    g.drawRect (bounds, 1);
}

// Each corner gets a horizontal and a vertical bar of length arm and width thickness, both
// starting at the outer corner, so they overlap in a thickness-sized square; arms longer than half
// a side make neighbouring brackets meet.
void drawCornerBrackets (juce::Graphics& g, juce::Rectangle<float> box, float thickness, float arm)
{
    const float left = box.getX(), top = box.getY(), right = box.getRight(), bottom = box.getBottom();
    g.fillRect (left, top, arm, thickness);
    g.fillRect (left, top, thickness, arm);
    g.fillRect (right - arm, top, arm, thickness);
    g.fillRect (right - thickness, top, thickness, arm);
    g.fillRect (left, bottom - thickness, arm, thickness);
    g.fillRect (left, bottom - arm, thickness, arm);
    g.fillRect (right - arm, bottom - thickness, arm, thickness);
    g.fillRect (right - thickness, bottom - arm, thickness, arm);
}
