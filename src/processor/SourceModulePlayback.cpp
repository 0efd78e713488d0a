#include "processor/SourceModule.h"

#include "params/ShapingUnits.h"
#include "params/SourceParams.h"
#include "processor/NearlyEqual.h"
#include "shared/ValueLists.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace
{
constexpr float tableSize = (float) SourceModule::gridSize;
constexpr float modThreshold = 1e-4f;

// The read position modulo whole periods; a position that is not finite restarts the cycle.
float wrapReadPosition (float pos) noexcept
{
    if (! std::isfinite (pos))
        return 0.0f;
    pos -= tableSize * std::floor (pos / tableSize);
    return pos < tableSize ? pos : 0.0f;
}
} // namespace

//==============================================================================
void SourceModule::prepareToPlay (double newSampleRate) noexcept
{
    sampleRate = (float) newSampleRate;
    if (newSampleRate > 0.0)
        ampEnv.setSampleRate (newSampleRate);

    const float step = sampleRate > 0.0f ? 1.0f / (0.01f * sampleRate) : 0.0f;
    for (auto* slew : { &gainSlew, &panSlew, &sendASlew, &sendBSlew })
        slew->maxStep = step;

    // Everything derived from the rate is derived again: tick spacing, envelope rates, pitch,
    // band limit and auto-reinit increment may have been set at another rate, or at none.
    lastBandLimitFreq = -1.0f;
    markPending (pendingFreq | pendingSimRate | pendingDt | pendingStereo | pendingPolar | pendingAmpEnv
                 | pendingAutoReinit | pendingDamp);
    applyPendingSettings();
}

void SourceModule::applyPendingSettings() noexcept
{
    const unsigned bits = pendingSettings.exchange (0, std::memory_order_acquire);
    if (bits == 0)
        return;
    if ((bits & pendingDt) != 0)
        updateDt();
    else if ((bits & pendingDamp) != 0)
        updateWaveDamp();
    if ((bits & pendingSimRate) != 0)
        updateSimRate();
    if ((bits & pendingFreq) != 0)
        updateFreq();
    if ((bits & pendingPolar) != 0)
    {
        const int combined = combinedMode;
        unipolarValues = absValues
                         || (valueMode != Constants::valueSingle
                             && (combined == Constants::SumOfSquares || combined == Constants::Softmax));
    }
    if ((bits & pendingStereo) != 0)
        updateStereoPlayback();
    if ((bits & pendingAmpEnv) != 0 && sampleRate > 0.0f)
        ampEnv.setParameters (ampParams.gather());
    if ((bits & pendingAutoReinit) != 0)
        updateAutoReinitRate();
}

//==============================================================================
void SourceModule::updateFreq() noexcept
{
    if (! (sampleRate > 0.0f))
        return;
    const float semitones = noteNumber + pitchSemis + fineTune + masterBend + noteBend;
    frequency = 440.0f * std::pow (2.0f, (semitones - 69.0f) / 12.0f);
    phaseInc = frequency / sampleRate * tableSize;
    if (! std::isfinite (phaseInc))
        phaseInc = 0.0f;

    if (Utilities::nearlyEqual (frequency, lastBandLimitFreq) || ! enabled || ! playing)
        return;
    storeBandLimit (harmonicLimitFor (sampleRate, frequency));
    lastBandLimitFreq = frequency;
}

void SourceModule::setSimRateHz (float rateHz) noexcept
{
    simRateHz.store (rateHz, std::memory_order_relaxed);
    markPending (pendingSimRate);
}

void SourceModule::updateSimRate() noexcept
{
    const float rate = simRateHz.load (std::memory_order_relaxed);
    if (! (sampleRate >= 2000.0f) || ! (rate > 0.0f))
        return;
    samplesPerTick = std::max (1, (int) std::floor (sampleRate / rate));
    tickCountdown = sourceIndex == 0 ? samplesPerTick : std::max (1, samplesPerTick / 2);
}

float SourceModule::simRateForChoice (int choice) noexcept
{
    return choice == Constants::rateHigh ? 11250.0f : (choice == Constants::rateLow ? 1500.0f : 4500.0f);
}

