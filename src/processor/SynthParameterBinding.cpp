// The synthesiser's side of every host parameter it follows: each callback writes the value
// (already in engine units where the parameter has a transform) into the synthesiser, the
// master chain or the matching part of all 16 voices, sounding or not and whatever the
// voice cap, so that a voice started later already holds every setting.
//
// The callbacks run on whatever thread sets the parameter, in the LV2 plug-in the audio
// thread: they store single relaxed values and mark derived values as due, and never
// allocate, lock or post; only the audio thread derives and applies them. Values that are
// the base of a modulation destination are only stored; the voices pick them up at their
// next control update.

#include "processor/Synth.h"

#include "params/Params.h"
#include "processor/VoiceModule.h"

#include <utility>

template <typename Parameter, typename Fn>
void Synth::follow (const ParameterSlot<Parameter>& field, Fn&& fn)
{
    auto* parameter = field.get();
    if constexpr (Parameter::isMultiSubscriber)
    {
        parameterRemovers.push_back (parameter->addCallback (std::forward<Fn> (fn)));
    }
    else
    {
        parameter->callback = std::forward<Fn> (fn);
        singleCallbackResets.push_back ([parameter] { parameter->callback = [] (auto) {}; });
    }
}

template <typename Fn>
void Synth::forEachSource (int sourceIndex, Fn&& fn)
{
    for (auto* voice : voiceModules)
        fn (sourceIndex == 0 ? voice->sourceI : voice->sourceII, *voice);
}

void Synth::registerParameterCallbacks()
{
    // Each host parameter is followed at most once, so neither list outgrows the layout.
    const auto numHostParameters = (size_t) params.apvts.processor.getParameters().size();
    parameterRemovers.reserve (numHostParameters);
    singleCallbackResets.reserve (numHostParameters);

    registerGlobalCallbacks();
    for (int i = 0; i < 2; ++i)
        registerSourceCallbacks (i);
    for (int j = 0; j < 2; ++j)
        registerFilterCallbacks (j);
    for (int j = 0; j < 2; ++j)
        registerModulatorCallbacks (j);
}

void Synth::takeBackParameterCallbacks()
{
    for (auto& remove : parameterRemovers)
        remove();
    parameterRemovers.clear();

    for (auto& reset : singleCallbackResets)
        reset();
    singleCallbackResets.clear();
}

//==============================================================================
void Synth::registerGlobalCallbacks()
{
    auto& global = params.synthParams;

    // The value goes into one field of every voice.
    auto bind = [this] (const auto& parameter, auto field) {
        follow (parameter, [this, field] (auto value) {
            for (auto* voice : voiceModules)
                (*voice).*field = value;
        });
    };

    follow (global.activeVoices_, [this] (int index) { requestVoiceCount (index); });
    bind (global.portamento_, &VoiceModule::glideTime);
    follow (global.mainGain_, [this] (float gain) { masterChain.setMainGain (gain); });
    follow (global.mainPan_, [this] (float pan) { masterChain.setMainPan (pan); });
    follow (global.stereoSpread_, [this] (float spread) { masterChain.setSpread (spread); });
    follow (global.distortion_, [this] (float drive) { masterChain.setDrive (drive); });
    follow (global.filterRoute_, [this] (int route) {
        for (auto* voice : voiceModules)
        {
            voice->filterRoute = route;
            voice->sourceI.parallelRouting = route == Constants::routeParallel;
            voice->sourceII.parallelRouting = route == Constants::routeParallel;
        }
    });
    bind (global.zavrinMode_, &VoiceModule::zavrinMode);
    bind (global.zavrinContinuous_, &VoiceModule::zavrinContinuous);
    bind (global.zavrinAngle_, &VoiceModule::zavrinAngle);
    bind (global.zavrinAB_, &VoiceModule::zavrinAB);
    bind (global.zavrinBA_, &VoiceModule::zavrinBA);
}

