// CPU cost of the whole processor per second of rendered audio at 48 kHz: 16 voices with both
// sources sounding, at the default state and at simulation rate "H" with the heaviest wave
// settings, and one voice for comparison. Each iteration renders one second in 512-sample
// blocks; the label gives the time as a share of one core.

#include "processor/PluginProcessor.h"
#include "processor/VoiceModule.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksPerSecond = (int) (rate / blockSize);

enum Scenario { defaults = 0, heaviest = 1 };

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
// damping, momentum collapse, two planes, every shaping stage, compression, a low harmonic
// limit (high notes), and a step size that the matrix moves all the time. Filters, coupling
// and the master chain stay at the default state's settings.
void makeHeaviest (QuorvaneAudioProcessor& processor)
{
    auto& hub = processor.params;
    for (const juce::String s : { "I", "II" })
    {
        const std::pair<const char*, float> settings[] {
            { "simFramerate_", 0.0f }, { "simSpeed_", 0.6f }, { "potentialStrength_", 0.8f },
            { "kineticStrength_", 0.8f }, { "edgeMode_", 1.0f }, { "flipEdges_", 1.0f },
            { "dirtyEdges_", 1.0f }, { "edgeFade_", 1.0f }, { "waveDamp_", 0.5f },
            { "collapseMode_", 2.0f }, { "collapseShape_", 9.0f }, { "valueMode_", 1.0f },
            { "stereoPlanes_", 1.0f }, { "useImaginary_", 1.0f }, { "fmDepth_", 0.8f },
            { "fmRatio_", 0.7f }, { "waveSmooth_", 0.4f }, { "preGain_", 0.9f }, { "ampMode_", 4.0f },
            { "compressThreshold_", -20.0f }, { "peakWidth_", 0.2f }, { "waveStep_", 12.0f },
            { "waveWarp_", 0.8f }, { "waveStretch_", 0.3f },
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

    // LFO 1 moves both sources' time step, so the split-step phases are recomputed often.
    hub.modulatorParams.tables[0].add ((DestinationType) 3, 0.2f);
    hub.modulatorParams.tables[0].add ((DestinationType) 19, 0.2f);
    hub.modulatorParams.rebuildRoutes();
    set (processor, "lfoFreqHz_1", 0.5f);
}

struct Rig
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<QuorvaneAudioProcessor> processor = std::make_unique<QuorvaneAudioProcessor>();
    juce::AudioBuffer<float> buffer { 2, blockSize };

    Rig (Scenario scenario, int voices)
    {
        // The default state arrives through the message loop.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        set (*processor, "activeVoices_", 6.0f); // 16
        set (*processor, "enabledSource_II", 1.0f);
        if (scenario == heaviest)
            makeHeaviest (*processor);
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);

        juce::MidiBuffer notes;
        for (int k = 0; k < voices; ++k)
            notes.addEvent (juce::MidiMessage::noteOn (1, (scenario == heaviest ? 72 : 48) + 3 * k, (juce::uint8) 100), 0);
        render (notes);
        juce::MidiBuffer none;
        for (int b = 0; b < blocksPerSecond / 2; ++b)
            render (none);
    }

    ~Rig() { processor.reset(); }

    void render (juce::MidiBuffer& midi) { processor->processBlock (buffer, midi); }

    int sounding() const
    {
        int count = 0;
        for (int j = 0; j < Synth::numVoices; ++j)
            count += processor->synth.getVoiceModule (j)->isActive() ? 1 : 0;
        return count;
    }
};

void processorSecond (benchmark::State& state)
{
    const auto scenario = (Scenario) state.range (0);
    const int voices = (int) state.range (1);
    Rig rig (scenario, voices);
    juce::MidiBuffer none;

    const double start = threadCpuSeconds();
    for (auto _ : state)
        for (int b = 0; b < blocksPerSecond; ++b)
            rig.render (none);
    const double share = (threadCpuSeconds() - start) / ((double) state.iterations() * blocksPerSecond * blockSize / rate);

    if (rig.sounding() != voices)
        state.SkipWithError ("not every voice sounded to the end");
    const double target = scenario == defaults ? 0.10 : 0.35;
    state.SetLabel (juce::String (100.0 * share, 1).toStdString() + "% of one core"
                    + (voices == 16 ? " (target < " + std::to_string ((int) (100 * target)) + "%)" : ""));
}

void scenariosAndVoices (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "heaviestH", "voices" });
    for (int scenario : { defaults, heaviest })
        for (int voices : { 1, 16 })
            b->Args ({ scenario, voices });
}
} // namespace

BENCHMARK (processorSecond)->Name ("ProcessorSecondOfAudio")->Apply (scenariosAndVoices)->Unit (benchmark::kMillisecond);
