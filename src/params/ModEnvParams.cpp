/*
 * Registers one modulation envelope's six parameters with the builder in this order, with ranges,
 * defaults and value texts, and later pushes their current values.
 */
#include "params/ModEnvParams.h"

#include "params/ParameterTransforms.h"

void ModEnvParams::addParameters (ParameterBuilder& b)
{
    using namespace ValueTexts;
    using ParameterTransforms::envelopeSeconds;
    const auto milliseconds = power (20000.0, 3.0, 0.0, 1, " ms");

    b.add (legato, "envLegato_", "Legato ", false, onOff());
    // Attack, decay and release share one millisecond text and the envelopeSeconds transform,
    // while sustain is shown as a linear percentage.
    b.add (attack, "envAttack_", "Env A ", 0.0f, 1.0f, 0.4f, milliseconds, envelopeSeconds);
    b.add (decay, "envDecay_", "Env D ", 0.0f, 1.0f, 0.5f, milliseconds, envelopeSeconds);
    b.add (sustain, "envSustain_", "Env S ", 0.0f, 1.0f, 0.0f, linear (100.0f, 0.0f, 1, "%"));
    b.add (release, "envRelease_", "Env R ", 0.0f, 1.0f, 0.6f, milliseconds, envelopeSeconds);
    b.add (reps, "envReps_", "Env Reps ", 0, endlessRepeats, 0, envelopeRepeats (endlessRepeats));
}

void ModEnvParams::initializeParameters()
{
    pushCurrentValues (legato, attack, decay, sustain, release, reps);
}
