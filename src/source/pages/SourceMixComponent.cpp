#include "source/pages/SourceMixComponent.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "source/SourceStyle.h"

namespace
{
enum FilterRouting
{
    routingParallel = 0,
    routingSerial = 1
};
} // namespace

SourceMixComponent::SourceMixComponent (Params& p, juce::uint8 sourceIndex) : params (&p), source (sourceIndex)
{
    auto& apvts = params->apvts;
    const auto& sourceParams = params->synthParams.sources[source == 0 ? 0 : 1];
    const auto accent = SourceStyle::accent (source);

    const auto setUpSend = [&] (ControlLabel& label, const juce::String& shortName, ControlBox<float>& box,
                                const juce::String& name, const juce::RangedAudioParameter* parameter, bool visible) {
        addChildComponent (label);
        label.setVisible (visible);
        label.setup (shortName, Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centredLeft);
        addChildComponent (box);
        box.setVisible (visible);
        box.setup (name, false, "(To " + name + ") Gain of the source oscillator sent to " + name,
                   accent.withAlpha (1.0f));
        box.linkAndAttach (apvts, parameterIdOf (parameter));
    };
    setUpSend (toFilterALabel, "Filt A", toFilterABox, "Filter A", sourceParams.toFilterA_, true);
    setUpSend (toFilterBLabel, "Filt B", toFilterBBox, "Filter B", sourceParams.toFilterB_, false);

    const auto setUpStage = [&] (ControlSlider<float>& slider, const juce::RangedAudioParameter* parameter,
                                 const juce::String& letter, const juce::String& what) {
        addAndMakeVisible (slider);
        slider.setup (letter, true, true, "(Amp Env " + letter + ") " + what + " of the amplitude ADSR envelope",
                      accent);
        slider.linkAndAttach (apvts, parameterIdOf (parameter));
    };
    setUpStage (attackSlider, sourceParams.ampEnvA_, "A", "Attack");
    setUpStage (decaySlider, sourceParams.ampEnvD_, "D", "Decay");
    setUpStage (sustainSlider, sourceParams.ampEnvS_, "S", "Sustain");
    setUpStage (releaseSlider, sourceParams.ampEnvR_, "R", "Release");

    // The routing may change on any thread (host automation runs on the audio thread in
    // the plug-in).
    removeFilterRouteCallback = params->synthParams.filterRoute_->addCallback (
        [this] (int routing) { routingUpdate.set (routing); });
}

SourceMixComponent::~SourceMixComponent()
{
    // Waits for a call under way on another thread, so none can trigger the update later.
    removeFilterRouteCallback();
}

void SourceMixComponent::showRouting (int routing)
{
    const bool parallel = routing == routingParallel;
    toFilterBLabel.setVisible (parallel);
    toFilterBBox.setVisible (parallel);
    repaint();
}

void SourceMixComponent::resized()
{
    using namespace Constants;
    const int w = getWidth(), h = getHeight();
    const auto p = [w] (float f) { return SourceStyle::fraction (f, w); };
    const auto q = [h] (float f) { return SourceStyle::fraction (f, h); };

    // Four adjacent columns, all as wide and high as the attack slider wants to be.
    const int x0 = p (0.01f), y0 = q (0.02f);
    auto& stageLabel = attackSlider.getLabel();
    const int sliderWidth = juce::jmax (stageLabel.getTrueWidth(), SLIDER_THICKNESS);
    const int sliderHeight = stageLabel.getTrueHeight() + LABEL_GAP + SLIDER_LENGTH;
    int column = 0;
    for (auto* slider : { &attackSlider, &decaySlider, &sustainSlider, &releaseSlider })
        slider->setBounds (x0 + column++ * sliderWidth, y0, sliderWidth, sliderHeight);

    // Each send: a value box with its short label vertically centred to its right.
    const int xb = p (0.47f);
    const int labelHeight = toFilterALabel.getTrueHeight();
    const int labelOffset = SLIDER_BOX_HEIGHT / 2 - labelHeight / 2;
    const int xl = xb + SLIDER_BOX_WIDTH + juce::roundToInt (1.5f * (float) LABEL_GAP);
    // High enough that the lower caption stays clear of the engraved rule that runs from the
    // logo across the bottom of the page, at every scale.
    const int yA = q (0.48f), yB = q (0.72f);
    toFilterABox.setBounds (xb, yA, SLIDER_BOX_WIDTH, SLIDER_BOX_HEIGHT);
    toFilterALabel.setBounds (xl, yA + labelOffset, toFilterALabel.getTrueWidth(), labelHeight);
    toFilterBBox.setBounds (xb, yB, SLIDER_BOX_WIDTH, SLIDER_BOX_HEIGHT);
    toFilterBLabel.setBounds (xl, yB + labelOffset, toFilterBLabel.getTrueWidth(), labelHeight);
}
