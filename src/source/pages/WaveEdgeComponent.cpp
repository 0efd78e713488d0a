/*
 * Builds and lays out the source's edge page. It ties a radio, a captioned slider and two switches
 * to their parameters through the value tree state, using the source's accent. Nothing here
 * depends on another parameter, so no callbacks are registered and every control stays visible.
 * resized stacks the controls from the top at fixed fractions of the page height.
 */
#include "source/pages/WaveEdgeComponent.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "source/SourceStyle.h"
#include "source/pages/PageControls.h"
#include "source/pages/PageLayout.h"

WaveEdgeComponent::WaveEdgeComponent (Params& p, juce::uint8 sourceIndex) : params (&p), source (sourceIndex)
{
    auto& apvts = params->apvts;
    // Any source index other than 0 reads the second source's parameters.
    const auto& sourceParams = params->synthParams.sources[source == 0 ? 0 : 1];
    const auto accent = SourceStyle::accent (source);

    addAndMakeVisible (edgeModeRadio);
    edgeModeRadio.setup ("Edge Mode", true, false, SourceParams::EdgeModeValues, 1,
                         "(Edge Mode) Energy behavior at the left and right edges. Recommend normalized Amp Mode for "
                         "Mirror",
                         accent);
    edgeModeRadio.linkAndAttach (apvts, parameterIdOf (sourceParams.edgeMode_));

    PageControls::addCaption (*this, edgeFadeLabel, "Edge Fade", true);
    addAndMakeVisible (edgeFadeSlider);
    edgeFadeSlider.linkAndAttach (apvts, parameterIdOf (sourceParams.edgeFade_));
    edgeFadeSlider.setup ("Edge Fade", false, false,
                          "(Edge Fade) Fading window at the edges to prevent clicking or to shape", accent);

    PageControls::addSwitch (*this, noisyEdgesToggle, true, apvts, sourceParams.dirtyEdges_, "Noisy Edges",
                             "(Noisy Edges) Edge mode handling injects noise into the waveform", accent);
    PageControls::addSwitch (*this, flipEdgesToggle, true, apvts, sourceParams.flipEdges_, "Flip Plane Values",
                             "(Flip Edges) Real and imaginary plane values are swapped at the edges", accent);
}

// Has nothing to remove, since no parameter callbacks are registered.
WaveEdgeComponent::~WaveEdgeComponent() = default;

void WaveEdgeComponent::resized()
{
    using namespace Constants;
    const int w = getWidth(), h = getHeight();
    const auto p = [w] (float f) { return SourceStyle::fraction (f, w); };
    const auto q = [h] (float f) { return SourceStyle::fraction (f, h); };

    const int x0 = p (0.03f);
    // The height covers the radio, its caption and the label gap.
    edgeModeRadio.setBounds (x0, 0, ControlSizes::scaled (155.0f),
                             RADIO_HEIGHT + edgeModeRadio.getLabel().getTrueHeight() + LABEL_GAP);

    // The row height is measured from the edge-fade caption and sets both the caption's and the
    // slider's height.
    const int yf = q (0.38f), row = PageLayout::rowHeight (edgeFadeLabel);
    const int labelWidth = edgeFadeLabel.getTrueWidth();
    // The caption sits two scaled units above the slider so its text lines up with the track.
    edgeFadeLabel.setBounds (x0, yf + ControlSizes::scaled (-2.0f), labelWidth, row);
    // The slider starts past the caption's measured width plus two label gaps.
    edgeFadeSlider.setBounds (x0 + labelWidth + 2 * LABEL_GAP, yf, SLIDER_LENGTH, row);

    // Each switch's width is measured from its text; these strings must match the ones given to
    // addSwitch, or the measured width won't fit the shown text.
    noisyEdgesToggle.setBounds (x0, q (0.57f), ControlSizes::toggleWidth ("Noisy Edges"), TOGGLE_HEIGHT);
    flipEdgesToggle.setBounds (x0, q (0.78f), ControlSizes::toggleWidth ("Flip Plane Values"), TOGGLE_HEIGHT);
}