float SourceModule::dtScaleForChoice (int choice) noexcept
{
    return choice == Constants::rateHigh ? 0.4f : (choice == Constants::rateLow ? 3.0f : 1.0f);
}

float SourceModule::validBpm() noexcept
{
    // A tempo that is not a positive finite number is ignored: the last good one stays.
    if (std::isfinite (bpm) && bpm > 0.0f)
        appliedBpm = bpm;
    return appliedBpm;
}

void SourceModule::updateDt() noexcept
{
    dt = speedValue * dtScale * (float) dtSign;
    if (linkSpeed)
        dt *= validBpm() / 120.0f;
    updateWaveDamp();
}

void SourceModule::updateStereoPlayback() noexcept
{
    const bool stereo = stereoPlanes && valueMode == Constants::valueSingle;
    if (stereo && ! stereoPlayback)
    {
        std::copy (frontLeft, frontLeft + gridSize, frontRight);
        std::copy (backLeft, backLeft + gridSize, backRight);
        newTableReady = false;
        lastBandLimitFreq = -1.0f;
    }
    stereoPlayback = stereo;
}

void SourceModule::updateAutoReinitRate() noexcept
{
    const float v = autoTimeValue;
    double hz;
    if (autoReinitSync)
    {
        const int index = juce::jlimit (0, Constants::NUM_SYNC_DIVISIONS - 1,
                                        (int) std::round (Constants::syncDivisionOf (v)));
        hz = Constants::syncFrequencyHz (validBpm(), index);
    }
    else
    {
        const double remaining = 1.0 - (double) v;
        const double periodMs = 19980.0 * remaining * remaining * remaining + 20.0;
        hz = 1000.0 / periodMs;
    }
    const double inc = sampleRate > 0.0f ? hz / (double) sampleRate : 0.0;
    autoReinitInc = std::isfinite (inc) ? inc : 0.0;
}

//==============================================================================
float SourceModule::destinationBase (int k) const noexcept
{
    switch (k)
    {
        case destGain: return gain;
        case destPan: return pan;
        case destPitch: return transposeNorm;
        case destSpeed: return speed;
        case destKinetic: return kineticStrength;
        case destPotential: return potentialStrength;
        case destReverse: return reverse ? 0.25f : 0.75f;
        case destPreGain: return preGain;
        case destFmDepth: return fmDepth;
        case destFmRatio: return fmRatio;
        case destStretch: return waveStretch;
        case destWarp: return waveWarp;
        case destSteps: return waveStepNorm;
        case destWidth: return peakWidth;
        case destSmooth: return waveSmooth;
        case destAutoRate: return autoReinitSync ? autoReinitSyncNorm : autoReinitTime;
        default: return noDestinationBase;
    }
}

void SourceModule::applyDestination (int k, float v) noexcept
{
    if (const int slot = sourceDestinationIndex (k); slot >= 0)
        applyDestinationAt (slot, v);
}

