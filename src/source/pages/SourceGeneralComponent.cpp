/*
 * Builds one source's general page: a transpose knob plus fine, gain and pan boxes, each bound to
 * that source's parameters, with modulation buttons for transpose, gain and pan. resized() lays
 * them out at fractions of the page. Gain and pan sit on the top row at 4% and 63% of the width.
 * The transpose knob sits lower on the left, and the fine box sits on the right at 61% of the
 * height.
 */
#include "source/pages/SourceGeneralComponent.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "source/SourceStyle.h"

namespace
{
// Width of a box as it lays itself out: its field or its caption, whichever is wider.
int naturalWidth (ControlBox<float>& box)
{
    // The style is applied before the text box width is read, so the width reflects the current
    // style.
    box.updateTextBoxStyle();
    return juce::jmax (box.getSlider().getTextBoxWidth(), box.getLabel().getTrueWidth());
}
} // namespace

SourceGeneralComponent::SourceGeneralComponent (Params& p, juce::uint8 sourceIndex)
    : params (&p),
      source (sourceIndex),
      transposeMod (p.modulatorParams),
      gainMod (p.modulatorParams),
      panMod (p.modulatorParams)
{
    auto& apvts = params->apvts;
    // Any index but 0 selects the second source's parameters.
    const auto& sourceParams = params->synthParams.sources[source == 0 ? 0 : 1];
    const auto accent = SourceStyle::accent (source);

    addAndMakeVisible (transposeKnob);
    transposeKnob.setup ("Transpose", "(Transpose) Pitch transposition in semitones", accent);
    transposeKnob.linkAndAttach (apvts, parameterIdOf (sourceParams.transpose_));
    // Set after linking, so the knob displays whole numbers.
    transposeKnob.getSlider().setNumDecimalPlacesToDisplay (0);

    const auto setUpMod = [&] (ModButton& button, DestinationType destination) {
        addAndMakeVisible (button);
        button.setupForSource (destination, source, accent);
    };
    const auto setUpBox = [&] (ControlBox<float>& box, const juce::String& label, const juce::String& help,
                               const juce::RangedAudioParameter* parameter) {
        addAndMakeVisible (box);
        // withAlpha (1.0f) makes the boxes' accent opaque whatever alpha the accent has.
        box.setup (label, true, help, accent.withAlpha (1.0f));
        box.linkAndAttach (apvts, parameterIdOf (parameter));
    };

    setUpMod (transposeMod, destPitch);
    setUpBox (fineBox, "Fine", "(Fine Tuning) Fine tuning of the pitch", sourceParams.fineTuning_);
    setUpBox (gainBox, "Gain", "(Gain) Gain of the source oscillator", sourceParams.gain_);
    setUpMod (gainMod, destGain);
    setUpBox (panBox, "Pan", "(Pan) Pan of the source oscillator", sourceParams.pan_);
    setUpMod (panMod, destPan);
}

SourceGeneralComponent::~SourceGeneralComponent() = default;

void SourceGeneralComponent::resized()
{
    using namespace Constants;
    const int w = getWidth(), h = getHeight();
    const auto p = [w] (float f) { return SourceStyle::fraction (f, w); };
    const auto q = [h] (float f) { return SourceStyle::fraction (f, h); };

    const int gainHeight = gainBox.getTrueHeight();
    gainBox.setBounds (p (0.04f), q (0.02f), naturalWidth (gainBox), gainHeight);
    // Offset from the box's left edge, not from its measured width, so it stays put when the box's
    // text widens.
    gainMod.setBounds (p (0.04f) + MOD_BUTTON_BOX_OFF_X, q (0.02f) + MOD_BUTTON_BOX_OFF_Y, MOD_BUTTON_SIZE,
                       MOD_BUTTON_SIZE);

    const int panHeight = panBox.getTrueHeight();
    panBox.setBounds (p (0.63f), q (0.02f), naturalWidth (panBox), panHeight);
    // Centred under SLIDER_BOX_WIDTH rather than the pan box's measured width, and placed
    // LABEL_GAP below the box.
    panMod.setBounds (p (0.63f) + SLIDER_BOX_WIDTH / 2 - MOD_BUTTON_SIZE / 2, q (0.02f) + panHeight + LABEL_GAP,
                      MOD_BUTTON_SIZE, MOD_BUTTON_SIZE);

    auto& knobLabel = transposeKnob.getLabel();
    const int knobWidth = juce::jmax (KNOB_HEIGHT, knobLabel.getTrueWidth());
    // The knob is as wide as the wider of dial and caption, and tall enough for dial, caption and
    // gap.
    transposeKnob.setBounds (p (0.04f), q (0.41f), knobWidth, KNOB_HEIGHT + knobLabel.getTrueHeight() + LABEL_GAP);
    // Placed by the fine box's row, not by the knob's top.
    transposeMod.setBounds (p (0.04f) + knobWidth / 2 + MOD_BUTTON_KNOB_OFF_X, q (0.61f) + MOD_BUTTON_BOX_OFF_Y,
                            MOD_BUTTON_SIZE, MOD_BUTTON_SIZE);

    // Shares its x with the pan box and its row at 61% of the height with the transpose mod
    // button.
    fineBox.setBounds (p (0.63f), q (0.61f), naturalWidth (fineBox), fineBox.getTrueHeight());
}
