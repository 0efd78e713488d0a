/*
 * Runs the modulation envelope on the audio thread. Settings that other threads store in atomics
 * are copied, clamped and turned into per-tick rates by applySettings, which runs only when
 * takePendingSettings finds the pending flag at a tick, note-on or note-off. noteOn picks the
 * first stage through enterStartStage and arms the restart countdown. getNextSample fires any
 * restarts that are due, advances one tick, then counts that tick's samples off the countdown.
 */
#include "processor/ModEnv.h"

#include <cmath>

namespace
{
float finiteOr (float v, float fallback) noexcept
{
    // Any NaN or infinite setting becomes the fallback, so it never reaches the rates or the stage
    // logic.
    return std::isfinite (v) ? v : fallback;
}
} // namespace

ModEnv::ModEnv()
{
    applySettings();
}

void ModEnv::prepareToPlay (double newSampleRate, int newControlInterval)
{
    if (! (newSampleRate > 0.0) || ! std::isfinite (newSampleRate) || newControlInterval < 1)
        return;

    // A restart in progress keeps its time, now counted at the new rate.
    const double scale = newSampleRate / sampleRate;
    // Switching from 44100 to 48000 Hz scales a countdown of 9040.5 samples to about 9840, which
    // is still 205 ms.
    repeatIntervalSamples *= scale;
    repeatCountdown *= scale;

    sampleRate = newSampleRate;
    controlInterval = newControlInterval;
    tickRate = sampleRate / (double) controlInterval;
    // Cleared here because applySettings just below reads every atomic anyway.
    settingsPending.store (false, std::memory_order_relaxed);
    applySettings();
}

void ModEnv::takePendingSettings()
{
    if (settingsPending.exchange (false, std::memory_order_acquire))
        applySettings();
}

void ModEnv::applySettings()
{
    auto& p = activeParams;
    p.attack = juce::jmax (0.0f, finiteOr (attack.load (std::memory_order_relaxed), 0.0f));
    p.decay = juce::jmax (0.0f, finiteOr (decay.load (std::memory_order_relaxed), 0.0f));
    p.sustain = juce::jlimit (0.0f, 1.0f, finiteOr (sustain.load (std::memory_order_relaxed), 0.0f));
    p.release = juce::jmax (0.0f, finiteOr (release.load (std::memory_order_relaxed), 0.0f));

    // Rounded to the nearest millisecond, halves to even.
    repeatIntervalMs = (int) std::nearbyint ((p.attack + p.decay) * 1000.0f);

    const double T = tickRate, S = p.sustain;
    // Rates are steps per control tick. At a tick rate of 44100 an attack of 0.005 s rises 1/220.5
    // per tick, and -1 marks a zero time, whose stage is skipped. With sustain at 1 the decay rate
    // is 0, so decay is skipped as well.
    attackRate = p.attack > 0.0f ? (float) (1.0 / (p.attack * T)) : -1.0f;
    decayRate = p.decay > 0.0f ? (float) ((1.0 - S) / (p.decay * T)) : -1.0f;
    releaseRate = p.release > 0.0f ? (float) (S / (p.release * T)) : -1.0f;

    // A changed setting can leave the current stage with no usable rate. That stage is left at
    // once, and a decay already at or below a new sustain level ends.
    if (state == Attack && attackRate <= 0.0f)
        state = decayRate > 0.0f ? Decay : Sustain;
    if (state == Decay && (decayRate <= 0.0f || value <= p.sustain))
        state = Sustain;
    if (state == Release && releaseRate <= 0.0f)
    {
        value = 0.0f;
        state = Idle;
    }
}

void ModEnv::enterStartStage()
{
    // A zero attack starts at the decay's top of 1. With no decay either, the envelope starts
    // straight at the sustain level.
    if (attackRate > 0.0f)
    {
        state = Attack;
    }
    else if (decayRate > 0.0f)
    {
        state = Decay;
        value = 1.0f;
    }
    else
    {
        state = Sustain;
        value = activeParams.sustain;
    }
}

void ModEnv::noteOn()
{
    takePendingSettings();
    if (! legato.load (std::memory_order_relaxed))
        value = 0.0f;
    enterStartStage();

    // reps is clamped to 0..17, and 0 arms no restarts.
    const int r = juce::jlimit (0, endlessReps, reps.load (std::memory_order_relaxed));
    if (r > 0)
    {
        repeatsLeft = r;
        repeating = true;
        // The interval is at least 1 ms and 1 sample. The default 205 ms at 44100 Hz gives 9040.5
        // samples.
        repeatIntervalSamples = juce::jmax (1.0, (double) juce::jmax (1, repeatIntervalMs) * sampleRate / 1000.0);
        repeatCountdown = repeatIntervalSamples;
    }
}

void ModEnv::noteOff()
{
    takePendingSettings();
    if (state == Idle)
        return;
    // Restarts keep coming after the note-off, as long as repeats are left.
    if (activeParams.release > 0.0f)
    {
        state = Release;
        // The release falls from the current value rather than the sustain level, so it takes the
        // full release time from wherever the note-off found it.
        releaseRate = (float) ((double) value / ((double) activeParams.release * tickRate));
    }
    else
    {
        value = 0.0f;
        state = Idle;
    }
}

void ModEnv::repeat()
{
    value = 0.0f; // also with legato: a restart always begins from zero
    enterStartStage();
    --repeatsLeft;
    // At 17 the count goes below zero without being checked, so restarts never stop. reps is
    // re-read at each restart, so a change made during a note takes effect here.
    if (juce::jlimit (0, endlessReps, reps.load (std::memory_order_relaxed)) < endlessReps && repeatsLeft <= 0)
        repeating = false;
}

float ModEnv::getNextSample()
{
    takePendingSettings();
    // This is a loop because an interval shorter than a control interval can fall due more than
    // once per tick. Adding the interval back keeps the fractional remainder.
    while (repeating && repeatCountdown <= 0.0)
    {
        repeat();
        repeatCountdown += repeatIntervalSamples;
    }

    const float out = tick();

    // Each tick stands for controlInterval samples.
    if (repeating)
        repeatCountdown -= (double) controlInterval;
    return out;
}

float ModEnv::tick()
{
    switch (state)
    {
        case Attack:
            value += attackRate;
            if (value >= 1.0f)
            {
                value = 1.0f;
                state = decayRate > 0.0f ? Decay : Sustain;
            }
            break;
        case Decay:
            value -= decayRate;
            if (value <= activeParams.sustain)
            {
                value = activeParams.sustain;
                state = Sustain;
            }
            break;
        case Sustain: value = activeParams.sustain; break;
        case Release:
            value -= releaseRate;
            if (value <= 0.0f)
            {
                value = 0.0f;
                state = Idle;
            }
            break;
        default: return 0.0f;
    }

    // A non-finite value silences the envelope instead of carrying on.
    if (! std::isfinite (value))
    {
        value = 0.0f;
        state = Idle;
    }
    return value;
}
