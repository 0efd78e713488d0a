// Cost of one simulation step of one source, with the engine's FFTW-backed transform and with
// juce::dsp::FFT side by side. "Core" runs the split-step ticks (0-6 and 19) only, "Whole"
// all 20 ticks including collapse, shaping and the table build.

#include "SourceModuleProbe.h"

#include "params/SourceParams.h"
#include "processor/SourceModule.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
enum Settings
{
    defaults = 0,
    heaviest = 1
};

struct BenchSource
{
    SourceParams shared;
    std::unique_ptr<SourceModule> source = std::make_unique<SourceModule> (shared, 0);

    BenchSource (Settings settings, Fft512::Engine engine)
    {
        auto& s = *source;
        SourceModuleProbe probe (s);
        probe.simFft().setEngine (engine);
        probe.tableFft().setEngine (engine);

        auto wave = std::make_shared<Utilities::WFTables> (2);
        for (int j = 0; j < 512; ++j)
        {
            const float d = (float) j - 200.0f;
            const float envelope = std::exp (-d * d / 800.0f);
            wave->table (0)[j] = envelope * std::cos (0.3f * d);
            wave->table (1)[j] = envelope * std::sin (0.3f * d);
        }
        shared.setInitialWave (wave);

        // Parameter defaults: speed 0.25 at resolution M, kinetic 1, potential 0.064, no
        // potential placed, "r² + i²", Soft Clip, edge fade of 10 points, band limit on.
        probe.dt() = 40.0f * std::pow (0.25f, 2.2f);
        probe.kineticValue() = 1.0f;
        probe.potentialValue() = 0.064f;
        probe.stretchValue() = 0.0f;
        s.edgeFade = 10;
        probe.sampleRate() = 48000.0f;
        probe.frequency() = 220.0f;
        probe.isLatest() = true;

        if (settings == heaviest)
        {
            // Every stage active, two planes, momentum collapse, a moving step size (the
            // direct trigonometric path) and a low harmonic limit (two transforms per table).
            auto field = std::make_shared<Utilities::FieldValues>();
            for (int j = 0; j < 512; ++j)
                (*field)[(size_t) j] = -20.0f * std::sin (0.05f * (float) j) - 5.0f;
            shared.potentialField.store (field);
            shared.setNumPotentials (24);
            probe.potentialValue() = 1.0f;
            s.edgeMode = 1;
            s.flipEdges = true;
            s.waveDamp = 0.5f;
            s.calcWaveDamp();
            s.applyPendingSettings();
            s.collapseMode = 2;
            s.collapseShape = 9;
            s.valueMode = 1;
            probe.stereoPlayback() = true;
            probe.unipolarValues() = false;
            probe.fmDepthValue() = 60.0f;
            probe.fmRatioValue() = 3.3f;
            probe.smoothValue() = 0.4f;
            probe.preGainValue() = 2.0f;
            s.ampMode = 4;
            s.compressThresholdDb = -20.0f;
            s.compressMakeup = std::pow (10.0f, 0.75f);
            probe.widthValue() = 3.0f;
            probe.stepsValue() = 12;
            probe.warpValue() = 0.7f;
            probe.stretchValue() = 0.4f;
            s.postGain = 0.8f;
            s.edgeFade = 256;
            probe.frequency() = 1000.0f;
        }
        probe.startFromInitial() = true;
        s.initializeWF (false);
    }
};

template <bool wholeStep>
void simulationStep (benchmark::State& state)
{
    const auto settings = (Settings) state.range (0);
    const auto engine = state.range (1) == 0 ? Fft512::Engine::fftw : Fft512::Engine::juce;
    BenchSource bench (settings, engine);
    auto& s = *bench.source;
    SourceModuleProbe probe (s);
    const float baseDt = probe.dt();
    int step = 0;
    // The audio thread runs with denormals flushed to zero; so does the benchmark.
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        ++step;
        if (settings == heaviest)
            probe.dt() = baseDt * (1.0f + 0.2f * std::sin (0.1f * (float) step));
        if (wholeStep)
        {
            s.runSimulationAll();
        }
        else
        {
            for (int tick = SourceModule::firstPotentialHalfTick; tick <= SourceModule::dampingTick; ++tick)
                s.runSimulationTick (tick);
            s.runSimulationTick (SourceModule::reinitAndEditTick);
            // Keeps the wave bounded as the shaping ticks would.
            if ((step & 63) == 0)
                s.runSimulationTick (SourceModule::valueMappingTick);
        }
        benchmark::DoNotOptimize (probe.psiRe().data());
    }
    state.SetLabel (std::string (settings == defaults ? "defaults" : "heaviest")
                    + (engine == Fft512::Engine::fftw ? " fftw" : " juce"));
}

void settingsAndEngines (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "heaviest", "juce" });
    for (int settings : { 0, 1 })
        for (int engine : { 0, 1 })
            b->Args ({ settings, engine });
}
} // namespace

BENCHMARK_TEMPLATE (simulationStep, false)->Name ("SimulationStepCore")->Apply (settingsAndEngines);
BENCHMARK_TEMPLATE (simulationStep, true)->Name ("SimulationStepWhole")->Apply (settingsAndEngines);

BENCHMARK_MAIN();
