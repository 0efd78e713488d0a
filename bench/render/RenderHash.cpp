// Renders the processor benchmark's three cases (ProcessorScenarios.h) for a few seconds each
// and prints a hash of each output, for telling whether a change keeps the sound the same to
// the bit: run it before and after, on the same machine and build type. The only random
// source the cases draw from, each source's noisy edges, is seeded alike; everything else in
// them is deterministic.
//   quorvane_render_hash [seconds]   (2.5 by default)

#include "ProcessorScenarios.h"
#include "SourceModuleProbe.h"

#include "processor/PluginProcessor.h"
#include "processor/VoiceModule.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
using namespace ProcessorScenarios;

constexpr int voices = 16;
constexpr double defaultSeconds = 2.5;
constexpr juce::int64 firstSeed = 1000;

// 64-bit FNV-1a over the bytes of the samples.
struct Fnv1a
{
    static constexpr std::uint64_t offsetBasis = 1469598103934665603ull;
    static constexpr std::uint64_t prime = 1099511628211ull;
    std::uint64_t value = offsetBasis;

    void add (const float* samples, int count) noexcept
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (samples);
        for (size_t i = 0; i < (size_t) count * sizeof (float); ++i)
            value = (value ^ bytes[i]) * prime;
    }
};

std::uint64_t renderCase (Scenario scenario, int blocks)
{
    auto processor = std::make_unique<QuorvaneAudioProcessor>();
    // Lets what the processor posted run (the preset library set-up).
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    prepare (*processor, scenario);

    juce::int64 seed = firstSeed;
    for (int j = 0; j < Synth::numVoices; ++j)
        for (auto* source :
             { &processor->synth.getVoiceModule (j)->sourceI, &processor->synth.getVoiceModule (j)->sourceII })
            SourceModuleProbe (*source).random().setSeed (seed++);

    juce::AudioBuffer<float> buffer (2, blockSize);
    Fnv1a hash;
    for (int b = 0; b < blocks; ++b)
    {
        auto notes = notesOfBlock (scenario, voices, b);
        // Rendering runs slower than real time; the processor must not take it for a stopped stream.
        processor->gapGuard.released();
        processor->processBlock (buffer, notes);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            hash.add (buffer.getReadPointer (c), blockSize);
    }
    return hash.value;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const double seconds = argc > 1 ? std::atof (argv[1]) : defaultSeconds;
    if (! (seconds > 0.0))
    {
        std::fprintf (stderr, "usage: %s [seconds]\n", argv[0]);
        return 1;
    }
    const int blocks = (int) (seconds * blocksPerSecond);
    for (const Scenario scenario : { defaults, heaviest, staggered })
        std::printf ("case %d: %016llx\n", (int) scenario, (unsigned long long) renderCase (scenario, blocks));
    return 0;
}
