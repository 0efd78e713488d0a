#include "processor/MasterChain.h"

#include <algorithm>
#include <cmath>

namespace
{
// Longest delay line we make, whatever rate a host claims.
constexpr double maxSpreadLine = 1 << 20;

// m with every bit below its highest set bit set.
int fillLowerBits (int m)
{
    for (int shift = 1; shift < 32; shift <<= 1)
        m |= m >> shift;
    return m;
}
} // namespace

void MasterChain::prepare (double newSampleRate, int numChannels)
{
    overdrive.prepare (newSampleRate, numChannels);
    sampleRate = newSampleRate;

    // 45 ms as the single-precision constant, the product in double precision.
    const double maxDelay = std::clamp (std::ceil (newSampleRate * (double) 0.045f), 1.0, maxSpreadLine);
    spreadMask = fillLowerBits ((int) maxDelay + 1);
    spreadSize = spreadMask + 1;

    spreadLines.resize (1);
    spreadLines[0].assign ((size_t) spreadSize, 0.0f);
    spreadWritePos.assign (1, 0);

    spreadMaxDelay = (float) maxDelay;
    spreadTargetDelay = spreadTargetFor (spreadAmount.load (std::memory_order_relaxed));
    spreadDelay = spreadTargetDelay;

    spreadSmoothing = newSampleRate > 1.0 ? (float) std::exp (-4.0 * juce::MathConstants<double>::pi / newSampleRate)
                                          : (float) std::exp (-4.0 * juce::MathConstants<double>::pi);

    float step = 1.0f / ((float) newSampleRate * 0.01f);
    if (! (step >= 0.0f))
        step = 0.0f;
    leftRamp.maxStep = step;
    rightRamp.maxStep = step;
}

void MasterChain::setSpread (float amount)
{
    spreadAmount.store (amount, std::memory_order_relaxed);
}

void MasterChain::setMainGain (float linearGain)
{
    mainGain.store (linearGain, std::memory_order_relaxed);
}

void MasterChain::setMainPan (float pan)
{
    mainPan.store (pan, std::memory_order_relaxed);
}

// The targets are derived from the stored gain and pan where they are used: were they
// made by the setters, a gain and a pan set on two threads at once could leave a pair of
// targets that matches neither.
float MasterChain::mixFor (float gain, float pan, int channel)
{
    const float halfPi = juce::MathConstants<float>::halfPi;
    return gain * (channel == 0 ? std::cos (pan * halfPi) : std::sin (pan * halfPi));
}

float MasterChain::mixTarget (int channel) const
{
    return mixFor (mainGain.load (std::memory_order_relaxed), mainPan.load (std::memory_order_relaxed), channel);
}

float MasterChain::spreadTargetFor (float amount) const
{
    const auto cubed = (double) amount * amount * amount;
    const float d = (float) (44.0 * cubed) * 0.001f * (float) sampleRate;
    // NaN fails the comparison and takes the shortest delay.
    return d >= 1.0f ? std::min (d, spreadMaxDelay) : 1.0f;
}

void MasterChain::process (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    overdrive.process (buffer);

    if (numChannels < 1 || numSamples < 1)
        return;

    const bool silent = buffer.hasBeenCleared();
    const float gain = mainGain.load (std::memory_order_relaxed);
    const float pan = mainPan.load (std::memory_order_relaxed);
    leftRamp.process (silent ? nullptr : buffer.getWritePointer (0), numSamples, mixFor (gain, pan, 0), silent);
    if (numChannels > 1)
        rightRamp.process (silent ? nullptr : buffer.getWritePointer (1), numSamples, mixFor (gain, pan, 1), silent);

    spreadTargetDelay = spreadTargetFor (spreadAmount.load (std::memory_order_relaxed));
    if (! spreadLines.empty() && numChannels > 1)
        processSpread (buffer.getWritePointer (1), numSamples);
}

void MasterChain::processSpread (float* right, int numSamples)
{
    auto* line = spreadLines[0].data();
    int w = spreadWritePos[0];

    for (int s = 0; s < numSamples; ++s)
    {
        spreadDelay = (1.0f - spreadSmoothing) * spreadTargetDelay + spreadSmoothing * spreadDelay;

        float r = (float) w - spreadDelay;
        if (r < 0.0f)
            r += (float) spreadSize;
        const int i = (int) r;
        const float f = r - (float) i;
        const float a = line[i & spreadMask];
        const float b = line[(i + 1) & spreadMask];
        const float out = std::fma (f, b - a, a);

        line[w] = right[s];
        w = (w + 1) & spreadMask;
        right[s] = out;
    }

    spreadWritePos[0] = w;
}
