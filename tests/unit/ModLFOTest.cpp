/*
 * Tests the modulation LFO: measured rates for free and tempo-synced settings at two sample rates,
 * the sync switch and rate modulation, each shape's output at set phases, the noise hold and
 * Perlin smoothness, the phase range at extreme rates, and the import of WAV data into shape
 * tables. Helpers measure frequency from the rising edges of the rectangle shape, read the first
 * output after a reset at a chosen phase, and write WAV data into memory for importWave. Each test
 * calls applyMods after changing rate, sync or tempo values and before reading the rate.
 */
#include "processor/LFOModeSources.h"
#include "processor/ModLFO.h"
#include "shared/ValueLists.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Frequency measured from the ticks between the first and the last cycle start (the
// rising edge of "Rect").
double measureHz (ModLFO& lfo, double tickRate, double expectedHz)
{
    lfo.mode = ModLFO::Rect;
    // About sixty cycles' worth of ticks; for example 0.5 Hz at 441 ticks per second gives ceil(60
    // / 0.5 * 441) = 52920 ticks.
    const long ticks = (long) std::ceil (60.0 / expectedHz * tickRate); // about 60 cycles
    long first = -1, last = -1, wraps = 0;
    float previous = lfo.getNextSample();
    for (long t = 1; t < ticks; ++t)
    {
        const float v = lfo.getNextSample();
        // The rectangle jumps from -1 up to 1 only where a cycle starts, so a rise marks a cycle
        // boundary.
        if (v > previous)
        {
            if (first < 0)
                first = t;
            last = t;
            ++wraps;
        }
        previous = v;
    }
    // There are wraps - 1 whole cycles between the first and last edge; three edges 200 ticks
    // apart at 441 ticks per second give 2 * 441 / 200 = 4.41 Hz. Fewer than two edges returns 0,
    // which fails any expected rate.
    return wraps < 2 ? 0.0 : (double) (wraps - 1) * tickRate / (double) (last - first);
}

float firstOutputAt (ModLFO& lfo, int mode, float phase)
{
    lfo.mode = mode;
    lfo.phaseOffset = phase;
    // The reset applies the phase offset, so the next sample shows the shape at exactly that
    // phase.
    lfo.reset();
    return lfo.getNextSample();
}

juce::MemoryBlock makeWav (const std::vector<std::vector<float>>& channels)
{
    juce::MemoryBlock block;
    juce::WavAudioFormat wav;
    {
        // The inner scope destroys the writer before the block is returned, so the WAV data is
        // complete by then.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            new juce::MemoryOutputStream (block, false), 44100.0, (unsigned int) channels.size(), 16, {}, 0));
        // The buffer takes its length from the first channel, so every channel passed must be at
        // least that long.
        juce::AudioBuffer<float> buffer ((int) channels.size(), (int) channels[0].size());
        for (size_t c = 0; c < channels.size(); ++c)
            buffer.copyFrom ((int) c, 0, channels[c].data(), (int) channels[c].size());
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
    return block;
}
} // namespace

