#pragma once

#include "shared/Constants.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Gradients and disc geometry that the bevelled and round buttons (ControlButton,
// ControlToggle, ControlTrigger) paint with.
namespace ButtonPainting
{
inline juce::ColourGradient diagonalGradient (juce::Rectangle<float> area, juce::Colour topLeft,
                                              juce::Colour bottomRight)
{
    return { topLeft, area.getTopLeft(), bottomRight, area.getBottomRight(), false };
}

// A radial gradient from centre to the point edge, with two more stops; a stop at 0
// replaces the centre colour, as the framework's gradient does.
inline juce::ColourGradient radialGradient (juce::Point<float> centre, juce::Colour inner, juce::Point<float> edge,
                                            juce::Colour outer, double firstStop, juce::Colour firstColour,
                                            double secondStop, juce::Colour secondColour)
{
    juce::ColourGradient gradient (inner, centre, outer, edge, true);
    gradient.addColour (firstStop, firstColour);
    gradient.addColour (secondStop, secondColour);
    return gradient;
}

// The square of side d at (x, y), as a circle's bounds.
inline juce::Rectangle<float> disc (float x, float y, float d)
{
    return { x, y, juce::jmax (0.0f, d), juce::jmax (0.0f, d) };
}

// The disc shrunk by inset on every side, about its centre.
inline juce::Rectangle<float> insetDisc (juce::Rectangle<float> circle, float inset)
{
    return circle.reduced (inset);
}

// Where the text of a round control begins: right of the disc with two caption gaps.
inline juce::Rectangle<int> textRightOfDisc (juce::Rectangle<int> bounds, float discDiameter)
{
    const int left = bounds.getX() + (int) (2.0f * (float) Constants::LABEL_GAP + discDiameter);
    return bounds.withLeft (juce::jmin (left, bounds.getRight()));
}
} // namespace ButtonPainting