//==============================================================================
void Synth::registerSourceCallbacks (int i)
{
    auto& p = params.synthParams.sources[(size_t) i];

    // The value goes into one field of the source, then the setting operations run.
    auto bind = [this, i] (const auto& parameter, auto field, auto... then) {
        follow (parameter, [this, i, field, then...] (auto value) {
            forEachSource (i, [&] (SourceModule& source, VoiceModule&) {
                source.*field = value;
                ((source.*then)(), ...);
            });
        });
    };

    using S = SourceModule;

    follow (p.enabledSource_, [this, i] (bool on) {
        forEachSource (i, [on] (S& source, VoiceModule& voice) {
            source.enabled = on;
            voice.setAmpADSRValues();
        });
    });
    follow (p.transpose_, [this, i] (int semitones) {
        // The pitch destination works on -48..48 semitones as 0..1.
        const float norm = (float) semitones / 96.0f + 0.5f;
        forEachSource (i, [norm] (S& source, VoiceModule&) { source.transposeNorm = norm; });
    });
    bind (p.fineTuning_, &S::fineTune, &S::calcFreq);
    bind (p.valueMode_, &S::valueMode, &S::calcIsPolarValues, &S::calcStereoPlayback);
    bind (p.combinedMode_, &S::combinedMode, &S::calcIsPolarValues);
    bind (p.absValues_, &S::absValues, &S::calcIsPolarValues);
    bind (p.bandlimit_, &S::bandlimit);
    bind (p.useImaginary_, &S::useImaginary);
    bind (p.stereoPlanes_, &S::stereoPlanes, &S::calcStereoPlayback);
    bind (p.collapseMode_, &S::collapseMode);
    bind (p.collapseShape_, &S::collapseShape);
    bind (p.simSpeed_, &S::speed);
    bind (p.linkSpeed_, &S::linkSpeed, &S::calcDt);
    bind (p.simReverse_, &S::reverse);
    follow (p.simFramerate_, [this, i] (int choice) {
        const float scale = SourceModule::dtScaleForChoice (choice);
        const float rate = SourceModule::simRateForChoice (choice);
        forEachSource (i, [scale, rate] (S& source, VoiceModule&) {
            source.dtScale = scale;
            source.calcDt();
            source.setSimRateHz (rate);
        });
    });
    bind (p.kineticStrength_, &S::kineticStrength);
    bind (p.potentialStrength_, &S::potentialStrength);
    bind (p.ampMode_, &S::ampMode);
    follow (p.compressThreshold_, [this, i] (float thresholdDb) {
        // The makeup restores three quarters of the level the threshold takes away.
        const float makeup = juce::Decibels::decibelsToGain (-0.75f * thresholdDb, -100.0f);
        forEachSource (i, [thresholdDb, makeup] (S& source, VoiceModule&) {
            source.compressThresholdDb = thresholdDb;
            source.compressMakeup = makeup;
        });
    });
    bind (p.preGain_, &S::preGain);
    bind (p.postGain_, &S::postGain);
    bind (p.waveSmooth_, &S::waveSmooth);
    bind (p.waveStretch_, &S::waveStretch);
    bind (p.waveWarp_, &S::waveWarp);
    bind (p.fmDepth_, &S::fmDepth);
    bind (p.fmRatio_, &S::fmRatio);
    bind (p.peakWidth_, &S::peakWidth);
    follow (p.waveStep_, [this, i] (int steps) {
        // 1..25 steps as the 0..1 the steps destination works on.
        const float norm = (float) (steps - 1) / 24.0f;
        forEachSource (i, [norm] (S& source, VoiceModule&) { source.waveStepNorm = norm; });
    });
    follow (p.edgeFade_, [this, i] (float points) {
        const int whole = (int) points;
        forEachSource (i, [whole] (S& source, VoiceModule&) { source.edgeFade = whole; });
    });
    bind (p.edgeMode_, &S::edgeMode);
    bind (p.flipEdges_, &S::flipEdges);
    bind (p.dirtyEdges_, &S::dirtyEdges);
    bind (p.legatoReinit_, &S::legatoReinit);
    bind (p.autoReinit_, &S::autoReinit);
    bind (p.autoReinitSync_, &S::autoReinitSync, &S::calcAutoReinitRate);
    bind (p.autoReinitTimeMs_, &S::autoReinitTime);
    follow (p.autoReinitTimeSync_, [this, i] (int division) {
        // Stored on the 0..1 scale on which the matrix moves it.
        const float norm = Constants::syncDivisionNorm (division);
        forEachSource (i, [norm] (S& source, VoiceModule&) { source.autoReinitSyncNorm = norm; });
    });
    bind (p.waveDamp_, &S::waveDamp, &S::calcWaveDamp);
    bind (p.gain_, &S::gain);
    bind (p.pan_, &S::pan);
    bind (p.toFilterA_, &S::sendA);
    bind (p.toFilterB_, &S::sendB);

    // The voice envelope takes the shortest attack and the longest release of the enabled
    // sources, so only attack and release reach it.
    follow (p.ampEnvA_, [this, i] (float seconds) {
        forEachSource (i, [seconds] (S& source, VoiceModule& voice) {
            source.ampParams.attack = seconds;
            source.setAmpADSRValues();
            voice.setAmpADSRValues();
        });
    });
    follow (p.ampEnvD_, [this, i] (float seconds) {
        forEachSource (i, [seconds] (S& source, VoiceModule&) {
            source.ampParams.decay = seconds;
            source.setAmpADSRValues();
        });
    });
    follow (p.ampEnvS_, [this, i] (float level) {
        forEachSource (i, [level] (S& source, VoiceModule&) {
            source.ampParams.sustain = level;
            source.setAmpADSRValues();
        });
    });
    follow (p.ampEnvR_, [this, i] (float seconds) {
        forEachSource (i, [seconds] (S& source, VoiceModule& voice) {
            source.ampParams.release = seconds;
            source.setAmpADSRValues();
            voice.setAmpADSRValues();
        });
    });
}

