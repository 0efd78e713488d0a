/*
 * Builds the synth's parameter layout. The global voice, glide, gain, pan, drive, filter-routing
 * and coupling parameters come first. Then each source's and filter's parameters are added under
 * suffixed names, and each source registers its callbacks once its own parameters exist.
 * initializeParameters replays every block's current values through the callbacks.
 * recallVisualCallbacks replays only the routing and mode choices and both sources.
 */
#include "params/SynthParams.h"

#include "params/ParameterTransforms.h"

// The default index 4 selects "8".
const juce::StringArray SynthParams::ActiveVoicesValues { "Mono", "2", "4", "6", "8", "12", "16" };
const juce::StringArray SynthParams::FilterRouteModeValues { "P", "S" };
const juce::StringArray SynthParams::ZavrinModeValues { "Off", "Beam", "Cross" };

namespace
{
const char* const sourceSuffixes[] = { "I", "II" };
const char* const filterSuffixes[] = { "A", "B" };
} // namespace

void SynthParams::makeLayout (ParameterList& layout)
{
    using namespace ValueTexts;
    const auto onePercent = linear (100.0f, 0.0f, 1, "%");

    ParameterBuilder b (layout);
    b.add (activeVoices_, "activeVoices_", "# Voices", ActiveVoicesValues, 4);
    // The cubic curve maps a position of 0.5 to 5·0.125 = 0.625.
    b.add (portamento_, "portamento_", "Portamento", 0.0f, 1.0f, 0.0f, glideTime(),
           [] (float v) { return 5.0f * v * v * v; });
    // The dB value passes through decibelsToGain; the default is -12 dB.
    b.add (mainGain_, "mainGain_", "Main Gain", -70.0f, 10.0f, -12.0f, linear (1.0f, 0.0f, 1, " dB"),
           ParameterTransforms::decibelsToGain);
    b.add (mainPan_, "mainPan_", "Main Pan", 0.0f, 1.0f, 0.5f, pan());
    b.add (stereoSpread_, "stereoSpread_", "Spread", 0.0f, 1.0f, 0.0f, onePercent);
    b.add (distortion_, "distortion_", "Drive", 0.0f, 1.0f, 0.0f, onePercent);
    b.add (filterRoute_, "filterRoute_", "Filter Routing", FilterRouteModeValues, 0);
    b.add (zavrinMode_, "zavrinMode_", "Zavrin Mode ", ZavrinModeValues, 0);
    b.add (zavrinContinuous_, "zavrinContinuous_", "Zavrin Continuous ", true, onOff());
    b.add (zavrinAngle_, "zavrinAngle_", "Velocity ", 0.0f, 1.0f, 0.125f, couplingAngle());
    b.add (zavrinAB_, "zavrinAB_", "Zavrin I>II ", 0.0f, 1.0f, 0.75f, couplingStrength());
    b.add (zavrinBA_, "zavrinBA_", "Zavrin II>I ", 0.0f, 1.0f, 0.75f, couplingStrength());

    // Each source's builder appends "I" or "II", so both sources share parameter names apart from
    // the suffix. Callbacks are registered after the parameters are added because registration
    // dereferences them.
    for (int i = 0; i < 2; ++i)
    {
        ParameterBuilder sourceBuilder (layout, sourceSuffixes[i]);
        sources[(size_t) i].uiParams.addParameters (sourceBuilder);
        sources[(size_t) i].addSoundParameters (sourceBuilder, i);
        sources[(size_t) i].registerParameterCallbacks();
    }

    for (int j = 0; j < 2; ++j)
    {
        // The filters get their own builders with the suffixes "A" and "B".
        ParameterBuilder filterBuilder (layout, filterSuffixes[j]);
        filters[(size_t) j].addParameters (filterBuilder, j);
    }
}

void SynthParams::initializeParameters()
{
    pushCurrentValues (activeVoices_, portamento_, mainGain_, mainPan_, stereoSpread_, distortion_, filterRoute_,
                       zavrinMode_, zavrinContinuous_, zavrinAngle_, zavrinAB_, zavrinBA_);
    sources[0].initializeParameters();
    filters[0].initializeParameters();
    sources[1].initializeParameters();
    filters[1].initializeParameters();
}

void SynthParams::recallVisualCallbacks()
{
    pushCurrentValues (filterRoute_, zavrinMode_);
    sources[0].initializeParameters();
    sources[1].initializeParameters();
}
