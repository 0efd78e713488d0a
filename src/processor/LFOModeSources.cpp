/*
 * Builds the process-wide LFO tables once. The constructor computes sine, ramp and triangle
 * directly, then fills each embedded-wave table with the triangle and lets importWave overwrite it
 * when a matching WAV is found and decodes. importWave decodes channel 0, scales it by its finite
 * peak and resamples it linearly to tableSize points, wrapping from the last sample to the first.
 */
#include "processor/LFOModeSources.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>
#include <utility>

#if QUORVANE_HAS_BINARY_DATA
#include "BinaryData.h"
#endif

namespace
{
// Finds an embedded WAV by the stem of its original file name ("Vyr1" matches "Vyr1.wav").
std::pair<const char*, int> findEmbeddedWave (const char* stem)
{
#if QUORVANE_HAS_BINARY_DATA
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String file (BinaryData::originalFilenames[i]);
        // A name that merely ends in the stem also matches, and the first such resource in list
        // order wins.
        if (file.endsWithIgnoreCase (".wav") && file.dropLastCharacters (4).endsWithIgnoreCase (stem))
        {
            int size = 0;
            const char* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
            return { data, size };
        }
    }
#else
    juce::ignoreUnused (stem);
#endif
    return { nullptr, 0 };
}
} // namespace

const LFOModeSources& LFOModeSources::get()
{
    static const LFOModeSources instance;
    return instance;
}

LFOModeSources::LFOModeSources()
{
    auto& sine = tables[0];
    auto& ramp = tables[1];
    auto& tri = tables[2];
    for (int k = 0; k < tableSize; ++k)
    {
        const float x = (float) k / (float) tableSize;
        // Triangle starts at -1 for x = 0, reaches 1 at x = 0.5 and falls back towards -1.
        sine[(size_t) k] = std::sin ((float) k * juce::MathConstants<float>::twoPi * (1.0f / (float) tableSize));
        ramp[(size_t) k] = 2.0f * x - 1.0f;
        tri[(size_t) k] = x < 0.5f ? 4.0f * x - 1.0f : 3.0f - 4.0f * x;
    }

    const char* stems[] = { "Vyr1", "Vyr2", "Vyr3" };
    for (int w = 0; w < 3; ++w)
    {
        auto& table = tables[(size_t) (3 + w)];
        table = tri; // what a wave that cannot be read plays
        const auto [data, size] = findEmbeddedWave (stems[w]);
        importWave (table, data, size);
    }
}

void LFOModeSources::importWave (Table& table, const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (
        formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (data, (size_t) sizeInBytes, false)));
    if (reader == nullptr || reader->numChannels < 1 || reader->lengthInSamples < 2)
        return;

    // A corrupt header may claim any length; a single-cycle wave is tiny, so a generous
    // cap keeps a bad file from asking for gigabytes.
    constexpr juce::int64 maxFrames = 1 << 22;
    const int count = (int) juce::jmin (reader->lengthInSamples, maxFrames,
                                        (juce::int64) std::numeric_limits<int>::max());

    juce::AudioBuffer<float> samples (1, count);
    samples.clear();
    if (! reader->read (&samples, 0, count, 0, true, false))
        return;

    const float* r = samples.getReadPointer (0);
    float peak = 0.0f;
    for (int i = 0; i < count; ++i)
        if (std::isfinite (r[i]))
            peak = juce::jmax (peak, std::abs (r[i]));
    // Non-finite samples count neither towards the peak nor as signal; they are read as 0.
    const float g = peak > 0.0f ? 1.0f / peak : 1.0f;

    auto at = [&] (int i) { return std::isfinite (r[i]) ? r[i] * g : 0.0f; };
    for (int l = 0; l < tableSize; ++l)
    {
        // With count 100, l = 1023 gives o ≈ 99.9, so a is sample 99 and b wraps to sample 0,
        // closing the cycle. With count 2048, l = 3 lands exactly on sample 6.
        const float o = (float) l * (float) count / (float) tableSize;
        const float u = std::floor (o);
        // The modulo keeps i in range if float rounding pushes o up to count.
        const int i = (int) u % count;
        const float a = at (i);
        const float b = at ((i + 1) % count);
        table[(size_t) l] = a + (o - u) * (b - a);
    }
}
