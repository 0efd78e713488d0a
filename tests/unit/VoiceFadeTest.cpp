#include "processor/PluginProcessor.h"
#include "processor/VoiceModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
void setVoiceCount (QuorvaneAudioProcessor& processor, int voices)
{
    const auto& values = SynthParams::ActiveVoicesValuesInt;
    auto& count = *processor.params.synthParams.activeVoices_;
    count.setValueNotifyingHost (
        count.convertTo0to1 ((float) (std::find (values.begin(), values.end(), voices) - values.begin())));
}

// The default sound at 48 kHz under a held chord, played block by block as a host does.
struct HeldChord
{
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 256;

    // `extraBlocks` more of the chord first: a cut's step depends on where the waves are.
    explicit HeldChord (int voices, int extraBlocks = 0)
    {
        setVoiceCount (processor, voices);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);

        for (const int note : { 36, 43, 48, 52 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        render (rate + extraBlocks * blockSize); // past every attack
    }

    // Renders `numSamples` samples, the pending MIDI at the start.
    void render (double numSamples)
    {
        for (int done = 0; done < (int) numSamples; done += blockSize)
        {
            processor.processBlock (buffer, midi);
            midi.clear();
            for (int ch = 0; ch < 2; ++ch)
            {
                const float* x = buffer.getReadPointer (ch);
                for (int i = 0; i < blockSize; ++i)
                {
                    largestStep = std::max (largestStep, std::abs (x[i] - last[(size_t) ch]));
                    last[(size_t) ch] = x[i];
                }
            }
        }
    }

    // The largest sample-to-sample step of either channel over the next `seconds`.
    float largestStepOver (double seconds)
    {
        largestStep = 0.0f;
        render (seconds * rate);
        return largestStep;
    }

    int activeVoices()
    {
        int count = 0;
        for (auto* voice : processor.synth.voiceModules)
            count += voice->isActive() ? 1 : 0;
        return count;
    }

    QuorvaneAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    std::array<float, 2> last {};
    float largestStep = 0.0f;
};

} // namespace

// Taking a voice away under a held chord fades it out: no step larger than twice the
// chord's own steady ones. A state or preset that sets the count the voices already have
// leaves them sounding.
TEST (VoiceFade, TakingVoicesAwayUnderAHeldChordFadesWithoutAClick)
{
    struct Case
    {
        const char* what;
        int voices;
        std::function<void (HeldChord&)> event;
        int soundingAfter;
    };

    const Case cases[] {
        { "a fifth note steals the oldest of four voices", 4,
          [] (HeldChord& chord) { chord.midi.addEvent (juce::MidiMessage::noteOn (1, 55, (juce::uint8) 100), 0); }, 4 },
        { "the voice count drops from 8 to 2", 8, [] (HeldChord& chord) { setVoiceCount (chord.processor, 2); }, 2 },
        { "the voice count drops into mono", 8, [] (HeldChord& chord) { setVoiceCount (chord.processor, 1); }, 0 },
        { "the host restores the state it has", 8,
          [] (HeldChord& chord) {
              juce::MemoryBlock blob;
              chord.processor.getStateInformation (blob);
              chord.processor.setStateInformation (blob.getData(), (int) blob.getSize());
          },
          4 },
        { "a preset with the same voice count loads", 8,
          [] (HeldChord& chord) {
              auto& presets = *chord.processor.params.presetManager;
              presets.setCurrentCategory ("User");
              const auto file = presets.getUserCategoryDirectory().getChildFile ("Held." + PresetManager::extension);
              presets.saveUserPreset (file);
              ASSERT_TRUE (presets.loadPreset ("Held"));
              file.deleteFile();
          },
          4 },
    };

    for (const auto& c : cases)
    {
        for (int extraBlocks = 0; extraBlocks < 3; ++extraBlocks)
        {
            SCOPED_TRACE (juce::String (c.what) + ", " + juce::String (extraBlocks) + " blocks later");
            HeldChord chord (c.voices, extraBlocks);
            ASSERT_EQ (chord.activeVoices(), 4);
            const float steady = chord.largestStepOver (0.25);
            ASSERT_GT (steady, 1.0e-4f);

            c.event (chord);
            const float after = chord.largestStepOver (0.05);
            EXPECT_LE (after, 2.0f * steady) << "steady " << steady;
            EXPECT_EQ (chord.activeVoices(), c.soundingAfter);
        }
    }
}

// A stolen voice's new note begins as its fade ends, within 5 ms of its note-on.
TEST (VoiceFade, AStolenVoicesNewNoteStartsWithinFiveMilliseconds)
{
    HeldChord chord (4);
    auto& synth = chord.processor.synth;
    chord.midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100), 0);
    chord.processor.processBlock (chord.buffer, chord.midi);
    chord.midi.clear();

    auto* stolen = synth.getVoiceModule (0);
    ASSERT_EQ (stolen->getCurrentlyPlayingNote().initialNote, 72);
    const auto fadeSamples = (int) std::lround (VoiceModule::fadeSeconds * HeldChord::rate);
    EXPECT_LE (fadeSamples, (int) (0.005 * HeldChord::rate));
    EXPECT_LT (fadeSamples, HeldChord::blockSize);
    EXPECT_TRUE (stolen->isSounding());
    EXPECT_FALSE (stolen->isFadingOut()) << "the block went past the fade: the new note plays";
    EXPECT_EQ (synth.latestVoice, 0);

    // Released before its fade is over, the new note ends with its release: nothing of it
    // is left sounding.
    chord.midi.addEvent (juce::MidiMessage::noteOn (1, 74, (juce::uint8) 100), 0);
    chord.midi.addEvent (juce::MidiMessage::noteOff (1, 74), 64);
    chord.render (0.5 * HeldChord::rate);
    EXPECT_EQ (chord.activeVoices(), 3);
    for (auto* voice : synth.voiceModules)
        EXPECT_FALSE (voice->isActive() && voice->getCurrentlyPlayingNote().initialNote == 74);

    // Stolen at the end of a block and taken away by a count change before its fade is
    // over, the voice's waiting note goes with it.
    chord.midi.addEvent (juce::MidiMessage::noteOn (1, 79, (juce::uint8) 100), 0); // the free voice
    chord.midi.addEvent (juce::MidiMessage::noteOn (1, 76, (juce::uint8) 100), HeldChord::blockSize - 32);
    chord.render (HeldChord::blockSize);
    ASSERT_TRUE (std::any_of (synth.voiceModules.begin(), synth.voiceModules.end(),
                              [] (VoiceModule* v) { return v->isFadingOut(); }));
    setVoiceCount (chord.processor, 1);
    chord.render (0.05 * HeldChord::rate);
    EXPECT_EQ (chord.activeVoices(), 0);
}
