/*
 * Applies a drive-dependent asymmetric overdrive in place. prepare sizes the per-channel filter
 * states and makes three one-pole coefficients. setDrive only stores a clamped request. At the
 * start of each block, process rebuilds Settings when the request has changed. Each sample is
 * high-passed, softened, given pre-gain, put through two soft clippers, capped, and smoothed. It
 * then gets makeup gain and is crossfaded with the dry sample.
 */
#include "processor/SimpleOverdrive.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

float onePoleCoefficient (float cornerHz, float fs)
{
    // For 40 Hz at 44100 Hz: 1 - exp(-0.0057) ≈ 0.0057, so the filter moves by about 0.6% of the
    // gap per sample.
    return 1.0f - std::exp (-twoPi * cornerHz / fs);
}

// s / (1 + k|s|) with the knee k chosen by the sign of s; NaN and 0 give 0.
float softClip (float s, float positiveKnee, float negativeKnee)
{
    // Tends towards 1/k for large s: s = 1 with k = 1 gives 0.5.
    if (s > 0.0f)
        return s / (1.0f + positiveKnee * s);
    if (s < 0.0f)
        return s / (1.0f - negativeKnee * s);
    return 0.0f;
}

float finiteOrZero (float v)
{
    return std::isfinite (v) ? v : 0.0f;
}

// Above 1 counts as 1; at or below 0, and NaN, as 0.
float limitDrive (float amount)
{
    return amount > 0.0f ? std::min (amount, 1.0f) : 0.0f;
}
} // namespace

void SimpleOverdrive::prepare (double newSampleRate, int numChannels)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    // resize keeps the values of existing channels and zeroes only the new ones.
    const auto channels = (size_t) std::max (1, numChannels);
    lowState.resize (channels, 0.0f);
    toneState.resize (channels, 0.0f);
    smoothState.resize (channels, 0.0f);

    const auto fs = (float) sampleRate;
    lowCoef = onePoleCoefficient (lowCutHz, fs);
    toneCoef = onePoleCoefficient (toneHz, fs);
    smoothCoef = onePoleCoefficient (smoothHz, fs);
}

void SimpleOverdrive::setDrive (float amount)
{
    requestedDrive.store (limitDrive (amount), std::memory_order_relaxed);
}

SimpleOverdrive::Settings SimpleOverdrive::settingsFor (float amount) const
{
    Settings s;
    const float d = limitDrive (amount);
    // Zero drive keeps the defaults (dry 1, wet 0), and process then returns without touching the
    // buffer.
    if (d <= 0.0f)
        return s;

    const float halfPi = juce::MathConstants<float>::halfPi;
    const float squared = d * d;
    s.drive = d;
    // cos² + sin² = 1 keeps the power of the crossfade equal: d = 0.5 gives dry = wet ≈ 0.707. At
    // d = 1 the settings are preGain 1.2, curve1 ≈ 0.9, curve2 4, makeup 5 and asymAmount 0.35.
    s.dry = std::cos (d * halfPi);
    s.wet = std::sin (d * halfPi);
    s.preGain = 0.6f + 0.6f * squared;
    s.curve1 = 0.4f + 0.49999997f * squared;
    s.curve2 = 0.9f + (curve2AtFull - 0.9f) * squared;
    s.asymAmount = std::clamp (asymmetry, 0.0f, 2.0f) * (0.05f + 0.29999998f * d);
    s.makeup = 1.0f + (makeupAtFull - 1.0f) * squared;
    return s;
}

void SimpleOverdrive::takeRequestedDrive()
{
    const float requested = requestedDrive.load (std::memory_order_relaxed);
    // settingsFor stores the clamped amount as drive, so an unchanged request skips the trig and
    // recomputation; a request of 0 matches the default 0.
    if (requested != settings.drive)
        settings = settingsFor (requested);
}

void SimpleOverdrive::process (juce::AudioBuffer<float>& buffer)
{
    takeRequestedDrive();

    const int numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() < 1 || numSamples < 1 || settings.drive <= 0.0f)
        return;

    const auto& s = settings;
    // The second stage's knees differ between the half-waves by 0.7 of the first stage's
    // difference.
    const float a = 0.7f * s.asymAmount;
    const int channels = std::min (buffer.getNumChannels(), (int) lowState.size());

    for (int c = 0; c < channels; ++c)
    {
        auto* data = buffer.getWritePointer (c);
        float low = lowState[(size_t) c];
        float tone = toneState[(size_t) c];
        float smooth = smoothState[(size_t) c];

        for (int i = 0; i < numSamples; ++i)
        {
            const float x = data[i];
            // low follows the lows; x - low is then the signal above lowCutHz, which tone softens
            // above toneHz.
            low += (x - low) * lowCoef;
            tone += ((x - low) - tone) * toneCoef;
            const float y = s.preGain * tone;

            const float u = softClip (y, (1.0f + s.asymAmount) * s.curve1, (1.0f - s.asymAmount) * s.curve1);
            float v = softClip (u, (1.0f + a) * s.curve2, (1.0f - a) * s.curve2);
            if (std::abs (v) > 8.0f)
                v = std::copysign (8.0f, v);

            smooth += (v - smooth) * smoothCoef;
            // At full drive dry is cos(π/2), about zero, so almost only the shaped signal remains.
            data[i] = s.makeup * smooth * s.wet + x * s.dry;
        }

        // One non-finite input sample would otherwise stay in the filters for good and
        // silence the wet path from then on.
        lowState[(size_t) c] = finiteOrZero (low);
        toneState[(size_t) c] = finiteOrZero (tone);
        smoothState[(size_t) c] = finiteOrZero (smooth);
    }
}
