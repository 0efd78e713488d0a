/*
 * Builds one LFO's controls, each linked to its parameter, and lays them out in two columns
 * centred at 23% and 79% of the width. The Hz and synced rate knobs share one set of bounds, and
 * only one of them shows. The sync parameter's value picks it, read once at construction and
 * afterwards delivered by a callback on the parameter to syncUpdate, whose handler calls
 * showRateKnobFor. The destructor calls the remover that registration returned.
 */
#include "editor/modulation/ModLFOComponent.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "shared/Constants.h"
#include "widgets/ControlSizes.h"

ModLFOComponent::ModLFOComponent (Params& p, juce::uint8 index)
    : params (&p),
      lfoIndex (index),
      rateModButton (p.modulatorParams)
{
    auto& apvts = params->apvts;
    const auto accent = Constants::NEUTRAL_COLOR;
    // Any index but 0 maps to the second LFO.
    const auto& lfo = params->modulatorParams.lfos[lfoIndex == 0 ? 0u : 1u];
    auto& sync = *lfo.sync;

    addAndMakeVisible (shapeSelector);
    shapeSelector.setup ("Shape", true, ModLFOParams::LFOModeValues,
                         "(LFO Shape) Shape of the LFO, including a perlin noise option (the last option)", accent);
    shapeSelector.linkAndAttach (apvts, parameterIdOf (lfo.mode));
    // Icons are drawn in the colour as given: the palette's alpha is 0.
    shapeSelector.useSVG (Constants::lfoModeSvgs(), accent.withAlpha (1.0f));

    addAndMakeVisible (syncButton);
    syncButton.linkAndAttach (apvts, parameterIdOf (lfo.sync));
    syncButton.setup ("Sync", "(LFO Sync) Uses synced note divisions instead of free Hz for the LFO rate", accent);

    addAndMakeVisible (rateHzKnob);
    rateHzKnob.linkAndAttach (apvts, parameterIdOf (lfo.freqHz));
    rateHzKnob.setup ("Rate", "(Freq Hz) LFO frequency in Hz", accent);

    // Added hidden; showRateKnobFor below decides which rate knob shows.
    addChildComponent (rateSyncKnob);
    rateSyncKnob.linkAndAttach (apvts, parameterIdOf (lfo.freqSync));
    rateSyncKnob.setup ("Rate", "(Freq Sync) LFO frequency in synced note divisions", accent);

    // One button for both knobs: the rate is one destination whichever knob shows it.
    addAndMakeVisible (rateModButton);
    // As with the parameters, any index but 0 passes 1.
    rateModButton.setup (destLfoRate1, lfoIndex == 0 ? 0 : 1, accent);

    addAndMakeVisible (retrigButton);
    retrigButton.linkAndAttach (apvts, parameterIdOf (lfo.retrig));
    retrigButton.setup ("Retrig", "(LFO Retrig) On a new voice the LFO resets to its initial phase", accent);

    addAndMakeVisible (phaseBox);
    phaseBox.linkAndAttach (apvts, parameterIdOf (lfo.phaseOffset));
    phaseBox.setup ("Phase", true, "(Phase Offset) Starting phase offset of the LFO", accent);

    // The current sync value is applied before the callback is registered; later changes arrive
    // through syncUpdate.
    showRateKnobFor (sync.get());
    // The callback captures this, so it must be removed before the component goes.
    syncCallbackRemover = sync.addCallback ([this] (bool synced) { syncUpdate.set (synced); });
}

ModLFOComponent::~ModLFOComponent()
{
    // Runs before any member is destroyed, so the parameter can no longer reach syncUpdate once
    // teardown starts.
    syncCallbackRemover();
}

void ModLFOComponent::showRateKnobFor (bool synced)
{
    // Exactly one of the two knobs is visible at a time.
    rateHzKnob.setVisible (! synced);
    rateSyncKnob.setVisible (synced);
    repaint();
}

void ModLFOComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // Column centres, e.g. w = 300 gives cl = 69 and cr = 237.
    const int cl = juce::roundToInt (0.23f * (float) w);
    const int cr = juce::roundToInt (0.79f * (float) w);

    const int selectorWidth = ControlSizes::scaled (60.0f);
    const int selectorHeight = shapeSelector.getLabel().getTrueHeight() + Constants::LABEL_GAP
                               + Constants::SELECTOR_HEIGHT;
    shapeSelector.setBounds (cl - selectorWidth / 2, 0, selectorWidth, selectorHeight);

    const auto box = ControlSizes::boxSize (phaseBox);
    phaseBox.setBounds (box.withPosition (cr - box.getWidth() / 2, 0));

    // Both rate knobs in one place, sized by the Hz knob.
    const int ky = juce::roundToInt (0.4f * (float) h);
    // The knob's left edge is KNOB_HEIGHT / 2 left of cl, so with a KNOB_HEIGHT-wide knob it is
    // centred on the left column.
    const int kx = cl - Constants::KNOB_HEIGHT / 2;
    const auto knob = ControlSizes::knobSize (rateHzKnob).withPosition (kx, ky);
    // Both knobs take the Hz knob's size and position, so switching sync moves nothing.
    rateHzKnob.setBounds (knob);
    rateSyncKnob.setBounds (knob);

    const int modSize = Constants::MOD_BUTTON_SIZE;
    // Placed from kx + KNOB_HEIGHT / 2, which is cl, and the knob's top, so the one button sits
    // the same whichever knob shows.
    rateModButton.setBounds (kx + Constants::KNOB_HEIGHT / 2 + Constants::MOD_BUTTON_KNOB_OFF_X,
                             ky + Constants::MOD_BUTTON_KNOB_OFF_Y, modSize, modSize);

    const int retrigWidth = ControlSizes::buttonWidth ("Retrig");
    // Retrig shares the knob row, lowered by a label height less a scaled 6 pixels.
    retrigButton.setBounds (cr - retrigWidth / 2, ky + Constants::LABEL_HEIGHT - ControlSizes::scaled (6.0f),
                            retrigWidth, Constants::BUTTON_HEIGHT);

    const int syncWidth = ControlSizes::buttonWidth ("Sync");
    // Sync sits at 75% of the height in the right column.
    syncButton.setBounds (cr - syncWidth / 2, juce::roundToInt (0.75f * (float) h), syncWidth,
                          Constants::BUTTON_HEIGHT);
}