void SourceModule::applyDestinationAt (int slot, float v) noexcept
{
    const int k = sourceDestinations[(size_t) slot].destination;
    if (! std::isfinite (v))
        return;

    if (k == destReverse)
    {
        modIn[(size_t) slot] = v;
        // A dead band around the middle keeps the direction, so a wobbling input cannot flip it.
        const int sign = v < 0.49f ? -1 : (v > 0.51f ? 1 : dtSign);
        if (sign != dtSign)
        {
            dtSign = sign;
            updateDt();
        }
        return;
    }

    if (! (std::abs (v - modIn[(size_t) slot]) > modThreshold))
        return;
    const float before = std::exchange (modIn[(size_t) slot], v);

    auto publishShaping = [this] (SourceParams::VoiceShaping which, auto value) {
        if (isLatest)
            sourceParams->setVoiceShaping (which, (float) value);
    };

    switch (k)
    {
        case destGain: gainValue = std::pow (10.0f, (80.0f * v - 70.0f) / 20.0f); break;
        case destPan: panValue = v; break;
        case destPitch:
            pitchSemis = 96.0f * v - 48.0f;
            updateFreq();
            break;
        case destSpeed:
            speedValue = 40.0f * std::pow (v, 2.2f);
            updateDt();
            break;
        case destKinetic: kineticValue = v; break;
        case destPotential: potentialValue = v; break;
        case destPreGain:
            preGainValue = ShapingUnits::preGain (v);
            publishShaping (SourceParams::shapePreGain, preGainValue);
            break;
        case destFmDepth:
            fmDepthValue = ShapingUnits::fmDepth (v);
            publishShaping (SourceParams::shapeFmDepth, fmDepthValue);
            break;
        case destFmRatio:
            fmRatioValue = ShapingUnits::fmRatio (v);
            publishShaping (SourceParams::shapeFmRatio, fmRatioValue);
            break;
        case destStretch:
            stretchValue = ShapingUnits::stretch (v);
            publishShaping (SourceParams::shapeStretch, stretchValue);
            break;
        case destWarp:
            warpValue = ShapingUnits::warp (v);
            publishShaping (SourceParams::shapeWarp, warpValue);
            break;
        case destSteps:
            // nearbyint rounds halfway cases to the even neighbour.
            stepsValue = juce::jlimit (1, 25, (int) std::nearbyint (24.0f * v) + 1);
            publishShaping (SourceParams::shapeSteps, stepsValue);
            break;
        case destWidth:
            widthValue = ShapingUnits::peakWidth (v);
            publishShaping (SourceParams::shapePeakWidth, widthValue);
            break;
        case destSmooth:
            smoothValue = v;
            publishShaping (SourceParams::shapeSmooth, smoothValue);
            break;
        case destAutoRate:
            autoTimeValue = v;
            updateAutoReinitRate();
            break;
        default: modIn[(size_t) slot] = before; break;
    }
}

//==============================================================================
void SourceModule::noteOn (int note) noexcept
{
    QUORVANE_ASSERT_THREAD (sourceParams->isAudioThread(), "audio thread only");
    applyPendingSettings();
    noteNumber = (float) note;
    if (! enabled)
        return;

    if (playing)
    {
        retriggerPending = true;
    }
    else
    {
        level = 0.0f;
        updateFreq();
        initializeWF (false);
        readPos = tableSize;
        runSimulationAll();
        playing = true;
        tickIndex = 0;
        // Restart the tick clock as well, so that source II keeps its half tick behind source I
        // whenever the two start together.
        tickCountdown = sourceIndex == 0 ? samplesPerTick : std::max (1, samplesPerTick / 2);
        gainSlew.current = gainValue;
        panSlew.current = panValue;
    }

    restartAutoReinit();
    ampEnv.noteOn();
}

void SourceModule::noteOff (bool allowTailOff) noexcept
{
    if (allowTailOff)
    {
        ampEnv.noteOff();
        return;
    }
    ampEnv.reset();
    if (isLatest)
        sourceParams->setOutputLevel (0.0f);
}

//==============================================================================
void SourceModule::wrapAndSwap (float& pos) noexcept
{
    pos = wrapReadPosition (pos);
    if (! newTableReady)
        return;
    if (retriggerPending)
    {
        retriggerPending = false;
        updateFreq();
        initializeWF (false);
        runSimulationAll();
        tickIndex = 0;
    }
    std::swap (frontLeft, backLeft);
    if (stereoPlayback)
        std::swap (frontRight, backRight);
    newTableReady = false;
}

namespace
{
// Samples rendered per pass of the per-sample loop (see renderSamples).
constexpr int renderRun = 64;

// A slew's value for each sample of a run.
void slewRun (Utilities::SlewSmoother& slew, bool settled, float target, float* values, int n) noexcept
{
    if (settled)
        std::fill (values, values + n, slew.current);
    else
        for (int j = 0; j < n; ++j)
            values[j] = slew.process (target);
}

// The envelope's value for each sample of a run. Its next value follows from its stage and its
// last value alone (a step up or down, a stage's end, the sustain level, silence), so once it
// gives the same value twice in a row it gives that value until a note or a setting changes
// it: the rest of the run takes that value instead of stepping the envelope.
void envelopeRun (juce::ADSR& envelope, float* values, int n) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        values[j] = envelope.getNextSample();
        if (j > 0 && std::bit_cast<std::uint32_t> (values[j]) == std::bit_cast<std::uint32_t> (values[j - 1]))
        {
            std::fill (values + j + 1, values + n, values[j]);
            return;
        }
    }
}

