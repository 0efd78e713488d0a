/*
 * Builds one modulation envelope's controls, each linked to its parameter in the value tree state,
 * and lays them out. The four ADSR sliders sit in a row of equal cells near the right edge. The
 * legato button and the reps box share a column centred left of that row. Index 0 picks the first
 * envelope's parameters; any other index picks the second.
 */
#include "editor/modulation/ModEnvComponent.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "widgets/ControlSizes.h"

ModEnvComponent::ModEnvComponent (Params& p, juce::uint8 index) : params (&p), envIndex (index)
{
    auto& apvts = params->apvts;
    const auto accent = Constants::NEUTRAL_COLOR;
    // Any index but 0 maps to the second envelope, so no index reaches past the second.
    const auto& env = params->modulatorParams.envs[envIndex == 0 ? 0u : 1u];

    addAndMakeVisible (legatoButton);
    legatoButton.linkAndAttach (apvts, parameterIdOf (env.legato));
    legatoButton.setup ("Legato", "(Env Legato) Enables legato retrigger of envelope", accent);

    // Gives the four sliders one identical setup, differing only in parameter, caption and
    // tooltip.
    const auto addSlider = [&] (ControlSlider<float>& slider, const juce::RangedAudioParameter* parameter,
                                const juce::String& text, const juce::String& tooltip) {
        addAndMakeVisible (slider);
        slider.linkAndAttach (apvts, parameterIdOf (parameter));
        slider.setup (text, true, true, tooltip, accent);
    };
    addSlider (attackSlider, env.attack, "A", "(Env Attack) Attack of the modulator ADSR envelope");
    addSlider (decaySlider, env.decay, "D", "(Env Decay) Decay of the modulator ADSR envelope");
    addSlider (sustainSlider, env.sustain, "S", "(Env Sustain) Sustain of the modulator ADSR envelope");
    addSlider (releaseSlider, env.release, "R", "(Env Release) Release of the modulator ADSR envelope");

    addAndMakeVisible (repsLabel);
    repsLabel.setup ("Reps", Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centredLeft);

    addAndMakeVisible (repsBox);
    repsBox.linkAndAttach (apvts, parameterIdOf (env.reps));
    repsBox.setup (
        "Reps", false,
        "(Env Repetitions) Repetitions of the modulator ADSR envelope. Highest value is infinite repetitions (looping)",
        accent);
    // Reps is an integer parameter, so its box shows whole numbers.
    repsBox.getSlider().setNumDecimalPlacesToDisplay (0);
}

ModEnvComponent::~ModEnvComponent() = default;

void ModEnvComponent::resized()
{
    const int w = getWidth(), h = getHeight();

    // Every cell takes the attack slider's size, whatever the width of its letter.
    auto& cellLabel = attackSlider.getLabel();
    // The cell is at least the slider's thickness, and wider only where the "A" caption is wider.
    const int cellWidth = juce::jmax (Constants::SLIDER_THICKNESS, cellLabel.getTrueWidth());
    const int cellHeight = cellLabel.getTrueHeight() + Constants::LABEL_GAP + Constants::SLIDER_LENGTH;
    // The row ends 1% of the width short of the right edge: e.g. w = 400, cellWidth = 30 gives x0
    // = 400 - 120 - 4 = 276.
    const int x0 = w - 4 * cellWidth - juce::roundToInt (0.01f * (float) w);
    int x = x0;
    for (auto* slider : { &attackSlider, &decaySlider, &sustainSlider, &releaseSlider })
    {
        slider->setBounds (x, 0, cellWidth, cellHeight);
        x += cellWidth;
    }

    const int buttonWidth = ControlSizes::buttonWidth ("Legato");
    // The button's column ends where the sliders start, whatever the rounding at a scale.
    const int cx = juce::jmin (juce::roundToInt (0.4f * (float) w), x0 - (buttonWidth + 1) / 2);
    // Legato sits at 46% of the height, in the column centred on cx.
    legatoButton.setBounds (cx - buttonWidth / 2, juce::roundToInt (0.46f * (float) h), buttonWidth,
                            Constants::BUTTON_HEIGHT);

    // Legato and Reps high enough that the caption stays clear of the engraved rule that runs
    // from the logo across the bottom of the panel, at every scale.
    const int repsTop = juce::roundToInt (0.71f * (float) h);
    repsBox.updateTextBoxStyle();
    // The reps box is centred on the same column as Legato.
    repsBox.setBounds (cx - Constants::SLIDER_BOX_WIDTH / 2, repsTop, Constants::SLIDER_BOX_WIDTH,
                       Constants::SLIDER_BOX_HEIGHT);

    // The label sits left of the box with a gap of 1.5 label gaps. Its top centres a label-height
    // box on the box's middle, while it takes its own true height.
    const int labelWidth = repsLabel.getTrueWidth();
    repsLabel.setBounds (cx - Constants::SLIDER_BOX_WIDTH / 2 - labelWidth
                             - juce::roundToInt (1.5f * (float) Constants::LABEL_GAP),
                         repsTop + Constants::SLIDER_BOX_HEIGHT / 2 - Constants::LABEL_HEIGHT / 2, labelWidth,
                         repsLabel.getTrueHeight());
}
