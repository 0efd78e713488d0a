#pragma once

#include "params/ModulationTypes.h"
#include "processor/SlewSmoother.h"
#include "shared/ValueLists.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

// One of a voice's two filters: five biquad shapes and six shapes of a nonlinear,
// two-times oversampled four-stage ladder, processing a stereo pair in place.
//
// `enabled`, `type`, `cutoffBase` and `qBase` are the only members other threads write
// (parameter callbacks). Coefficients are computed on the audio thread alone, from those
// targets, so no biquad is ever built from two threads at once. The cutoff is slewed per
// sample in semitones and both channels always run on the same coefficients.
class FilterModule
{
public:
    // The types, by their shared names (FilterModule::LP is Constants::LP).
    using Type = Constants::FilterType;
    using enum Constants::FilterType;
    static constexpr int NumTypes = Constants::NumFilterTypes;

    // Filter B's cutoff and Q follow filter A's at this distance in the matrix.
    static constexpr int destinationsPerFilter = destFilterCutB - destFilterCutA;

    explicit FilterModule (unsigned char filterIndex);

    std::atomic<bool> enabled { false };
    std::atomic<int> type { LP };
    std::atomic<float> cutoffBase { 20000.0f }; // 0..1; anything above 1 is fully open
    std::atomic<float> qBase { 0.1f };          // 0..1

    void prepareToPlay (double sampleRate);

    // keepState true (a retrigger of a sounding voice) does nothing; false jumps the cutoff
    // to its target and clears the states. A disabled filter is left alone.
    void reset (bool keepState);

    int getCutoffDestination() const noexcept { return destFilterCutA + destinationsPerFilter * index; }
    int getQDestination() const noexcept { return destFilterQA + destinationsPerFilter * index; }

    // Control tick: `modulate (destination, base)` returns the modulated value of a
    // destination, so the caller decides which routes snapshot it evaluates.
    template <typename Modulate>
    void applyMods (Modulate&& modulate)
    {
        if (! enabled.load (std::memory_order_relaxed))
            return;
        const float c = modulate (getCutoffDestination(), cutoffBase.load (std::memory_order_relaxed));
        const float qm = modulate (getQDestination(), qBase.load (std::memory_order_relaxed));
        applyModulatedValues (c, qm);
    }

    // Takes a modulated cutoff and Q (each 0..1, clamped) into effect; the cutoff moves
    // there through the per-sample slew, a changed Q recomputes the coefficients at once.
    void applyModulatedValues (float modulatedCutoff, float modulatedQ);

    // Filters channels 0 and 1 of the block in place; a disabled filter returns at once.
    void renderDSPBlock (juce::dsp::AudioBlock<float>& block, int numSamples);

    // Mappings from the 0..1 settings.
    static float cutoffToNote (float c) noexcept { return 119.58623f * c + 15.49f; }
    static float noteToHz (float note) noexcept;
    static float qToBiquadQ (float q) noexcept { return 24.99f * q * q * q + 0.01f; }

    float getCurrentNote() const noexcept { return cutoffSlew.current; }
    float getTargetNote() const noexcept { return targetNote; }
    float getCoefficientNote() const noexcept { return coefNote; }
    float getLadderG() const noexcept { return ladderG; }
    float getLadderFeedback() const noexcept { return ladderFeedback; }

private:
    // Ladder state of one channel.
    enum LadderState
    {
        PrevInput = 0,
        Sat,
        Y1,
        Y2,
        Y3,
        Y4,
        Tap4,
        OutH,
        Tap4Copy,
        PrevB,
        LadderStateSize
    };

    void syncType();
    void calcFilterParams();
    void calcCoef();
    void calcLadderParams();
    void slewAndUpdate();
    void clearStates();
    void processBiquad (float* left, float* right, int numSamples);
    void processLadder (float* left, float* right, int numSamples);
    float ladderSample (float x, float* st) const noexcept;

    const unsigned char index;
    float sampleRate = 44100.0f;
    int activeType = LP; // the shape the coefficients were made for
    bool isLadder = false;
    float modCutoff = -1.0f;
    float targetNote = 20000.0f;
    float modQ = -1.0f;
    float q = 0.79f;
    Utilities::SlewSmoother cutoffSlew; // current = slewed cutoff note, maxStep = semitones per sample
    float coefNote = 0.0f;

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1L = 0.0f, z2L = 0.0f, z1R = 0.0f, z2R = 0.0f;

    float ladderBase = 0.016835876f;
    float ladderG = 0.0f, ladderH = 1.0f;
    float ladderFeedback = 0.0f, ladderFeedbackSq = 0.0f;
    float ladderInputGain = 0.18f;
    float ladderLeft[LadderStateSize] {};
    float ladderRight[LadderStateSize] {};

    JUCE_DECLARE_NON_COPYABLE (FilterModule)
};
