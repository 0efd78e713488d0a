/*
 * Builds the three whole-voice controls, each linked to its SynthParams parameter by identifier,
 * and places them. Drive sits at the left margin and spread sits against the right margin, both on
 * the top row. The portamento box is centred on the lower row, at 0.61 of the height.
 */
#include "editor/panels/GlobalComponent.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "widgets/ControlSizes.h"

GlobalComponent::GlobalComponent (Params& p) : params (&p)
{
    auto& apvts = params->apvts;
    const auto accent = Constants::NEUTRAL_COLOR;
    const auto& synth = params->synthParams;

    addAndMakeVisible (spreadKnob);
    spreadKnob.linkAndAttach (apvts, parameterIdOf (synth.stereoSpread_));
    spreadKnob.setup ("Spread", "(Stereo Spread) Cheap stereo spread of the signal", accent);

    addAndMakeVisible (driveKnob);
    driveKnob.linkAndAttach (apvts, parameterIdOf (synth.distortion_));
    driveKnob.setup ("Drive", "(Drive) Simple distortion for the whole signal", accent);

    addAndMakeVisible (portamentoBox);
    portamentoBox.linkAndAttach (apvts, parameterIdOf (synth.portamento_));
    portamentoBox.setup ("Portamento", true, "(Portamento) Time in ms for the portamento pitch glide", accent);
}

GlobalComponent::~GlobalComponent() = default;

void GlobalComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // The margin is 6% of the width on both sides; for w = 300 it is 18.
    const int margin = juce::roundToInt (0.06f * (float) w);
    const int top = juce::roundToInt (0.02f * (float) h);

    driveKnob.setBounds (ControlSizes::knobSize (driveKnob).withPosition (margin, top));
    // Measured from the dial, not the caption: a wide caption reaches past the margin.
    spreadKnob.setBounds (ControlSizes::knobSize (spreadKnob).withPosition (w - margin - Constants::KNOB_HEIGHT, top));

    const auto box = ControlSizes::boxSize (portamentoBox);
    // Centred: half the width minus half the box's natural width, which is the wider of its value
    // box and its caption.
    portamentoBox.setBounds (box.withPosition (w / 2 - box.getWidth() / 2, juce::roundToInt (0.61f * (float) h)));
}
