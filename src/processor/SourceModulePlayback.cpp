#include "processor/SourceModule.h"

#include "params/SourceParams.h"

void SourceModule::prepareToPlay (double newSampleRate) noexcept
{
    sampleRate = (float) newSampleRate;
}

void SourceModule::noteOn (int note) noexcept
{
    noteNumber = (float) note;
}

void SourceModule::noteOff (bool) noexcept {}

float SourceModule::destinationBase (int) const noexcept { return 0.0f; }

void SourceModule::applyDestination (int, float) noexcept {}

void SourceModule::renderDSPBlock (juce::dsp::AudioBlock<float>&, int) noexcept {}

void SourceModule::setSimRateHz (float rateHz) noexcept
{
    simRateHz.store (rateHz, std::memory_order_relaxed);
    markPending (pendingSimRate);
}

void SourceModule::applyPendingSettings() noexcept {}

float SourceModule::simRateForChoice (int choice) noexcept
{
    return choice == 0 ? 11250.0f : (choice == 2 ? 1500.0f : 4500.0f);
}

float SourceModule::dtScaleForChoice (int choice) noexcept
{
    return choice == 0 ? 0.4f : (choice == 2 ? 3.0f : 1.0f);
}

float SourceModule::cubic4 (const float*, int, float) noexcept { return 0.0f; }
