#include "PlaybackRig.h"
#include "TrustedXml.h"

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
// Renders one held note through a fresh processor, offline from its very first block, as a
// host that exports or renders in a batch does: no message loop runs in between. With a
// state given, the processor restores it first, as a host restores its session.
std::vector<float> renderFreshNote (double rate, int note, double seconds, const juce::MemoryBlock* state = nullptr)
{
    constexpr int blockSize = 512;
    QuorvaneAudioProcessor processor;
    if (state != nullptr)
        processor.setStateInformation (state->getData(), (int) state->getSize());
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    std::vector<float> left;
    const auto total = (size_t) (seconds * rate);
    while (left.size() < total)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }
    return left;
}

// Phase of the component at `hz` over a Hann window of `length` samples from `start`.
double phaseAt (const std::vector<float>& x, size_t start, size_t length, double hz, double rate)
{
    std::complex<double> sum;
    for (size_t i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / (double) (length - 1));
        sum += w * (double) x[start + i] * std::polar (1.0, -2.0 * M_PI * hz * (double) (start + i) / rate);
    }
    return std::arg (sum);
}

// The played fundamental's deviation from `hz`, in Hz: the slope of its phase (unwrapped)
// measured every tenth of a second, fitted by least squares over the whole stretch. A
// fundamental that turned round or drifted shows, where a single spectrum peak would not.
double frequencyDeviation (const std::vector<float>& x, size_t from, double hz, double rate)
{
    const auto window = (size_t) (0.2 * rate);
    const auto hop = (size_t) (0.1 * rate);
    std::vector<double> times, phases;
    for (size_t start = from; start + window <= x.size(); start += hop)
    {
        double phase = phaseAt (x, start, window, hz, rate);
        if (! phases.empty())
            phase += 2.0 * M_PI * std::round ((phases.back() - phase) / (2.0 * M_PI));
        times.push_back ((double) start / rate);
        phases.push_back (phase);
    }

    const auto n = (double) times.size();
    double st = 0, sp = 0, stt = 0, stp = 0;
    for (size_t i = 0; i < times.size(); ++i)
    {
        st += times[i];
        sp += phases[i];
        stt += times[i] * times[i];
        stp += times[i] * phases[i];
    }
    return (n * stp - st * sp) / (n * stt - st * st) / (2.0 * M_PI);
}
} // namespace

// The default state's sound, from the first block of a fresh instance, stays within half a
// cent of every note's pitch, also over seconds of a held note.
TEST (DefaultSound, AFreshInstancePlaysInTuneFromItsFirstBlock)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const int note : { 24, 60, 96, 108 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, note " + juce::String (note));
            const auto signal = renderFreshNote (rate, note, 4.0);
            const auto firstBlockPeak = *std::max_element (
                signal.begin(), signal.begin() + 512, [] (float a, float b) { return std::abs (a) < std::abs (b); });
            EXPECT_GT (std::abs (firstBlockPeak), 1.0e-4f) << "sounds from its first block";

            const double hz = noteFrequency (note);
            const double played = hz + frequencyDeviation (signal, (size_t) (0.3 * rate), hz, rate);
            EXPECT_NEAR (1200.0 * std::log2 (played / hz), 0.0, 0.5) << played << " Hz for " << hz;
        }
    }
}

// The factory preset "Init" is the default state: the same file, made by one generator, so it
// plays as much in tune (the default state was once mended alone and the preset kept a
// travelling packet that played some cents flat at low notes).
TEST (DefaultSound, TheInitPresetIsTheDefaultStateAndPlaysInTune)
{
    const auto documents = trustedXmlDocuments();
    const auto find = [&documents] (const juce::String& name) -> const juce::MemoryBlock* {
        for (const auto& d : documents)
            if (d.name == name)
                return &d.bytes;
        return nullptr;
    };
    const auto* defaultState = find ("Init.xml");
    const auto* initPreset = find ("User/Init." + PresetManager::extension);
    ASSERT_TRUE (defaultState != nullptr && initPreset != nullptr);
    EXPECT_TRUE (*initPreset == *defaultState)
        << "User/Init in FactoryPresets.zip differs from Init.xml: run tools/make_resources.sh";

    const auto xml = juce::parseXML (initPreset->toString());
    ASSERT_NE (xml, nullptr);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*xml, state);
    constexpr double rate = 44100.0;
    for (const int note : { 24, 36 })
    {
        SCOPED_TRACE ("note " + juce::String (note));
        const auto signal = renderFreshNote (rate, note, 4.0, &state);
        const double hz = noteFrequency (note);
        const double played = hz + frequencyDeviation (signal, (size_t) (0.3 * rate), hz, rate);
        EXPECT_NEAR (1200.0 * std::log2 (played / hz), 0.0, 0.5) << played << " Hz for " << hz;
    }
}
