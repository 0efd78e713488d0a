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
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksPerSecond = (int) (rate / blockSize);
// Measured seconds of one strike of the notes: about what the sixteen voices of the heaviest
// case render in two seconds of measuring time.
constexpr int secondsPerStrike = 8;

enum Scenario
{
    defaults = 0,
    heaviest = 1,
    staggered = 2
};

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

void set (QuorvaneAudioProcessor& processor, const juce::String& id, float plain)
{
    if (auto* parameter = processor.params.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// Everything a source can be asked to do per step: potentials, mirrored flipped noisy edges,
// damping (slight, so that the notes sound as long as they are held), momentum collapse, two
// planes, every shaping stage, compression, a low harmonic limit (high notes), and a step
// size that the matrix moves all the time. Filters, coupling and the master chain stay at the
// default state's settings.
void makeHeaviest (QuorvaneAudioProcessor& processor)
{
    auto& hub = processor.params;
    for (const juce::String s : { "I", "II" })
    {
        const std::pair<const char*, float> settings[] {
            { "simFramerate_", 0.0f },      { "simSpeed_", 0.6f },
            { "potentialStrength_", 0.8f }, { "kineticStrength_", 0.8f },
            { "edgeMode_", 1.0f },          { "flipEdges_", 1.0f },
            { "dirtyEdges_", 1.0f },        { "edgeFade_", 1.0f },
            { "waveDamp_", 0.2f },          { "collapseMode_", 2.0f },
            { "collapseShape_", 9.0f },     { "valueMode_", 1.0f },
            { "stereoPlanes_", 1.0f },      { "useImaginary_", 1.0f },
            { "fmDepth_", 0.8f },           { "fmRatio_", 0.7f },
            { "waveSmooth_", 0.4f },        { "preGain_", 0.9f },
            { "ampMode_", 4.0f },           { "compressThreshold_", -20.0f },
            { "peakWidth_", 0.2f },         { "waveStep_", 12.0f },
            { "waveWarp_", 0.8f },          { "waveStretch_", 0.3f },
        };
        for (const auto& [stem, value] : settings)
            set (processor, stem + s, value);
    }

    for (size_t i = 0; i < 2; ++i)
    {
        auto& source = hub.synthParams.sources[i];
        auto list = std::make_shared<Utilities::PTables>();
        for (int k = 0; k < Utilities::maxPotentials; ++k)
        {
            list->positions[(size_t) k] = (k * 37 + 11) % 512;
            list->types[(size_t) k] = k % 12;
        }
        source.publishPotentialList (list);
        source.setNumPotentials (Utilities::maxPotentials);
        source.populatePotentialsVector();
    }

    // LFO 1 moves both sources' time step, so the split-step phases are recomputed often. It
    // restarts with each note, so notes started at different times step differently.
    hub.modulatorParams.tables[0].add (sourceDestination (0, destSpeed), 0.2f);
    hub.modulatorParams.tables[0].add (sourceDestination (1, destSpeed), 0.2f);
    hub.modulatorParams.rebuildRoutes();
    set (processor, "lfoFreqHz_1", 0.5f);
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
        set (*processor, "activeVoices_", 6.0f); // 16
        set (*processor, "enabledSource_II", 1.0f);
        if (scenario != defaults)
            makeHeaviest (*processor);
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);

        // A chord struck at once, or one note every other block (some 21 ms apart) at pitches
        // scattered over six octaves; then half a second more.
        const int blocksApart = scenario == staggered ? 2 : 0;
        for (int b = 0; b <= blocksApart * (voices - 1) + blocksPerSecond / 2; ++b)
        {
            juce::MidiBuffer notes;
            for (int k = 0; k < voices; ++k)
                if (k * blocksApart == b)
                    notes.addEvent (juce::MidiMessage::noteOn (1, firstNote (scenario, k), (juce::uint8) 100), 0);
            render (notes);
        }
    }

    ~Rig() { processor.reset(); }

    static int firstNote (Scenario scenario, int k)
    {
        switch (scenario)
        {
            case defaults: return 48 + 3 * k;
            case heaviest: return 72 + 3 * k;
            case staggered: return 36 + (k * 29) % 72;
        }
        return 60;
    }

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
    // scenario 0: default state, 1: heaviest chord at rate "H", 2: the same settings, staggered notes.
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
