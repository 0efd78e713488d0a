/*
 * Drives a voice's twelve modulation sources. prepareToPlay passes rate and control interval to
 * both LFOs and envelopes, and noteOn restarts them and fills the per-note values. noteOff
 * releases both envelopes, and processMods writes the moving values once per tick.
 */
#include "processor/ModulationModule.h"

#include <cmath>

ModulationModule::ModulationModule()
{
    sprayRandom1.setSeedRandomly();
    sprayRandom2.setSeedRandomly();
}

void ModulationModule::prepareToPlay (double sampleRate, int controlInterval)
{
    lfos[0].prepareToPlay (sampleRate, controlInterval);
    envs[0].prepareToPlay (sampleRate, controlInterval);
    lfos[1].prepareToPlay (sampleRate, controlInterval);
    envs[1].prepareToPlay (sampleRate, controlInterval);
}

void ModulationModule::noteOn (int note, int velocity, float* values)
{
    // Spray is a fresh value in -1..1 per note, drawn from each slot's own generator.
    values[Spray1] = 2.0f * sprayRandom1.nextFloat() - 1.0f;
    if (lfos[0].retrigger.load (std::memory_order_relaxed))
        lfos[0].reset();
    envs[0].noteOn();

    values[Spray2] = 2.0f * sprayRandom2.nextFloat() - 1.0f;
    if (lfos[1].retrigger.load (std::memory_order_relaxed))
        lfos[1].reset();
    envs[1].noteOn();

    // Note and velocity map 0..127 onto -1..1, so note 64 gives about 0.008.
    values[Key] = 2.0f * (float) juce::jlimit (0, 127, note) / 127.0f - 1.0f;
    values[Vel] = 2.0f * (float) juce::jlimit (0, 127, velocity) / 127.0f - 1.0f;
}

void ModulationModule::noteOff()
{
    envs[0].noteOff();
    envs[1].noteOff();
}

void ModulationModule::processMods (float* values)
{
    values[LFO1] = lfos[0].getNextSample();
    values[LFO2] = lfos[1].getNextSample();
    values[Env1] = envs[0].getNextSample();
    values[Env2] = envs[1].getNextSample();
    // Controller values pass through unscaled, and any non-finite value becomes 0.
    auto finite = [] (float v) { return std::isfinite (v) ? v : 0.0f; };
    values[After] = finite (channelPressure);
    values[ModW] = finite (modWheel);
    values[MSlide] = finite (slide);
    values[MPress] = finite (notePressure);
}