// Pans a run and adds it, times each sample's send level, into two channels.
void mixInto (float* __restrict first, float* __restrict second, const float* __restrict left,
              const float* __restrict right, const float* __restrict pans, const float* __restrict sends,
              int n) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        first[j] += left[j] * (1.0f - pans[j]) * sends[j];
        second[j] += right[j] * pans[j] * sends[j];
    }
}

// The same with the pan and the sends settled for the whole run, into the first two channels
// and, with parallel routing, the other two: each panned value is taken once for both sends.
template <bool parallel>
void mixPanned (float* __restrict firstA, float* __restrict secondA, float* __restrict firstB,
                float* __restrict secondB, const float* __restrict left, const float* __restrict right, float pan,
                float sendA, float sendB, int n) noexcept
{
    const float leftShare = 1.0f - pan;
    for (int j = 0; j < n; ++j)
    {
        const float l = left[j] * leftShare;
        const float r = right[j] * pan;
        firstA[j] += l * sendA;
        secondA[j] += r * sendA;
        if constexpr (parallel)
        {
            firstB[j] += l * sendB;
            secondB[j] += r * sendB;
        }
    }
}
} // namespace

template <bool parallel, bool stereo, bool autoClock, bool latest>
void SourceModule::renderSamples (float* const* channels, int start, int n, float& pos, float targetA,
                                  float targetB) noexcept
{
    // Slews that have reached their targets stay there for the whole run (the targets are
    // fixed during it): their values are read once instead of being processed every sample.
    const bool gainSettled = gainSlew.settledAt (gainValue);
    const bool panSettled = panSlew.settledAt (panValue);
    const bool sendASettled = sendASlew.settledAt (targetA);
    const bool sendBSettled = ! parallel || sendBSlew.settledAt (targetB);
    const bool mixSettled = panSettled && sendASettled && sendBSettled;
    // Runs of samples in passes: one sample after another what carries from each sample to
    // the next (read position, envelope, moving slews, auto-reinit clock), then the table
    // reads, then panning and sends, which run in vector instructions.
    for (int runStart = start; runStart < start + n; runStart += renderRun)
    {
        const int count = std::min (renderRun, start + n - runStart);
        // The position and its step in locals: through the reference, each sample's store
        // would make the step load again.
        float positions[renderRun];
        float position = pos;
        const float step = phaseInc;
#pragma GCC unroll 4
        for (int j = 0; j < count; ++j)
        {
            positions[j] = position;
            position += step;
        }
        pos = position;
        int index[renderRun];
        float fraction[renderRun];
        for (int j = 0; j < count; ++j)
        {
            index[j] = (int) positions[j];
            fraction[j] = positions[j] - (float) index[j];
        }
        if constexpr (autoClock)
        {
            for (int j = 0; j < count; ++j)
            {
                autoReinitPhase += autoReinitInc;
                if (autoReinitPhase >= 1.0)
                {
                    autoReinitPhase -= 1.0;
                    autoReinitDue = true;
                }
            }
        }

        float gains[renderRun];
        envelopeRun (ampEnv, gains, count);
        if (gainSettled)
            for (int j = 0; j < count; ++j)
                gains[j] = gainSlew.current * gains[j];
        else
            for (int j = 0; j < count; ++j)
                gains[j] = gainSlew.process (gainValue) * gains[j];

        float left[renderRun], right[renderRun];
        if constexpr (stereo)
            Utilities::readTablePair (frontLeft, frontRight, index, fraction, gains, left, right, count);
        else
            Utilities::readTable (frontLeft, index, fraction, gains, left, count);
        const float* rightValues = stereo ? right : left;

        float pans[renderRun];
        if (mixSettled)
        {
            mixPanned<parallel> (channels[0] + runStart, channels[1] + runStart, channels[2] + runStart,
                                 channels[3] + runStart, left, rightValues, panSlew.current, sendASlew.current,
                                 sendBSlew.current, count);
            if constexpr (latest)
                std::fill (pans, pans + count, panSlew.current);
        }
        else
        {
            float sendsA[renderRun], sendsB[renderRun];
            slewRun (panSlew, panSettled, panValue, pans, count);
            slewRun (sendASlew, sendASettled, targetA, sendsA, count);
            if constexpr (parallel)
                slewRun (sendBSlew, sendBSettled, targetB, sendsB, count);
            mixInto (channels[0] + runStart, channels[1] + runStart, left, rightValues, pans, sendsA, count);
            if constexpr (parallel)
                mixInto (channels[2] + runStart, channels[3] + runStart, left, rightValues, pans, sendsB, count);
        }

        if constexpr (latest)
            for (int j = 0; j < count; ++j)
                level = 0.9f * level
                        + 0.1f * 0.707f * (std::abs (left[j] * (1.0f - pans[j])) + std::abs (rightValues[j] * pans[j]));
    }
}

