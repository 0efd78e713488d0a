#pragma once

#include "shared/Constants.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// Natural widths of the switch-like controls of the source pages, measured from their text
// at the current UI scale, so that the pages follow the scale.
namespace ControlSizes
{
// A push button: its text in the selection font and room for its bevel.
inline int buttonWidth (const juce::String& text)
{
    const float textWidth = (float) juce::roundToInt (Constants::SELECTION_FONT.getStringWidthFloat (text));
    return juce::roundToInt (textWidth + 0.7f * (float) Constants::BUTTON_HEIGHT);
}

// A round switch with its caption to the right.
inline int toggleWidth (const juce::String& text)
{
    return 2 * Constants::LABEL_GAP + juce::jmin (Constants::TOGGLE_HEIGHT - 2, 96)
           + (int) std::ceil (Constants::LABEL_FONT.getStringWidthFloat (text))
           + juce::roundToInt (4.0f * Constants::UI_SCALE);
}

// A momentary round button with its text to the right.
inline int triggerWidth (const juce::String& text)
{
    return juce::jmin (Constants::TRIGGER_HEIGHT - 2, 60) + 2 * Constants::LABEL_GAP
           + juce::roundToInt (Constants::LABEL_FONT.getStringWidthFloat (text));
}
} // namespace ControlSizes
