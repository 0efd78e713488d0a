#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// A modulation envelope (attack, decay, sustain, release) advanced once per control tick,
// which can restart itself a set number of times, or endlessly, after each note-on.
//
// The settings are written by parameter callbacks on any thread, followed by
// setADSRValues(); the audio thread takes them into effect at its next tick, note-on or
// note-off, so rates and stage are only ever computed on one thread. Repeats are counted
// in samples on the audio thread as the ticks pass.
class ModEnv
{
public:
    enum State : int
    {
        Idle = 0,
        Attack,
        Decay,
        Sustain,
        Release
    };
    static constexpr int endlessReps = 17; // the repeat count that never runs out

    ModEnv();

    std::atomic<float> attack { 0.005f }; // seconds
    std::atomic<float> decay { 0.2f };    // seconds
    std::atomic<float> sustain { 1.0f };  // level 0..1
    std::atomic<float> release { 0.05f }; // seconds
    std::atomic<bool> legato { false };   // a note-on continues from the current value
    std::atomic<int> reps { 0 };          // restarts per note, 0..17

    void prepareToPlay (double sampleRate, int controlInterval);

    // Marks the four times and levels as changed; safe from any thread.
    void setADSRValues() noexcept { settingsPending.store (true, std::memory_order_release); }

    void noteOn();
    void noteOff();
    float getNextSample();

    int getState() const noexcept { return state; }
    float getValue() const noexcept { return value; }
    int getRepeatsLeft() const noexcept { return repeatsLeft; }
    bool isRepeating() const noexcept { return repeating; }
    int getRepeatIntervalMs() const noexcept { return repeatIntervalMs; }

private:
    struct Settings
    {
        float attack, decay, sustain, release;
    };

    void takePendingSettings();
    void applySettings();
    void enterStartStage();
    void repeat();
    float tick();

    std::atomic<bool> settingsPending { false };

    Settings activeParams { 0.005f, 0.2f, 1.0f, 0.05f };
    double sampleRate = 44100.0;
    int controlInterval = 1;
    double tickRate = 44100.0;

    int state = Idle;
    float value = 0.0f;
    float attackRate = 0.0f;
    float decayRate = 0.0f;
    float releaseRate = 0.0f;

    int repeatIntervalMs = 205;
    int repeatsLeft = 0;
    bool repeating = false;
    double repeatIntervalSamples = 0.0; // fixed at note-on, like a timer's interval
    double repeatCountdown = 0.0;       // samples until the next restart

    JUCE_DECLARE_NON_COPYABLE (ModEnv)
};
