/*
 * Builds and lays out the source's amplitude page, tying each control to its parameter through the
 * value tree state and colouring it with the source's accent. The compression threshold box is
 * added hidden. A callback on the clip mode stores each new mode in ampModeUpdate, which passes it
 * to showAmpMode, and that method shows the box only in the compress mode. The destructor removes
 * that callback. resized stacks captioned slider rows with PageLayout::placeRow around the
 * selector and threshold box.
 */
#include "source/pages/WaveAmpComponent.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "shared/ValueLists.h"
#include "source/SourceStyle.h"
#include "source/pages/PageControls.h"
#include "source/pages/PageLayout.h"

WaveAmpComponent::WaveAmpComponent (Params& p, juce::uint8 sourceIndex)
    : params (&p),
      source (sourceIndex),
      preGainModButton (p.modulatorParams),
      smoothModButton (p.modulatorParams)
{
    auto& apvts = params->apvts;
    // Any source index other than 0 selects the second source's parameters; for example, an index
    // of 2 reads sources[1].
    const auto& sourceParams = params->synthParams.sources[source == 0 ? 0 : 1];
    const auto accent = SourceStyle::accent (source);

    const auto setUpLabel = [this] (ControlLabel& label, const juce::String& text) {
        PageControls::addCaption (*this, label, text, true);
    };
    const auto setUpSlider = [&] (ControlSlider<float>& slider, const juce::String& name,
                                  const juce::RangedAudioParameter* parameter, const juce::String& help) {
        addAndMakeVisible (slider);
        slider.linkAndAttach (apvts, parameterIdOf (parameter));
        slider.setup (name, false, false, help, accent);
    };
    const auto setUpMod = [&] (ModButton& button, DestinationType destination) {
        addAndMakeVisible (button);
        button.setupForSource (destination, source, accent);
    };

    setUpLabel (preGainLabel, "Pre");
    setUpSlider (preGainSlider, "Pre-Gain", sourceParams.preGain_,
                 "(Pre-Gain) Gain of the waveform before the amplitude mode");
    setUpMod (preGainModButton, destPreGain);

    addAndMakeVisible (clipModeSelector);
    clipModeSelector.setup ("Clip Mode", true, SourceParams::AmpModeValues,
                            "(Clip Mode) The amplitude clipping mode applied to the wave values", accent);
    clipModeSelector.linkAndAttach (apvts, parameterIdOf (sourceParams.ampMode_));

    // Added hidden; showAmpMode makes the box visible once a clip-mode callback delivers the
    // compress mode.
    addChildComponent (compThreshBox);
    compThreshBox.linkAndAttach (apvts, parameterIdOf (sourceParams.compressThreshold_));
    compThreshBox.setup ("Thresh", true, "(Comp Thresh) Compress threshold for the amp mode (Compression mode only)",
                         accent.withAlpha (1.0f));

    setUpLabel (postGainLabel, "Post");
    setUpSlider (postGainSlider, "Post-Gain", sourceParams.postGain_,
                 "(Post-Gain) Gain of the waveform after the amplitude mode");
    setUpLabel (smoothLabel, "Smooth");
    setUpSlider (smoothSlider, "Smooth", sourceParams.waveSmooth_, "(Wave Smooth) Smoothing amount of the waveform");
    setUpMod (smoothModButton, destSmooth);
    setUpLabel (dampLabel, "Damp");
    setUpSlider (dampSlider, "Damp", sourceParams.waveDamp_,
                 "(Wave Damp) Dampens the waveform over time, connected with Speed");

    // The callback only stores the mode, since it may run off the message thread; the returned
    // remover is kept for the destructor.
    removeAmpModeCallback = sourceParams.ampMode_->addCallback ([this] (int v) { ampModeUpdate.set (v); });
}

WaveAmpComponent::~WaveAmpComponent()
{
    // Waits for a call under way on another thread, so none can trigger the update later.
    removeAmpModeCallback();
}

void WaveAmpComponent::showAmpMode (int ampMode)
{
    // Every mode other than compress hides the threshold box.
    compThreshBox.setVisible (ampMode == Constants::compress);
    repaint();
}

void WaveAmpComponent::resized()
{
    using namespace Constants;
    const int w = getWidth(), h = getHeight();
    const auto p = [w] (float f) { return SourceStyle::fraction (f, w); };
    const auto q = [h] (float f) { return SourceStyle::fraction (f, h); };

    // One row height for every slider row; captions sit a little higher than their sliders.
    const int x0 = p (0.03f), xs = p (0.3f), lift = ControlSizes::scaled (-2.0f);
    // The row height is measured from the pre-gain caption and is reused for all four slider rows.
    const int row = PageLayout::rowHeight (preGainLabel);
    PageLayout::placeRow (preGainLabel, preGainSlider, &preGainModButton, x0, xs, 0, row, lift);

    // The selector starts below the first row, and the last row ends on the page, whatever
    // the rounding of the scaled sizes.
    const int yc = juce::jmax (q (0.155f), row);
    // The height adds the selector's own height to its caption height and the label gap.
    clipModeSelector.setBounds (x0, yc, ControlSizes::scaled (100.0f),
                                SELECTOR_HEIGHT + clipModeSelector.getLabel().getTrueHeight() + LABEL_GAP);
    // The text box style is refreshed before its width is read for the bounds below.
    compThreshBox.updateTextBoxStyle();
    // The width is the larger of the text box and the caption, so neither is cut off.
    compThreshBox.setBounds (
        p (0.48f), yc,
        juce::jmax (compThreshBox.getSlider().getTextBoxWidth(), compThreshBox.getLabel().getTrueWidth()),
        compThreshBox.getTrueHeight());

    // The cap keeps the three lower rows on the page; for example, with h = 200 and row = 50, yp
    // is at most 50 whatever the fraction gives.
    const int yp = juce::jmin (q (0.52f), h - 3 * row);
    PageLayout::placeRow (postGainLabel, postGainSlider, nullptr, x0, xs, yp, row, lift);
    PageLayout::placeRow (smoothLabel, smoothSlider, &smoothModButton, x0, xs, yp + row, row, lift);
    PageLayout::placeRow (dampLabel, dampSlider, nullptr, x0, xs, yp + 2 * row, row, lift);
}
