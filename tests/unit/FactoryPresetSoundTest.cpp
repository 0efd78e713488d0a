/*
 * Renders factory presets taken from the embedded zip archive through a new processor and checks
 * the audio that comes out. factoryArchive opens the archive from binary data, factoryPresetPaths
 * lists its preset entries, and factoryPreset parses one entry into a ValueTree. render loads that
 * state, prepares the processor, and plays a four-note chord block by block, with the note-offs
 * placed at the exact release sample. A parameterised test runs once for each preset path, while
 * NoTwoSoundAlike compares short renders of all the presets pair by pair.
 */
#include "processor/PluginProcessor.h"
#include "SoundPrint.h"

#include <BinaryData.h>
#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int chord[] = { 48, 52, 55, 59 }; // C major seventh around middle C
constexpr int velocity = 100;

// Each call builds a new ZipFile over a MemoryInputStream that reads the embedded bytes in place,
// since the false means no internal copy is made. The true hands the stream to the ZipFile, so the
// stream is deleted along with the archive.
std::unique_ptr<juce::ZipFile> factoryArchive()
{
    return std::make_unique<juce::ZipFile> (new juce::MemoryInputStream (BinaryData::FactoryPresets_zip,
                                                                         (size_t) BinaryData::FactoryPresets_zipSize,
                                                                         false),
                                            true);
}

// Only entries whose names end in the preset extension are kept. The order follows the archive's
// entry order, and that order becomes the order in which the parameterised tests are instantiated.
std::vector<std::string> factoryPresetPaths()
{
    std::vector<std::string> paths;
    const auto archive = factoryArchive();
    for (int i = 0; i < archive->getNumEntries(); ++i)
        if (archive->getEntry (i)->filename.endsWith (".quorvanePreset"))
            paths.push_back (archive->getEntry (i)->filename.toStdString());
    return paths;
}

juce::ValueTree factoryPreset (const std::string& path)
{
    const auto archive = factoryArchive();
    const auto* entry = archive->getEntry (juce::String (path));
    // A missing entry gives an invalid ValueTree rather than an exception, and so does XML that
    // fails to parse.
    if (entry == nullptr)
        return {};
    // The stream reads from the archive, so the archive is declared first: it must outlive the
    // stream, which is destroyed before it.
    const std::unique_ptr<juce::InputStream> stream (archive->createStreamForEntry (*entry));
    const auto xml = juce::XmlDocument::parse (stream->readEntireStreamAsString());
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// The preset played as a held chord for `heldSeconds`, then released for `releaseSeconds`.
juce::AudioBuffer<float> render (const std::string& path, double heldSeconds, double releaseSeconds)
{
    // Each render uses a new processor, so no voices or parameter values carry over from the
    // previous preset.
    QuorvaneAudioProcessor processor;
    EXPECT_TRUE (processor.params.loadState (factoryPreset (path)));
    processor.prepareToPlay (sampleRate, blockSize);

    // Sample counts are truncated. With 1.0 s held and 0.25 s of release at 44100 Hz, held is
    // 44100 and total is 55125. That makes 108 blocks, the last of which has 341 samples.
    const int held = (int) (heldSeconds * sampleRate);
    const int total = held + (int) (releaseSeconds * sampleRate);
    juce::AudioBuffer<float> out (2, total);
    juce::AudioBuffer<float> block (2, blockSize);
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        juce::MidiBuffer midi;
        for (const int note : chord)
        {
            // The note-ons go only into the first block, at offset 0.
            if (start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0);
            // Exactly one block contains sample `held`, and the note-off goes there at offset held
            // - start. For held = 44100, that is the block starting at 44032, at offset 68. If the
            // release time is zero, held equals total, no block contains it, and the notes are
            // never released.
            if (held >= start && held < start + n)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), held - start);
        }
        // The final block can be shorter than blockSize. Resizing with avoidReallocating set
        // reuses the same memory for it.
        block.setSize (2, n, false, false, true);
        processor.processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, start, block, c, 0, n);
    }
    return out;
}

// Each test instance receives the path of one preset inside the archive as its parameter.
class FactoryPresetSound : public ::testing::TestWithParam<std::string>
{};

// Held for a second, every preset sounds, stays finite and stays below clipping.
TEST_P (FactoryPresetSound, AHeldChordSoundsCleanly)
{
    const auto out = render (GetParam(), 1.0, 0.25);
    double sum = 0.0;
    float peak = 0.0f;
    bool finite = true;
    for (int c = 0; c < out.getNumChannels(); ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            const float x = out.getSample (c, i);
            finite = finite && std::isfinite (x);
            peak = std::max (peak, std::abs (x));
            sum += (double) x * x;
        }
    // The RMS is taken over both channels and every sample, release tail included. The 0.01 floor
    // on the next lines catches presets that stay silent.
    const double rms = std::sqrt (sum / (out.getNumChannels() * out.getNumSamples()));

    EXPECT_TRUE (finite);
    EXPECT_LT (peak, 1.0f);
    EXPECT_GT (rms, 0.01) << "peak " << peak;
}

// gtest only accepts alphanumerics and underscores in test names. The name drops everything from
// the last '.' onward and replaces every other character with '_', so "Keys/Soft Bell.x" becomes
// "Keys_Soft_Bell". When there is no dot, rfind returns npos and the whole path is kept.
std::string testName (const ::testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (const char c : info.param.substr (0, info.param.rfind ('.')))
        name += std::isalnum ((unsigned char) c) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P (Factory, FactoryPresetSound, ::testing::ValuesIn (factoryPresetPaths()), testName);

// Shorter renders (0.3 s held, 0.15 s released) keep the cost down, since every preset is rendered
// once here.
TEST (FactoryPresets, NoTwoSoundAlike)
{
    const auto paths = factoryPresetPaths();
    std::vector<std::vector<float>> prints;
    for (const auto& path : paths)
        prints.push_back (soundPrint (render (path, 0.3, 0.15)));

    // Starting j at i + 1 checks each unordered pair exactly once: n presets give n(n-1)/2
    // comparisons.
    for (size_t i = 0; i < paths.size(); ++i)
        for (size_t j = i + 1; j < paths.size(); ++j)
            EXPECT_FALSE (soundAlike (prints[i], prints[j])) << paths[i] << " and " << paths[j];
}
} // namespace
