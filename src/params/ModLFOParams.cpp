/*
 * Registers one LFO's six parameters with the builder, in an order that differs from the fields'
 * order in the struct, and later pushes their current values.
 */
#include "params/ModLFOParams.h"

#include "shared/ValueLists.h"

const juce::StringArray ModLFOParams::LFOModeValues { "Sine", "Ramp", "Tri",  "Rect",  "Noise",
                                                      "Vyr1", "Vyr2", "Vyr3", "Perlin" };

void ModLFOParams::addParameters (ParameterBuilder& b)
{
    using namespace ValueTexts;
    // The shape defaults to index 0, the first entry of LFOModeValues. The rate is kept both as a
    // free Hz value and as an index into Constants::SyncTimeValues.
    b.add (mode, "lfoMode_", "Shape ", LFOModeValues, 0);
    b.add (sync, "lfoSync_", "Sync ", false, onOff());
    b.add (freqHz, "lfoFreqHz_", "Freq Hz ", 0.0f, 1.0f, 0.08f, power (20.0, 2.0, 0.0, 2, " Hz"));
    b.add (freqSync, "lfoFreqSync_", "Freq Sync ", Constants::SyncTimeValues, 8);
    b.add (retrig, "lfoRetrig_", "Sync ", true, onOff());
    b.add (phaseOffset, "lfoPhaseOffset_", "Offset ", 0.0f, 1.0f, 0.0f, linear (100.0f, 0.0f, 1, "%"));
}

void ModLFOParams::initializeParameters()
{
    pushCurrentValues (mode, sync, freqHz, freqSync, retrig, phaseOffset);
}