//==============================================================================
void Synth::registerFilterCallbacks (int j)
{
    auto& p = params.synthParams.filters[(size_t) j];
    const auto filter = j == 0 ? &VoiceModule::filterA : &VoiceModule::filterB;

    // The filter derives its coefficients on the audio thread from these targets.
    auto bind = [this, filter] (const auto& parameter, auto field) {
        follow (parameter, [this, filter, field] (auto value) {
            for (auto* voice : voiceModules)
                ((*voice).*filter).*field = value;
        });
    };

    bind (p.filterEnabled_, &FilterModule::enabled);
    bind (p.shapeMode_, &FilterModule::type);
    bind (p.cutoff_, &FilterModule::cutoffBase);
    bind (p.q_, &FilterModule::qBase);
}

//==============================================================================
void Synth::registerModulatorCallbacks (int j)
{
    auto& lfo = params.modulatorParams.lfos[(size_t) j];
    auto& env = params.modulatorParams.envs[(size_t) j];

    // LFO settings are only stored: the voice re-derives the rate at its next control update.
    auto bindLfo = [this, j] (const auto& parameter, auto field) {
        follow (parameter, [this, j, field] (auto value) {
            for (auto* voice : voiceModules)
                voice->modulation.lfos[j].*field = value;
        });
    };
    // Envelope times and levels take effect through setADSRValues; legato and repeats act
    // at the next note-on.
    auto bindEnv = [this, j] (const auto& parameter, auto field, bool newTimes) {
        follow (parameter, [this, j, field, newTimes] (auto value) {
            for (auto* voice : voiceModules)
            {
                auto& envelope = voice->modulation.envs[j];
                envelope.*field = value;
                if (newTimes)
                    envelope.setADSRValues();
            }
        });
    };

    bindLfo (lfo.mode, &ModLFO::mode);
    bindLfo (lfo.sync, &ModLFO::sync);
    bindLfo (lfo.freqHz, &ModLFO::rateValue);
    follow (lfo.freqSync, [this, j] (int division) {
        const float norm = Constants::syncDivisionNorm (division);
        for (auto* voice : voiceModules)
            voice->modulation.lfos[j].syncValue = norm;
    });
    bindLfo (lfo.retrig, &ModLFO::retrigger);
    bindLfo (lfo.phaseOffset, &ModLFO::phaseOffset);

    bindEnv (env.legato, &ModEnv::legato, false);
    bindEnv (env.attack, &ModEnv::attack, true);
    bindEnv (env.decay, &ModEnv::decay, true);
    bindEnv (env.sustain, &ModEnv::sustain, true);
    bindEnv (env.release, &ModEnv::release, true);
    bindEnv (env.reps, &ModEnv::reps, false);
}
