// CPU cost of the whole processor per second of rendered audio at 48 kHz: 16 voices with both
// sources sounding, at the default state, at simulation rate "H" with the heaviest wave
// settings (a chord struck at once), and the same settings with the notes started one after
// another at scattered pitches, so that their time steps, which an LFO moves, never agree and
// no voice can reuse another's tables; one voice for comparison. Each iteration renders one
// second in 512-sample blocks; the label gives the time as a share of one core. A case whose
// notes fade out while it is measured fails: silent waves cost less than the ones a player
// hears. The heaviest settings' slight damping halves the level in some twenty seconds of
// audio, and a case renders as many seconds as fill the measuring time (a single voice ten
// times as many as sixteen), so the notes are struck anew, outside the measurement, after
// every few measured seconds.

#include "ProcessorScenarios.h"

#include "processor/PluginProcessor.h"
#include "processor/VoiceModule.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

namespace
{
using namespace ProcessorScenarios;

// Measured seconds of one strike of the notes: about what the sixteen voices of the heaviest
// case render in two seconds of measuring time.
constexpr int secondsPerStrike = 8;

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

struct Rig
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<QuorvaneAudioProcessor> processor = std::make_unique<QuorvaneAudioProcessor>();
    juce::AudioBuffer<float> buffer { 2, blockSize };
    // The largest output value since the last call of takePeak.
    float peak = 0.0f;

    Rig (Scenario scenario, int voices)
    {
        // Lets what the processor posted run (the preset library set-up).
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        prepare (*processor, scenario);

        // The notes, then half a second more.
        for (int b = 0; b < blocksToStrike (scenario, voices) + blocksPerSecond / 2; ++b)
        {
            auto notes = notesOfBlock (scenario, voices, b);
            render (notes);
        }
    }

    ~Rig() { processor.reset(); }

    void render (juce::MidiBuffer& midi)
    {
        // Under an instruction counter a block can take longer than the pause after which the
        // processor takes the stream for interrupted and stops every note.
        processor->gapGuard.released();
        processor->processBlock (buffer, midi);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            peak = std::max (peak, buffer.getMagnitude (c, 0, blockSize));
    }

    float takePeak() noexcept { return std::exchange (peak, 0.0f); }

    int sounding() const
    {
        int count = 0;
        for (int j = 0; j < Synth::numVoices; ++j)
            count += processor->synth.getVoiceModule (j)->isActive() ? 1 : 0;
        return count;
    }
};

// Kept apart so that an instruction count can be limited to the measured rendering.
[[gnu::noinline]] void renderOneSecond (Rig& rig)
{
    juce::MidiBuffer none;
    for (int b = 0; b < blocksPerSecond; ++b)
        rig.render (none);
}

void processorSecond (benchmark::State& state)
{
    const auto scenario = (Scenario) state.range (0);
    const int voices = (int) state.range (1);
    auto rig = std::make_unique<Rig> (scenario, voices);
    float peakBefore = rig->takePeak();

    double seconds = 0.0;
    int sinceStrike = 0;
    for (auto _ : state)
    {
        if (sinceStrike == secondsPerStrike)
        {
            state.PauseTiming();
            rig.reset();
            rig = std::make_unique<Rig> (scenario, voices);
            peakBefore = rig->takePeak();
            sinceStrike = 0;
            state.ResumeTiming();
        }
        const double start = threadCpuSeconds();
        renderOneSecond (*rig);
        seconds += threadCpuSeconds() - start;
        ++sinceStrike;
    }
    const double share = seconds / ((double) state.iterations() * blocksPerSecond * blockSize / rate);

    // The last block alone would be too short to tell: the last second.
    rig->takePeak();
    renderOneSecond (*rig);
    if (rig->sounding() != voices)
        state.SkipWithError ("not every voice sounded to the end");
    else if (! (rig->takePeak() > 0.25f * peakBefore))
        state.SkipWithError ("the notes faded while they were measured");
    const double target = scenario == defaults ? 0.04 : 0.20;
    state.SetLabel (juce::String (100.0 * share, 1).toStdString() + "% of one core"
                    + (voices == 16 ? " (target < " + std::to_string ((int) (100 * target)) + "%)" : ""));
}

void scenariosAndVoices (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "scenario", "voices" });
    for (int scenario : { defaults, heaviest, staggered })
        for (int voices : { 1, 16 })
            if (scenario != staggered || voices > 1)
                b->Args ({ scenario, voices });
}
} // namespace

BENCHMARK (processorSecond)
    ->Name ("ProcessorSecondOfAudio")
    ->Apply (scenariosAndVoices)
    ->Unit (benchmark::kMillisecond);
