#pragma once

#include "processor/ModEnv.h"
#include "processor/ModLFO.h"

#include <juce_core/juce_core.h>

// The twelve modulation sources of one voice, in matrix order:
// LFO1, LFO2, Env1, Env2, Spray1, Spray2, Key, Vel, After, ModW, M_Slide, M_Press.
// Runs at control rate: the voice calls processMods at each note start and then once
// per control interval.
class ModulationModule
{
public:
    enum Source : int
    {
        LFO1 = 0,
        LFO2,
        Env1,
        Env2,
        Spray1,
        Spray2,
        Key,
        Vel,
        After,
        ModW,
        MSlide,
        MPress,
        NumSources
    };

    ModulationModule();

    ModLFO lfos[2] { ModLFO (0), ModLFO (1) };
    ModEnv envs[2];

    // Written by the synthesiser (wheel, channel pressure) and the voice (MPE slide and
    // note pressure) on the audio thread, all 0..1.
    float modWheel = 0.0f;
    float channelPressure = 0.0f;
    float slide = 0.0f;
    float notePressure = 0.0f;

    void prepareToPlay (double sampleRate, int controlInterval);

    // Restarts the sources for a note (note and velocity 0..127) and writes the values that
    // stay fixed for the note (spray, key, velocity) into `values` (twelve floats).
    void noteOn (int note, int velocity, float* values);
    void noteOff();

    // One control tick: fills the values that move (LFOs, envelopes, controllers).
    void processMods (float* values);

private:
    juce::Random sprayRandom1, sprayRandom2;

    JUCE_DECLARE_NON_COPYABLE (ModulationModule)
};
