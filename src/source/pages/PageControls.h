#pragma once

#include "shared/Constants.h"
#include "widgets/WidgetBases.h"

#include <juce_audio_processors/juce_audio_processors.h>

// How the wave pages add their plain controls: shown or hidden, as their reactions start.
namespace PageControls
{
// A caption in the label font and colour, left-aligned.
inline void addCaption (juce::Component& page, ControlLabel& label, const juce::String& text, bool visible)
{
    page.addChildComponent (label);
    label.setVisible (visible);
    label.setup (text, Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centredLeft);
}

// A push button or round toggle bound to parameter id, then given its text, help text and accent.
template <typename Switch>
void addSwitch (juce::Component& page, Switch& control, bool visible, juce::AudioProcessorValueTreeState& apvts,
                const juce::String& id, const juce::String& text, const juce::String& help, juce::Colour accent)
{
    page.addChildComponent (control);
    control.setVisible (visible);
    control.linkAndAttach (apvts, id);
    control.setup (text, help, accent);
}
} // namespace PageControls