TEST (ModLFO, FreeAndSyncedRatesAtEverySampleRate)
{
    struct Case
    {
        bool sync;
        float value;
        float bpm;
        double hz;
    };
    // The free rates match 20 times the value squared: 20 * 0.08 * 0.08 = 0.128 Hz. The synced
    // rates are tempo over beats: 120 / 60 / 4 = 0.5 Hz for a bar, and 90 / 60 / 1 = 1.5 Hz for a
    // beat.
    const Case cases[] = { { false, 0.08f, 120.0f, 0.128 },
                           { false, 1.0f, 120.0f, 20.0 },
                           { true, 8.0f / 23.0f, 120.0f, 0.5 }, // one bar of four beats
                           { true, 12.0f / 23.0f, 90.0f, 1.5 }, // one beat
                           { true, 1.0f, 120.0f, 64.0 } };      // index 22, the last entry
    for (double sampleRate : { 44100.0, 96000.0 })
        for (const auto& c : cases)
        {
            ModLFO lfo (0);
            // Preparing first at the other rate and again after the settings checks that values
            // derived earlier follow the new rate.
            lfo.prepareToPlay (sampleRate == 44100.0 ? 96000.0 : 44100.0, 100); // re-prepared below
            lfo.sync = c.sync;
            lfo.setBpm (c.bpm);
            (c.sync ? lfo.syncValue : lfo.rateValue) = c.value;
            lfo.applyMods ([] (int, float base) { return base; });
            lfo.prepareToPlay (sampleRate, 100);
            // One output per control interval of 100 samples, so the tick rate is the sample rate
            // over 100; the tolerance is 0.5 %.
            EXPECT_NEAR (measureHz (lfo, sampleRate / 100.0, c.hz), c.hz, c.hz * 0.005)
                << (c.sync ? "sync " : "free ") << c.value << " at " << sampleRate;
        }
}

