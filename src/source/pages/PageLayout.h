#pragma once

#include "shared/Constants.h"
#include "widgets/ControlLabel.h"
#include "widgets/ControlSizes.h"
#include "widgets/ModButton.h"

#include <cmath>

// The slider rows the wave pages share, read at layout time so that they follow the UI scale.
namespace PageLayout
{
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
