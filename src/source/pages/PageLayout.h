#pragma once

#include "shared/Constants.h"
#include "widgets/ModulationButton.h"
#include "widgets/WidgetBases.h"

#include <cmath>

// Natural sizes of the wave pages' controls and the slider rows they share, read at layout
// time so that they follow the UI scale.
namespace PageLayout
{
inline int scaled (float sizeAtScaleOne)
{
    return juce::roundToInt (sizeAtScaleOne * Constants::UI_SCALE);
}

// A push button: its text in the selection font and room for its frame.
inline int buttonWidth (const juce::String& text)
{
    const float textWidth = (float) juce::roundToInt (Constants::SELECTION_FONT.getStringWidthFloat (text));
    return juce::roundToInt (textWidth + 0.7f * (float) Constants::BUTTON_HEIGHT);
}

// A round switch with its caption to the right.
inline int toggleWidth (const juce::String& text)
{
    return (int) std::ceil (Constants::LABEL_FONT.getStringWidthFloat (text))
           + juce::jmin (Constants::TOGGLE_HEIGHT - 2, 96) + 2 * Constants::LABEL_GAP + scaled (4.0f);
}

// One row height for a caption beside a horizontal slider without its own caption.
inline int rowHeight (const ControlLabel& label)
{
    return juce::jmax (Constants::SLIDER_THICKNESS, label.getTrueHeight());
}

// A row at y: the caption from x0 to xs lifted by lift, the slider from xs, and the
// modulation button, if any, centred on the row beside the slider.
inline void placeRow (ControlLabel& label, juce::Component& slider, ModButton* modButton, int x0, int xs, int y,
                      int height, int lift)
{
    using namespace Constants;
    label.setBounds (x0, y + lift, xs, height);
    slider.setBounds (xs, y, SLIDER_LENGTH, height);
    if (modButton != nullptr)
        modButton->setBounds (xs + MOD_BUTTON_SLIDER_OFF_X, y + (height / 2 - MOD_BUTTON_SIZE / 2), MOD_BUTTON_SIZE,
                              MOD_BUTTON_SIZE);
}
} // namespace PageLayout