template <std::size_t... I>
constexpr std::array<SourceModule::RenderFunction, sizeof...(I)>
SourceModule::makeRenderTable (std::index_sequence<I...>) noexcept
{
    return { &SourceModule::renderSamples<(I & 1) != 0, (I & 2) != 0, (I & 4) != 0, (I & 8) != 0>... };
}

void SourceModule::renderDSPBlock (juce::dsp::AudioBlock<float>& sendBlock, int numSamples) noexcept
{
    QUORVANE_ASSERT_THREAD (sourceParams->isAudioThread(), "audio thread only");
    applyPendingSettings();
    if (! enabled || ! playing || numSamples <= 0 || sendBlock.getNumChannels() < 4)
        return;

    static constexpr auto renderTable = makeRenderTable (std::make_index_sequence<16>());
    const auto render = renderTable[(parallelRouting ? 1u : 0u) | (stereoPlayback ? 2u : 0u) | (autoReinit ? 4u : 0u)
                                    | (isLatest ? 8u : 0u)];

    float* const channels[4] { sendBlock.getChannelPointer (0), sendBlock.getChannelPointer (1),
                               sendBlock.getChannelPointer (2), sendBlock.getChannelPointer (3) };
    numSamples = std::min (numSamples, (int) sendBlock.getNumSamples());
    // Settings that other threads write are read once per block, not once per sample.
    const float targetA = sendA;
    const float targetB = sendB;

    // The samples run from one wrap of the read position to the next, where a finished table
    // may be swapped in. The ticks that fall among them run after them, in order: a tick
    // touches nothing those samples read (it builds the back tables, the front ones play), and
    // each still runs before the next wrap that could swap in its table. Only the auto-reinit
    // clock, whose flag the last tick of a step takes, keeps each tick at its own place.
    const bool ticksBetweenSamples = autoReinit;
    float pos = readPos;
    int countdown = std::max (1, tickCountdown);
    int offset = 0;
    while (offset < numSamples)
    {
        if (pos >= tableSize || ! std::isfinite (pos))
            wrapAndSwap (pos);
        int n = numSamples - offset;
        if (ticksBetweenSamples)
            n = std::min (n, countdown);
        // Cut where the read position wraps, so that a swap always falls between samples.
        if (phaseInc > 0.0f)
            n = (int) juce::jlimit (1.0f, (float) n, std::ceil ((tableSize - pos) / phaseInc));
        (this->*render) (channels, offset, n, pos, targetA, targetB);
        offset += n;

        int rendered = n;
        while (rendered >= countdown)
        {
            rendered -= countdown;
            runSimulationTick (tickIndex);
            tickIndex = (tickIndex + 1) % ticksPerStep;
            countdown = std::max (1, samplesPerTick);
        }
        countdown -= rendered;
    }

    readPos = pos;
    tickCountdown = countdown;
    playing = ampEnv.isActive();
    if (isLatest)
        sourceParams->setOutputLevel (playing ? level : 0.0f);
}
