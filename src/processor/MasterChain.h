#pragma once

#include "processor/GainRamp.h"
#include "processor/SimpleOverdrive.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

// What follows the voices on the summed stereo output: the overdrive, equal-power main
// gain and pan as per-block ramps, and the stereo spread, which delays the right channel
// by a gliding delay of 1 sample up to 44 ms.
//
// The setters run on whatever thread changes the master parameters and only store
// the values; the audio thread derives its settings from them at each block, so a change
// of sample rate re-scales a spread set earlier and a setting is never seen half-made.
class MasterChain
{
public:
    // Sizes every buffer (allocates): overdrive states, the delay line and its position.
    void prepare (double newSampleRate, int numChannels);

    // Overdrive, gain ramps, spread. Audio thread; allocates nothing.
    void process (juce::AudioBuffer<float>& buffer);

    void setDrive (float amount) { overdrive.setDrive (amount); }
    void setSpread (float amount); // 0..1
    void setMainGain (float linearGain);
    void setMainPan (float pan); // 0 left .. 1 right

    // Gains the ramps of channel 0 and 1 move towards.
    float mixTarget (int channel) const;

    // The spread delay, in samples, that an amount gives at the current sample rate.
    float spreadTargetFor (float amount) const;

    SimpleOverdrive overdrive;
    GainRamp leftRamp, rightRamp;

    double sampleRate = 44100.0;
    std::vector<std::vector<float>> spreadLines;
    std::vector<int> spreadWritePos;
    int spreadSize = 1;
    int spreadMask = 0;
    float spreadMaxDelay = 1.0f;
    float spreadTargetDelay = 2205.0f;
    float spreadDelay = 2205.0f;
    float spreadSmoothing = 0.0f;

private:
    static float mixFor (float gain, float pan, int channel);
    void processSpread (float* right, int numSamples);

    std::atomic<float> mainGain { 1.0f };
    std::atomic<float> mainPan { 0.5f };
    std::atomic<float> spreadAmount { 0.0f };
};
