#pragma once

#include "SourceRig.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Renders a block-by-block signal into one channel, for measuring what a source or a voice
// plays.
inline std::vector<float> renderSends (SourceModule& source, int numSamples, int blockSize = 256,
                                       std::vector<float>* right = nullptr)
{
    std::vector<float> left;
    juce::AudioBuffer<float> buffer (4, blockSize);
    for (int done = 0; done < numSamples; done += blockSize)
    {
        const int n = std::min (blockSize, numSamples - done);
        buffer.clear();
        juce::dsp::AudioBlock<float> block (buffer);
        source.renderDSPBlock (block, n);
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        if (right != nullptr)
            right->insert (right->end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
    }
    return left;
}

// Magnitude spectrum of the first 2^order samples under a Hann window; bin k is k x rate / 2^order.
inline std::vector<float> magnitudeSpectrum (const std::vector<float>& signal, int order)
{
    const int size = 1 << order;
    std::vector<float> data ((size_t) (2 * size), 0.0f);
    for (int j = 0; j < size && j < (int) signal.size(); ++j)
        data[(size_t) j] = signal[(size_t) j]
                           * (0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) j / (float) size));
    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (data.data(), true);
    data.resize ((size_t) (size / 2));
    return data;
}

// Frequency of the strongest spectral peak, refined by a parabola through the log magnitudes.
inline double peakFrequency (const std::vector<float>& signal, double sampleRate, int order = 15)
{
    const auto spectrum = magnitudeSpectrum (signal, order);
    const auto peak = (int) (std::max_element (spectrum.begin() + 2, spectrum.end() - 1) - spectrum.begin());
    const double a = std::log (spectrum[(size_t) peak - 1] + 1e-20);
    const double b = std::log (spectrum[(size_t) peak] + 1e-20);
    const double c = std::log (spectrum[(size_t) peak + 1] + 1e-20);
    const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
    return ((double) peak + offset) * sampleRate / (double) (1 << order);
}

inline double noteFrequency (double note)
{
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}

// The parameters' defaults where they differ from the engine's, with the source enabled
// and its gain at 0 dB.
inline void useParameterDefaults (SourceModule& source)
{
    source.enabled = true;
    source.gain = 0.875f; // 0 dB
    source.speed = 0.25f;
    source.preGain = 0.7f; // 0 dB
    source.waveWarp = 0.5f;
    source.fmRatio = 0.0f;
    source.peakWidth = 0.5f;
}

// A Gaussian packet at the middle of the grid; a wide one has a strong fundamental, a narrow
// one is rich in harmonics.
inline std::shared_ptr<const Utilities::WFTables> gaussianWave (float spread)
{
    return SourceRig::makeTables (gaussianPart (256.0f, spread, 0.0f, false),
                                  gaussianPart (256.0f, spread, 0.0f, true));
}

// One source with its shared state, prepared and playing-ready: the parameters' defaults,
// every modulated value taken from its base, and a Gaussian packet as the initial wave.
struct PlaybackRig
{
    SourceParams shared;
    SourceModule source;

    explicit PlaybackRig (int sourceIndex = 0, double sampleRate = 44100.0, int rateChoice = 1,
                          float packetSpread = 40.0f)
        : source (shared, sourceIndex)
    {
        shared.setInitialWave (gaussianWave (packetSpread));
        useParameterDefaults (source);
        source.dtScale = SourceModule::dtScaleForChoice (rateChoice);
        source.setSimRateHz (SourceModule::simRateForChoice (rateChoice));
        source.prepareToPlay (sampleRate);
        applyBases();
    }

    // Control update where every destination takes its unmodulated base.
    void applyBases (bool force = true)
    {
        source.applyMods ([] (int, float base) { return base; }, force);
    }

    // The source's state, for the tests that set it up or read it directly.
    SourceModuleProbe probe() noexcept { return SourceModuleProbe (source); }

    // A frozen wave: every step shapes the same values into the same table.
    void freeze()
    {
        source.speed = 0.0f;
        applyBases();
    }
};
