#pragma once

#include "params/ModulationTypes.h"
#include "processor/LFOModeSources.h"
#include "shared/ValueLists.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

// One low-frequency oscillator of a voice, advanced once per control tick.
//
// Settings (`mode` .. `phaseOffset`) are written by parameter callbacks on any thread and
// only read here; everything derived from them is computed on the audio thread.
class ModLFO
{
public:
    // The shapes, by their shared names (ModLFO::Sine is Constants::Sine).
    using Mode = Constants::LfoShape;
    using enum Constants::LfoShape;
    static constexpr int NumModes = Constants::NumLfoShapes;

    explicit ModLFO (int lfoIndex);

    std::atomic<int> mode { Sine };
    std::atomic<bool> sync { false };
    std::atomic<float> syncValue { 0.5f }; // Constants::syncDivisionNorm of the sync index
    std::atomic<float> rateValue { 0.5f }; // free rate 0..1, 20 v² Hz
    std::atomic<bool> retrigger { true };
    std::atomic<float> phaseOffset { 0.0f };

    void prepareToPlay (double sampleRate, int controlInterval);

    // Host tempo; a tempo that is not positive and finite is ignored. Re-derives the rate.
    void setBpm (float newBpm);
    float getBpm() const noexcept { return bpm; }

    // Re-derives the phase increment from the last applied rate input, the sync switch and
    // the tempo. Audio thread (or while audio is stopped).
    void calcPhaseInc();

    // Restarts the LFO for a new note (at `phaseOffset`, with new noise where the shape has one).
    void reset();

    // Output of one control tick, -1..1; advances the phase.
    float getNextSample();

    // The unmodulated rate input: `syncValue` while synced, else `rateValue`.
    float getRateBase() const noexcept;
    // LFO 2's rate is the destination after LFO 1's.
    int getRateDestination() const noexcept { return destLfoRate1 + lfoIndex; }

    // Applies the modulated rate (0..1) of this control update. `modulate` is called as
    // modulate (destination, base) and returns the modulated value, so the caller decides
    // which routes snapshot to evaluate.
    template <typename Modulate>
    void applyMods (Modulate&& modulate)
    {
        applyRate (modulate (getRateDestination(), getRateBase()));
    }

    // Takes a modulated rate input into effect when it moved by more than 1e-4 (or the
    // sync switch changed since the rate was last derived).
    void applyRate (float modulatedRate);

    float getFrequencyHz() const noexcept { return phaseInc * tickRate; }
    float getPhase() const noexcept { return phase; }

private:
    void shufflePermutation (juce::Random& generator);

    const int lfoIndex;
    const LFOModeSources& sources;

    float bpm = 120.0f;
    float perlinPos = 0.0f;
    float perlinStep = 0.0f;
    std::uint8_t perm[512] {};
    juce::Random random;
    float tickRate = 0.0f;
    float phase = 0.0f;
    float phaseInc = 0.0f;
    float noiseValue = 0.0f;
    float lastRateIn = -1.0f;
    float rateIn = 0.1f;
    bool derivedWithSync = false;

    JUCE_DECLARE_NON_COPYABLE (ModLFO)
};
