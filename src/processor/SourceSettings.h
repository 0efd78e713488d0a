#pragma once

#include "processor/RelaxedValue.h"
#include "shared/ValueLists.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The settings of one source that parameter callbacks write, on whatever thread sets the
// parameter (in the LV2 plug-in the audio thread), as single relaxed values. The source
// reads them on the audio thread; values that a derivation depends on are taken into
// effect when the callback marks it as due (SourceModule::calcFreq and the like).
struct SourceSettings
{
    RelaxedValue<bool> enabled = false;
    RelaxedValue<float> transposeNorm = 0.5f;
    RelaxedValue<float> fineTune = 0.0f;
    RelaxedValue<int> valueMode = Constants::valueCombine;
    RelaxedValue<int> combinedMode = Constants::SumOfSquares;
    RelaxedValue<int> collapseMode = Constants::collapseOff;
    RelaxedValue<int> collapseShape = Constants::sineParticle;
    RelaxedValue<bool> bandlimit = true;
    RelaxedValue<bool> absValues = false;
    RelaxedValue<bool> useImaginary = false;
    RelaxedValue<bool> stereoPlanes = false;
    RelaxedValue<float> speed = 0.1f;
    RelaxedValue<bool> linkSpeed = false;
    RelaxedValue<bool> reverse = false;
    RelaxedValue<float> dtScale = 1.0f;
    RelaxedValue<float> kineticStrength = 1.0f;
    RelaxedValue<float> potentialStrength = 1.0f;
    RelaxedValue<int> ampMode = Constants::softClip;
    RelaxedValue<float> compressThresholdDb = 0.0f;
    RelaxedValue<float> compressMakeup = 1.0f;
    RelaxedValue<float> preGain = 1.0f;
    RelaxedValue<float> postGain = 1.0f;
    RelaxedValue<float> waveSmooth = 0.0f;
    RelaxedValue<float> waveDamp = 0.0f;
    RelaxedValue<float> waveStretch = 0.5f;
    RelaxedValue<float> waveWarp = 0.0f;
    RelaxedValue<float> fmDepth = 0.0f;
    RelaxedValue<float> fmRatio = 1.0f;
    RelaxedValue<float> peakWidth = 1.0f;
    RelaxedValue<float> waveStepNorm = 1.0f;
    RelaxedValue<int> edgeMode = Constants::edgeWrap;
    RelaxedValue<bool> dirtyEdges = false;
    RelaxedValue<bool> flipEdges = false;
    RelaxedValue<int> edgeFade = 0;
    RelaxedValue<bool> legatoReinit = true;
    RelaxedValue<bool> autoReinit = false;
    RelaxedValue<bool> autoReinitSync = true;
    RelaxedValue<float> autoReinitTime = 0.2f;
    RelaxedValue<float> autoReinitSyncNorm = 0.2f;
    RelaxedValue<float> gain = 1.0f;
    RelaxedValue<float> pan = 0.5f;
    RelaxedValue<float> sendA = 1.0f;
    RelaxedValue<float> sendB = 0.0f;
    RelaxedValue<bool> parallelRouting = true;

    // The amplitude envelope's settings, stored one at a time by the callbacks; the audio
    // thread gathers all four when it takes them into effect.
    struct AmpEnvSettings
    {
        RelaxedValue<float> attack = 0.005f, decay = 0.2f, sustain = 1.0f, release = 0.05f;

        juce::ADSR::Parameters gather() const noexcept { return { attack, decay, sustain, release }; }
    };
    AmpEnvSettings ampParams;
};
