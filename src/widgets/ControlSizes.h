#pragma once

#include "shared/Constants.h"
#include "widgets/ControlBox.h"
#include "widgets/ControlKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// Natural sizes of the controls as panels and pages place them, read at layout time so that
// they follow the UI scale.
namespace ControlSizes
{
inline int scaled (float sizeAtScaleOne)
{
    return juce::roundToInt (sizeAtScaleOne * Constants::UI_SCALE);
}

// A push button or push-button switch: its text in the selection font and room for its frame.
inline int buttonWidth (const juce::String& text)
{
    const float textWidth = (float) juce::roundToInt (Constants::SELECTION_FONT.getStringWidthFloat (text));
    return juce::roundToInt (textWidth + 0.7f * (float) Constants::BUTTON_HEIGHT);
}

// A round switch with its caption to the right.
inline int toggleWidth (const juce::String& text)
{
    return 2 * Constants::LABEL_GAP + juce::jmin (Constants::TOGGLE_HEIGHT - 2, 96)
           + (int) std::ceil (Constants::LABEL_FONT.getStringWidthFloat (text)) + scaled (4.0f);
}

// A momentary round button with its text to the right.
inline int triggerWidth (const juce::String& text)
{
    return juce::jmin (Constants::TRIGGER_HEIGHT - 2, 60) + 2 * Constants::LABEL_GAP
           + juce::roundToInt (Constants::LABEL_FONT.getStringWidthFloat (text));
}

template <typename T>
juce::Rectangle<int> knobSize (ControlKnob<T>& knob)
{
    auto& label = knob.getLabel();
    return { juce::jmax (Constants::KNOB_HEIGHT, label.getTrueWidth()),
             label.getTrueHeight() + Constants::LABEL_GAP + Constants::KNOB_HEIGHT };
}

// The value-box size is refreshed first, so that the size follows the UI scale.
template <typename T>
juce::Rectangle<int> boxSize (ControlBox<T>& box)
{
    const int height = box.getTrueHeight();
    return { juce::jmax (box.getSlider().getTextBoxWidth(), box.getLabel().getTrueWidth()), height };
}
} // namespace ControlSizes
