#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

// What two renders of one sound share and two different sounds do not: the level of each
// channel in octave bands, frame by frame (2048 samples, Hann window).
inline std::vector<float> soundPrint (const juce::AudioBuffer<float>& out)
{
    constexpr int order = 11, frame = 1 << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window (frame, juce::dsp::WindowingFunction<float>::hann);
    std::vector<float> spectrum (2 * frame), features;
    for (int c = 0; c < out.getNumChannels(); ++c)
        for (int start = 0; start + frame <= out.getNumSamples(); start += frame)
        {
            std::fill (spectrum.begin(), spectrum.end(), 0.0f);
            std::copy_n (out.getReadPointer (c, start), frame, spectrum.begin());
            window.multiplyWithWindowingTable (spectrum.data(), frame);
            fft.performFrequencyOnlyForwardTransform (spectrum.data());
            for (int low = 1; low < frame / 2; low *= 2)
            {
                double band = 0.0;
                for (int bin = low; bin < 2 * low; ++bin)
                    band += (double) spectrum[(size_t) bin] * spectrum[(size_t) bin];
                features.push_back ((float) std::sqrt (band));
            }
        }
    return features;
}

// The summed difference of two prints relative to their summed size: 0 for the same sound.
inline double soundPrintDistance (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return 1.0;
    double difference = 0.0, size = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        difference += std::abs (a[i] - b[i]);
        size += std::abs (a[i]) + std::abs (b[i]);
    }
    return size > 0.0 ? difference / size : 0.0;
}

// Within one percent: what two renders of one preset stay inside.
inline bool soundAlike (const std::vector<float>& a, const std::vector<float>& b)
{
    return soundPrintDistance (a, b) <= 0.01;
}
