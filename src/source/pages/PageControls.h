#pragma once

#include "params/ParameterId.h"
#include "shared/Constants.h"
#include "widgets/ControlLabel.h"
#include "widgets/LCDBox.h"

#include <juce_audio_processors/juce_audio_processors.h>

// How to add a control: see the note in editor/panels/GlobalComponent.h.

// How the wave pages add their plain controls: shown or hidden, as their reactions start.
// Captions, switches and LCD boxes only; a page sets its knobs and sliders up itself
// (addAndMakeVisible, linkAndAttach with parameterIdOf, setup), as SimulationComponent does
// its speed knob and WaveWarpComponent its sliders with their modulation buttons.
namespace PageControls
{
// A caption in the label font and colour, left-aligned.
inline void addCaption (juce::Component& page, ControlLabel& label, const juce::String& text, bool visible)
{
    page.addChildComponent (label);
    label.setVisible (visible);
    label.setup (text, Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centredLeft);
}

// A push button or round toggle bound to the parameter, then given its text, help text and accent.
template <typename Switch>
void addSwitch (juce::Component& page, Switch& control, bool visible, juce::AudioProcessorValueTreeState& apvts,
                const juce::RangedAudioParameter* parameter, const juce::String& text, const juce::String& help,
                juce::Colour accent)
{
    page.addChildComponent (control);
    control.setVisible (visible);
    control.linkAndAttach (apvts, parameterIdOf (parameter));
    control.setup (text, help, accent);
}

// A caption in the LCD label font and colour, left-aligned: the cursor tool pages'.
inline void addLcdCaption (juce::Component& page, ControlLabel& label, const juce::String& text, bool visible)
{
    page.addChildComponent (label);
    label.setVisible (visible);
    label.setup (text, Constants::LCD_LABEL_FONT, Constants::LCD_LABEL_COLOR, juce::Justification::centredLeft);
}

// An LCD value box without a caption of its own (a caption beside it names it), bound to
// the parameter, then given its help text and accent.
inline void addLcdBox (juce::Component& page, LCDBox<float>& box, bool visible,
                       juce::AudioProcessorValueTreeState& apvts, const juce::RangedAudioParameter* parameter,
                       const juce::String& name, const juce::String& help, juce::Colour accent)
{
    page.addChildComponent (box);
    box.setVisible (visible);
    box.linkAndAttach (apvts, parameterIdOf (parameter));
    box.setup (name, false, help, accent);
}
} // namespace PageControls
