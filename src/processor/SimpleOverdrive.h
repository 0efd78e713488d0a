#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

// Asymmetric two-stage overdrive of the summed output: the lows are taken out and the
// highs softened before two soft clippers s / (1 + k|s|) whose knee differs between the
// half-waves; the shaped signal is smoothed and crossfaded with the dry input at equal
// power.
//
// setDrive may run on any thread (parameter callbacks); it only stores the request. The
// audio thread derives the settings from it at the start of a block, so a block never
// runs with half of an old and half of a new setting.
class SimpleOverdrive
{
public:
    // What one drive amount makes of the shaper.
    struct Settings
    {
        float drive = 0.0f; // 0..1; 0 bypasses the overdrive
        float dry = 1.0f, wet = 0.0f;
        float preGain = 1.0f;
        float curve1 = 0.0f, curve2 = 0.0f;
        float asymAmount = 0.0f;
        float makeup = 1.0f;
    };

    // Sizes the filter states for numChannels (at least one; existing states keep their
    // values) and makes the filter coefficients for sampleRate (44100 when not positive).
    void prepare (double newSampleRate, int numChannels);

    // Any thread. Values above 1 count as 1, values at or below 0 (and NaN) as 0.
    void setDrive (float amount);

    // Audio thread; allocates nothing.
    void process (juce::AudioBuffer<float>& buffer);

    Settings settingsFor (float amount) const;
    const Settings& currentSettings() const { return settings; }

    float curve2AtFull = 4.0f;
    float makeupAtFull = 5.0f;
    float lowCutHz = 40.0f;
    float toneHz = 11000.0f;
    float smoothHz = 20000.0f;
    float asymmetry = 1.0f;

    double sampleRate = 44100.0;
    std::vector<float> lowState, toneState, smoothState;
    float lowCoef = 0.0f, toneCoef = 0.0f, smoothCoef = 0.0f;

private:
    void takeRequestedDrive();

    std::atomic<float> requestedDrive { 0.0f };
    Settings settings;
};
