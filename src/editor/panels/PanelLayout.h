#pragma once

#include "widgets/Knob.h"
#include "widgets/NumberBoxes.h"

// Natural sizes of the value controls, as the panels place them.
namespace PanelLayout
{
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

// A push-button switch: its text in the selection font and room for its frame.
inline int switchWidth (const juce::String& text)
{
    const float textWidth = (float) juce::roundToInt (Constants::SELECTION_FONT.getStringWidthFloat (text));
    return juce::roundToInt (textWidth + 0.7f * (float) Constants::BUTTON_HEIGHT);
}

inline int scaled (float sizeAtScaleOne)
{
    return juce::roundToInt (sizeAtScaleOne * Constants::UI_SCALE);
}
} // namespace PanelLayout
