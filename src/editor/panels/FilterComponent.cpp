/*
 * Builds one filter's controls and places them. Each control is linked to the chosen filter's
 * parameter through its parameter identifier. Filter B's two modulation buttons are set up with
 * filter A's destination numbers plus a per-filter offset, so one class serves both filters.
 * resized places the type selector at the left, the cutoff knob on the top row, the Q box centred
 * under the knob's dial, and a modulation button right of each.
 */
#include "editor/panels/FilterComponent.h"

#include "params/FilterParams.h"
#include "params/ParameterId.h"
#include "params/Params.h"
#include "widgets/ControlSizes.h"

namespace
{
// Filter B's destinations follow filter A's: cutoff and Q of each filter lie side by side.
constexpr int destinationsPerFilter = destFilterCutB - destFilterCutA;
} // namespace

FilterComponent::FilterComponent (Params& p, juce::uint8 index)
    : params (&p),
      filterIndex (index),
      cutoffModButton (p.modulatorParams),
      qModButton (p.modulatorParams)
{
    auto& apvts = params->apvts;
    const auto accent = Constants::NEUTRAL_COLOR;
    const juce::String suffix = filterIndex == 0 ? "A" : "B";
    // For index 0 the offset is 0. For index 1 it equals destFilterCutB - destFilterCutA, so the
    // cutoff button targets destFilterCutB, and the Q button targets the destination that same
    // distance on from destFilterQA.
    const int destinationOffset = destinationsPerFilter * filterIndex;
    // Any nonzero index reads the second filter's parameters.
    const auto& filter = params->synthParams.filters[filterIndex == 0 ? 0u : 1u];

    addAndMakeVisible (typeSelector);
    typeSelector.setup ("Filter " + suffix, true, FilterParams::ShapeModeValues,
                        "(Filter Type) Selects the shape for the filter. The last six options (starting with LP24) are "
                        "ladder filters instead of a biquad",
                        accent);
    typeSelector.linkAndAttach (apvts, parameterIdOf (filter.shapeMode_));

    addAndMakeVisible (cutoffKnob);
    cutoffKnob.linkAndAttach (apvts, parameterIdOf (filter.cutoff_));
    cutoffKnob.setup ("Cutoff", "(Frequency Cutoff) Frequency cutoff of the filter", accent);

    addAndMakeVisible (cutoffModButton);
    cutoffModButton.setup (destFilterCutA, destinationOffset, accent);

    addAndMakeVisible (qBox);
    qBox.linkAndAttach (apvts, parameterIdOf (filter.q_));
    qBox.setup ("Q", true, "(Q) Q or resonance of the filter", accent);

    addAndMakeVisible (qModButton);
    qModButton.setup (destFilterQA, destinationOffset, accent);
}

FilterComponent::~FilterComponent() = default;

void FilterComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int top = juce::roundToInt (0.02f * (float) h);

    const int selectorHeight = typeSelector.getLabel().getTrueHeight() + Constants::LABEL_GAP
                               + Constants::SELECTOR_HEIGHT;
    // The selector's width is 68 at UI scale 1, grown with the UI scale, and it is tall enough for
    // its caption, the label gap and one selector line.
    typeSelector.setBounds (juce::roundToInt (0.22f * (float) w), top, ControlSizes::scaled (68.0f), selectorHeight);

    const int kx = juce::roundToInt (0.62f * (float) w);
    cutoffKnob.setBounds (ControlSizes::knobSize (cutoffKnob).withPosition (kx, top));

    // The button column sits right of the dial's centre: half the dial's height, plus the offset
    // used for a knob's button.
    const int modX = kx + Constants::KNOB_HEIGHT / 2 + Constants::MOD_BUTTON_KNOB_OFF_X;
    const int modSize = Constants::MOD_BUTTON_SIZE;
    cutoffModButton.setBounds (modX, top + Constants::MOD_BUTTON_KNOB_OFF_Y, modSize, modSize);

    // Centred under the knob's dial.
    const int qTop = juce::roundToInt (0.61f * (float) h);
    const int qHeight = qBox.getTrueHeight();
    // Centred under the dial: the dial's centre minus half the box width. For kx = 124, a
    // KNOB_HEIGHT of 40 and a box width of 50, the box starts at 144 - 25 = 119.
    qBox.setBounds (kx + Constants::KNOB_HEIGHT / 2 - Constants::SLIDER_BOX_WIDTH / 2, qTop,
                    Constants::SLIDER_BOX_WIDTH, qHeight);
    // The Q button shares the cutoff button's column and is lowered by the offset used for a box's
    // button.
    qModButton.setBounds (modX, qTop + Constants::MOD_BUTTON_BOX_OFF_Y, modSize, modSize);
}
