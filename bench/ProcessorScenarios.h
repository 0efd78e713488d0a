#pragma once

// The processor benchmark's three cases (ProcessorBench.cpp), shared with the program that
// renders them to a hash (render/RenderHash.cpp): the settings, and the notes struck.

#include "processor/PluginProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <utility>

namespace ProcessorScenarios
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksPerSecond = (int) (rate / blockSize);

// 0: default state, 1: heaviest chord at rate "H", 2: the same settings, staggered notes.
enum Scenario
{
    defaults = 0,
    heaviest = 1,
    staggered = 2
};

inline void set (QuorvaneAudioProcessor& processor, const juce::String& id, float plain)
{
    if (auto* parameter = processor.params.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// Everything a source can be asked to do per step: potentials, mirrored flipped noisy edges,
// damping (slight, so that the notes sound as long as they are held), momentum collapse, two
// planes, every shaping stage, compression, a low harmonic limit (high notes), and a step
// size that the matrix moves all the time. Filters, coupling and the master chain stay at the
// default state's settings.
inline void makeHeaviest (QuorvaneAudioProcessor& processor)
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

// Sixteen voices (or as many as the case plays) and both sources, the case's settings, and the
// processor prepared at the benchmark's rate and block size.
inline void prepare (QuorvaneAudioProcessor& processor, Scenario scenario)
{
    set (processor, "activeVoices_", 6.0f); // 16
    set (processor, "enabledSource_II", 1.0f);
    if (scenario != defaults)
        makeHeaviest (processor);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
}

inline int firstNote (Scenario scenario, int k)
{
    switch (scenario)
    {
        case defaults: return 48 + 3 * k;
        case heaviest: return 72 + 3 * k;
        case staggered: return 36 + (k * 29) % 72;
    }
    return 60;
}

// A chord struck at once, or one note every other block (some 21 ms apart) at pitches
// scattered over six octaves: the notes that start in block b.
inline juce::MidiBuffer notesOfBlock (Scenario scenario, int voices, int b)
{
    const int blocksApart = scenario == staggered ? 2 : 0;
    juce::MidiBuffer notes;
    for (int k = 0; k < voices; ++k)
        if (k * blocksApart == b)
            notes.addEvent (juce::MidiMessage::noteOn (1, firstNote (scenario, k), (juce::uint8) 100), 0);
    return notes;
}

// The block after the last note starts.
inline int blocksToStrike (Scenario scenario, int voices)
{
    return (scenario == staggered ? 2 : 0) * (voices - 1) + 1;
}
} // namespace ProcessorScenarios