TEST (ModLFO, TempoSyncSwitchAndRateModulation)
{
    ModLFO lfo (1);
    lfo.prepareToPlay (48000.0, 100);
    lfo.rateValue = 0.5f;
    lfo.syncValue = 0.5f;
    int destination = -1;
    lfo.applyMods ([&] (int d, float base) {
        destination = d;
        return base;
    });
    EXPECT_EQ (destination, 40);
    EXPECT_NEAR (lfo.getFrequencyHz(), 5.0f, 1e-4f);

    // Switching to sync changes the rate even though the input value stays the same.
    lfo.sync = true;
    lfo.applyMods ([] (int, float base) { return base; });
    // A sync value of 0.5 selects entry 12 of the sync list, at the 120 bpm tempo used when none
    // has been set.
    EXPECT_NEAR (lfo.getFrequencyHz(), 120.0f / 60.0f / Constants::syncBeatsForIndex (12), 1e-4f);

    // A tempo change re-derives the synced rate; a tempo that is not positive and finite is ignored.
    lfo.setBpm (60.0f);
    EXPECT_NEAR (lfo.getFrequencyHz(), 1.0f, 1e-4f);
    for (float bad : { 0.0f, -120.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        lfo.setBpm (bad);
    EXPECT_EQ (lfo.getBpm(), 60.0f);
    EXPECT_NEAR (lfo.getFrequencyHz(), 1.0f, 1e-4f);

    // Modulation past the top uses the last sync entry; a change within 1e-4 is ignored.
    lfo.applyMods ([] (int, float) { return 1.0f; });
    // Full modulation at 60 bpm gives 32 Hz, half of the 64 Hz the last entry gives at 120 bpm.
    EXPECT_NEAR (lfo.getFrequencyHz(), 32.0f, 1e-3f);
    // 0.99995 differs from the last value by 5e-5, under the 1e-4 threshold, so the rate is not
    // re-derived.
    lfo.applyMods ([] (int, float) { return 0.99995f; });
    EXPECT_NEAR (lfo.getFrequencyHz(), 32.0f, 1e-3f);
}

TEST (ModLFO, ShapesAtKnownPhases)
{
    struct Case
    {
        int mode;
        float phase;
        float expected;
    };
    // The ramp is -1 + 2 * phase (0.3 gives -0.4), the triangle rises from -1 at phase 0 to 1 at
    // phase 0.5, and the rectangle is high for the first half.
    const Case cases[] = {
        { ModLFO::Sine, 0.0f, 0.0f },   { ModLFO::Sine, 0.25f, 1.0f },    { ModLFO::Sine, 0.75f, -1.0f },
        { ModLFO::Ramp, 0.0f, -1.0f },  { ModLFO::Ramp, 0.3f, -0.4f },    { ModLFO::Ramp, 0.75f, 0.5f },
        { ModLFO::Tri, 0.0f, -1.0f },   { ModLFO::Tri, 0.25f, 0.0f },     { ModLFO::Tri, 0.5f, 1.0f },
        { ModLFO::Tri, 0.875f, -0.5f }, { ModLFO::Rect, 0.0f, 1.0f },     { ModLFO::Rect, 0.4999f, 1.0f },
        { ModLFO::Rect, 0.5f, -1.0f },  { ModLFO::NumModes, 0.3f, 0.0f }, // unknown shapes are silent
    };
    ModLFO lfo (0);
    lfo.prepareToPlay (44100.0, 100);
    for (const auto& c : cases)
        EXPECT_NEAR (firstOutputAt (lfo, c.mode, c.phase), c.expected, 1e-5f) << c.mode << " at " << c.phase;

    // The table shapes wrap around between the last and the first point.
    const float lastStep = 1.0f - 0.5f / LFOModeSources::tableSize;
    // Half a step past the last point, the output lies halfway between the last ramp point, 1 - 2
    // / 1024, and the first, -1.
    EXPECT_NEAR (firstOutputAt (lfo, ModLFO::Ramp, lastStep), (1.0f - 2.0f / 1024.0f - 1.0f) * 0.5f, 1e-5f);

    // Each embedded shape plays its own decoded wave, normalised to a peak of 1.
    const auto& sources = LFOModeSources::get();
    EXPECT_NE (sources.table (3), sources.table (2)) << "Vyr1 fell back to the triangle";
    EXPECT_NE (sources.table (4), sources.table (2)) << "Vyr2 fell back to the triangle";
    EXPECT_NE (sources.table (5), sources.table (2)) << "Vyr3 fell back to the triangle";
    EXPECT_NE (sources.table (3), sources.table (4));
    EXPECT_NE (sources.table (4), sources.table (5));
    for (int t = 3; t < 6; ++t)
    {
        const auto& table = sources.table (t);
        float peak = 0.0f;
        for (float v : table)
            peak = std::max (peak, std::abs (v));
        EXPECT_NEAR (peak, 1.0f, 1e-3f) << t;
        // With 1024 points, phase 0.25 falls exactly on point 256, so no interpolation enters the
        // comparison.
        EXPECT_EQ (firstOutputAt (lfo, ModLFO::Vyr1 + t - 3, 0.25f), table[256]);
    }
}

TEST (ModLFO, NoiseHoldsForACycleAndPerlinStaysSmooth)
{
    ModLFO lfo (0);
    // 1000 samples per second with one output per 100 samples gives 10 ticks per second.
    lfo.prepareToPlay (1000.0, 100);          // 10 ticks per second
    // 20 * (sqrt(1 / 20)) squared = 1 Hz, so a noise value holds for ten ticks.
    lfo.rateValue = std::sqrt (1.0f / 20.0f); // 1 Hz: a cycle of 10 ticks
    lfo.applyMods ([] (int, float base) { return base; });
    lfo.mode = ModLFO::Noise;
    lfo.phaseOffset = 0.0f;
    lfo.reset();
    float held = lfo.getNextSample();
    for (int cycle = 0; cycle < 4; ++cycle)
    {
        for (int tick = 1; tick < 10; ++tick)
            ASSERT_EQ (lfo.getNextSample(), held) << cycle << " " << tick;
        const float next = lfo.getNextSample();
        EXPECT_NE (next, held);
        EXPECT_LE (std::abs (next), 1.0f);
        held = next;
    }

    ModLFO perlin (1);
    perlin.prepareToPlay (44100.0, 100);
    perlin.rateValue = 0.1f; // 0.2 Hz
    perlin.applyMods ([] (int, float base) { return base; });
    perlin.mode = ModLFO::Perlin;
    perlin.reset();
    float previous = perlin.getNextSample();
    const float firstOfLine = previous;
    for (int i = 0; i < 400000; ++i)
    {
        const float v = perlin.getNextSample();
        ASSERT_LE (std::abs (v), 1.0f);
        // At 0.2 Hz no step of the Perlin line may exceed 0.01 across 400000 ticks.
        ASSERT_LT (std::abs (v - previous), 0.01f) << i;
        previous = v;
    }
    perlin.reset(); // a new note starts a new noise line
    EXPECT_NE (perlin.getNextSample(), firstOfLine);
}

TEST (ModLFO, PhaseStaysInRangeAtAnyRate)
{
    ModLFO lfo (0);
    // At 480 bpm the last sync entry gives 256 Hz, so each tick advances the phase by 25.6 cycles
    // and wrapping must keep it within [0, 1).
    lfo.prepareToPlay (1000.0, 100); // 10 ticks per second against up to 64 Hz * 4
    lfo.sync = true;
    lfo.setBpm (480.0f);
    lfo.applyMods ([] (int, float) { return 1.0f; });
    lfo.mode = ModLFO::Sine;
    for (int i = 0; i < 1000; ++i)
    {
        const float v = lfo.getNextSample();
        ASSERT_TRUE (std::isfinite (v));
        ASSERT_GE (lfo.getPhase(), 0.0f);
        ASSERT_LT (lfo.getPhase(), 1.0f);
    }
    // Even a NaN phase offset must still yield a finite output after a reset.
    lfo.phaseOffset = std::numeric_limits<float>::quiet_NaN();
    lfo.reset();
    EXPECT_TRUE (std::isfinite (lfo.getNextSample()));
}

TEST (LFOModeSources, ImportsEmbeddedWavesOrKeepsTheTriangle)
{
    LFOModeSources::Table triangle = LFOModeSources::get().table (2);

    // A quiet sine cycle of 600 frames becomes a sine of peak 1 at 1024 points.
    std::vector<float> sine (600), silent (600, 0.0f), other (600, 0.25f);
    for (int i = 0; i < 600; ++i)
        sine[(size_t) i] = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * i / 600.0);
    // Each import starts from a copy of the triangle, so an import that is refused leaves the copy
    // equal to it.
    auto table = triangle;
    const auto wav = makeWav ({ sine });
    // A 600-frame cycle of peak 0.5 becomes 1024 points scaled to a peak of 1.
    LFOModeSources::importWave (table, wav.getData(), (int) wav.getSize());
    for (int l = 0; l < 1024; l += 31)
        EXPECT_NEAR (table[(size_t) l], std::sin (juce::MathConstants<double>::twoPi * l / 1024.0), 2e-3) << l;

    // Only the first channel counts.
    table = triangle;
    const auto stereo = makeWav ({ sine, other });
    LFOModeSources::importWave (table, stereo.getData(), (int) stereo.getSize());
    // Point 256 is a quarter cycle into the sine, so a value of 1 shows the constant 0.25 of the
    // second channel was ignored.
    EXPECT_NEAR (table[256], 1.0f, 2e-3f);

    // A silent wave is used unscaled.
    table = triangle;
    const auto quiet = makeWav ({ silent });
    LFOModeSources::importWave (table, quiet.getData(), (int) quiet.getSize());
    for (float v : table)
        ASSERT_EQ (v, 0.0f);

    // Data that cannot be read, or is too short, leaves the triangle.
    const char garbage[] = "RIFF\x10\0\0\0WAVEjunkjunkjunk";
    // A single frame is too short to become a table.
    const auto single = makeWav ({ { 0.5f } });
    // The first 40 bytes of a valid file, cut short before the sample data ends.
    const auto truncated = juce::MemoryBlock (wav.getData(), 40);
    struct Bad
    {
        const void* data;
        int size;
    };
    const Bad bad[] = { { nullptr, 100 },
                        { wav.getData(), 0 },
                        { garbage, (int) sizeof (garbage) },
                        { single.getData(), (int) single.getSize() },
                        { truncated.getData(), (int) truncated.getSize() } };
    for (const auto& b : bad)
    {
        table = triangle;
        LFOModeSources::importWave (table, b.data, b.size);
        EXPECT_EQ (table, triangle);
    }
}
