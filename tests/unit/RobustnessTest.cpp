#include "AllocationCounter.h"
#include "MessageLoop.h"
#include "PlaybackRig.h"
#include "SourceModuleProbe.h"

#include "processor/PluginProcessor.h"
#include "processor/VoiceModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// The processor driven as hosts and plug-in validators drive it: odd block sizes, automation
// from two threads, state restored while it plays, broken state blobs, and no heap traffic
// inside the audio callback.
namespace
{
using Processor = QuorvaneAudioProcessor;

// Only parameters that are RangedAudioParameter are collected; any others are skipped without
// notice.
std::vector<juce::RangedAudioParameter*> hostParameters (Processor& processor)
{
    std::vector<juce::RangedAudioParameter*> all;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            all.push_back (ranged);
    return all;
}

void setPlain (Processor& processor, const char* id, float plain)
{
    auto* parameter = processor.params.apvts.getParameter (id);
    // The plain value is turned into normalized form through the parameter's range, as a host
    // automating in plain units would do.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// A processor with its default state applied and source I of every voice sounding, as
// the sources' enable parameter has it.
std::unique_ptr<Processor> soundingProcessor (double rate, int blockSize)
{
    auto processor = std::make_unique<Processor>();
    // Pending message-thread work from construction is run before the voices are changed directly.
    runMessageLoop();
    for (auto* voice : processor->synth.voiceModules)
    {
        voice->sourceI.enabled = true;
        voice->sourceI.gain = 0.875f;
        voice->sourceI.setSimRateHz (SourceModule::simRateForChoice (1));
        voice->setAmpADSRValues();
    }
    // Setting the rate details before prepareToPlay makes the processor's own sample rate and
    // block size match what it is prepared with.
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    return processor;
}

juce::MemoryBlock save (Processor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

void restore (Processor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

// Random values for every host parameter but the edit revision, which hosts move only
// to step undo.
void randomise (Processor& processor, juce::Random& random)
{
    for (auto* parameter : hostParameters (processor))
        if (parameter->getParameterID() != Params::kEditRevId)
            parameter->setValueNotifyingHost (random.nextFloat());
}

// Results pile up over every block added: finite and normal switch to false at the first bad
// sample and never come back, and the peak only counts finite samples.
struct OutputCheck
{
    bool finite = true, normal = true;
    float peak = 0.0f;

    void add (const juce::AudioBuffer<float>& buffer, int numSamples)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < numSamples; ++i)
            {
                const float x = buffer.getSample (c, i);
                finite = finite && std::isfinite (x);
                normal = normal && std::fpclassify (x) != FP_SUBNORMAL;
                if (std::isfinite (x))
                    peak = std::max (peak, std::abs (x));
            }
    }
};

juce::MidiBuffer midiAt (std::initializer_list<std::pair<int, juce::MidiMessage>> events)
{
    juce::MidiBuffer midi;
    for (const auto& [at, message] : events)
        midi.addEvent (message, at);
    return midi;
}
} // namespace

//==============================================================================
TEST (RobustnessBlocks, EveryRateAndBlockSizePlaysFiniteNormalAudioAtASaneLevel)
{
    // The largest block size, 2 * prepared = 512, goes past what prepareToPlay announced, as some
    // hosts send.
    constexpr int prepared = 256;
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const int blockSize : { 1, 31, 64, 256, 1024, 2 * prepared })
        {
            // Each rate and block size gets a fresh processor, so no state carries over between
            // combinations.
            auto processor = soundingProcessor (rate, prepared);
            juce::AudioBuffer<float> buffer (2, blockSize);
            OutputCheck check;
            // 0.12 s of audio, e.g. 5292 samples at 44.1 kHz, which is 6 blocks of 1024 with the
            // last one running past the total.
            const int total = (int) (rate * 0.12);
            int done = 0, block = 0;
            while (done < total)
            {
                juce::MidiBuffer midi;
                if (block == 0)
                    midi = midiAt ({ { 0, juce::MidiMessage::noteOn (1, 48, 0.9f) },
                                     { 0, juce::MidiMessage::noteOn (1, 60, 0.8f) },
                                     { 0, juce::MidiMessage::noteOn (1, 67, 0.7f) } });
                // This catches the single block that crosses the halfway point. The smallest half,
                // 2646 samples at 44.1 kHz, is larger than any block, so this never lands on block
                // 0 and the chord is never replaced. Wheel 12000 is above the centre of 8192.
                if (done < total / 2 && done + blockSize >= total / 2)
                    midi = midiAt (
                        { { 0, juce::MidiMessage::noteOff (1, 60) }, { 0, juce::MidiMessage::pitchWheel (1, 12000) } });

                // The host automates every 10 ms, whatever its block size.
                const int automationStep = (int) (rate * 0.01);
                // Automation fires when a block crosses a multiple of the step, or when a block is
                // at least one step long. At 48 kHz the step is 480, so with blocks of 31 the
                // block at done = 465 fires because 465 / 480 = 0 and 496 / 480 = 1.
                if (done / automationStep != (done + blockSize) / automationStep || blockSize >= automationStep)
                {
                    // Phase runs from 0 to 1 over the render, taking gain from -20 to -10 in plain
                    // units, spread up and distortion down.
                    const float phase = (float) done / (float) total;
                    setPlain (*processor, "mainGain_", -20.0f + 10.0f * phase);
                    setPlain (*processor, "stereoSpread_", phase);
                    setPlain (*processor, "distortion_", 1.0f - phase);
                }

                buffer.clear();
                processor->processBlock (buffer, midi);
                check.add (buffer, blockSize);
                done += blockSize;
                ++block;
            }
            SCOPED_TRACE (testing::Message() << rate << " Hz, blocks of " << blockSize);
            EXPECT_TRUE (check.finite);
            EXPECT_TRUE (check.normal);
            // The peak has to show that the chord really sounds and that the level stays bounded.
            EXPECT_GT (check.peak, 1.0e-3f);
            EXPECT_LT (check.peak, 4.0f);
        }
    }
}

//==============================================================================
TEST (RobustnessParameters, FuzzedFromTheAudioThreadAndAnotherWhileRenderingEveryParameterReadsBackWhatWasSet)
{
    auto processor = soundingProcessor (48000.0, 128);
    const auto parameters = hostParameters (*processor);
    std::atomic<int> finished { 0 };
    std::atomic<bool> audioFinite { true };

    // Each thread ends by setting its own half of the parameters, and remembers what it set.
    std::vector<float> lastSet (parameters.size(), -1.0f);
    // half (0 or 1) picks the even or odd indices each thread sets at the end; only the seed-1
    // thread renders, and the other yields between rounds.
    const auto fuzz = [&] (int seed, size_t half, bool renders) {
        juce::Random random (seed);
        juce::AudioBuffer<float> buffer (2, 128);
        for (int round = 0; round < 60; ++round)
        {
            for (int n = 0; n < 40; ++n)
            {
                // Each round sets 40 randomly chosen parameters, so both threads may write the
                // same parameter at the same time.
                auto* parameter = parameters[(size_t) random.nextInt ((int) parameters.size())];
                if (parameter->getParameterID() != Params::kEditRevId)
                    parameter->setValueNotifyingHost (random.nextFloat());
            }
            if (renders)
            {
                // A note-on and a note-off at random offsets 0..127 on random notes 40..79; the
                // two notes usually differ, so notes build up.
                auto midi = midiAt (
                    { { random.nextInt (128), juce::MidiMessage::noteOn (1, 40 + random.nextInt (40), 0.8f) },
                      { random.nextInt (128), juce::MidiMessage::noteOff (1, 40 + random.nextInt (40)) } });
                buffer.clear();
                processor->processBlock (buffer, midi);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 128; ++i)
                        if (! std::isfinite (buffer.getSample (c, i)))
                            audioFinite = false;
            }
            else
            {
                std::this_thread::yield();
            }
        }
        // Both threads have stopped fuzzing before either sets its final values.
        ++finished;
        // Both threads spin here until the counter reaches 2, so no late random write from one can
        // overwrite the other's final values.
        while (finished.load() < 2)
            std::this_thread::yield();
        // Stepping by two from half keeps the threads on disjoint indices, so each lastSet entry
        // has one writer.
        for (size_t i = half; i < parameters.size(); i += 2)
        {
            if (parameters[i]->getParameterID() == Params::kEditRevId)
                continue;
            lastSet[i] = random.nextFloat();
            parameters[i]->setValueNotifyingHost (lastSet[i]);
        }
    };

    std::thread audio ([&] { fuzz (1, 0, true); });
    std::thread other ([&] { fuzz (2, 1, false); });
    audio.join();
    other.join();

    EXPECT_TRUE (audioFinite.load());
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if (lastSet[i] < 0.0f)
            continue;
        auto* parameter = parameters[i];
        // Switches keep the host's raw value; steps snap to theirs.
        const bool isSwitch = dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr;
        // A non-switch value goes from normalized to plain and back, which gives the stepped value
        // the parameter settles on.
        const float expected = isSwitch ? lastSet[i]
                                        : parameter->convertTo0to1 (parameter->convertFrom0to1 (lastSet[i]));
        EXPECT_NEAR (parameter->getValue(), expected, 1.0e-5f) << parameter->getParameterID();
        const float plain = parameter->convertFrom0to1 (expected);
        // The relative tolerance grows with size: plain 1000 allows an error of 0.1001.
        EXPECT_NEAR (processor->params.apvts.getRawParameterValue (parameter->getParameterID())->load(), plain,
                     1.0e-4f * (1.0f + std::abs (plain)))
            << parameter->getParameterID();
    }
}

// Only the second thread sets parameters here, so no lock taken while setting one orders its
// writes before the renderer's reads: under the thread sanitizer every binding races the
// audio thread as it would in a standalone program automated from the editor.
TEST (RobustnessParameters, EveryParameterSweptFromAnotherThreadWhileChordsSoundKeepsTheOutputFinite)
{
    auto processor = soundingProcessor (48000.0, 128);
    const auto parameters = hostParameters (*processor);
    std::atomic<bool> sweeping { true };
    std::atomic<int> blocksWhileSweeping { 0 };
    OutputCheck check;

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        // The renderer runs until sweeping is cleared, so it counts however many blocks fit into
        // the sweep.
        for (int block = 0; sweeping.load(); ++block)
        {
            // The voice count stops every voice, so the chord starts again and again.
            juce::MidiBuffer midi;
            // Notes go in at offsets equal to their numbers, all below 128. Block 0 of each 8
            // starts the chord and block 7 stops it.
            for (const int note : { 48, 55, 60, 64 })
                if (block % 8 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), note);
                else if (block % 8 == 7)
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), note);
            buffer.clear();
            processor->processBlock (buffer, midi);
            check.add (buffer, buffer.getNumSamples());
            ++blocksWhileSweeping;
        }
    });

    // Lowest, highest and random values, until the renderer has run through several chords.
    // A busy machine can starve the renderer for a long while, so this waits on the clock and
    // not on a count of passes.
    juce::Random random (15);
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 60000;
    // Pass 0 sets every parameter to 0 and pass 1 to 1; random passes go on until 32 blocks (four
    // chord cycles) have rendered or 60 s have passed.
    for (int pass = 0; pass < 3 || (blocksWhileSweeping.load() < 32 && juce::Time::getMillisecondCounter() < giveUpAt);
         ++pass)
        for (auto* parameter : parameters)
            if (parameter->getParameterID() != Params::kEditRevId)
                parameter->setValueNotifyingHost (pass == 0 ? 0.0f : (pass == 1 ? 1.0f : random.nextFloat()));
    sweeping = false;
    audio.join();

    EXPECT_GE (blocksWhileSweeping.load(), 32);
    EXPECT_TRUE (check.finite);
}

//==============================================================================
TEST (RobustnessState, SaveRestoreIntoAFreshInstanceAndSaveAgainIsByteIdentical)
{
    auto first = soundingProcessor (44100.0, 64);
    juce::Random random (11);
    randomise (*first, random);
    // Messages from the parameter changes are handled before saving, so the blob holds the settled
    // state.
    runMessageLoop();
    const auto saved = save (*first);

    // A host restores right after construction, before the message loop has run.
    Processor second;
    restore (second, saved);
    runMessageLoop();
    // The re-saved state must match byte for byte, so a restore can neither lose nor reorder
    // anything.
    EXPECT_TRUE (save (second) == saved);
}

TEST (RobustnessState, RestoringFromABackgroundThreadWhileRenderingStaysFiniteAndEndsInTheLastState)
{
    auto processor = soundingProcessor (48000.0, 128);
    juce::Random random (12);
    randomise (*processor, random);
    // A and B come from two successive randomisations, so they differ in almost every parameter.
    const auto stateA = save (*processor);
    randomise (*processor, random);
    const auto stateB = save (*processor);

    std::atomic<bool> done { false };
    std::atomic<bool> finite { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        int block = 0;
        while (! done)
        {
            // A note-on every 8th block on notes 50..69 and note-offs the rest of the time, so
            // voices start and stop while restores land.
            auto midi = midiAt ({ { 0, block % 8 == 0 ? juce::MidiMessage::noteOn (1, 50 + block % 20, 0.8f)
                                                      : juce::MidiMessage::noteOff (1, 50 + (block + 12) % 20) } });
            buffer.clear();
            processor->processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 128; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        finite = false;
            ++block;
        }
    });
    std::thread background ([&] {
        // Restores alternate starting with A; i = 11 is odd, so the last restore is B, which the
        // final save must equal.
        for (int i = 0; i < 12; ++i)
            restore (*processor, i % 2 == 0 ? stateA : stateB);
    });
    background.join();
    // done is only set after every restore has finished, so rendering overlaps all of them.
    done = true;
    audio.join();

    EXPECT_TRUE (finite.load());
    EXPECT_TRUE (save (*processor) == stateB);
}

TEST (RobustnessState, APresetLoadAndAHostRestoreOnAnotherThreadNeverMixTheirStates)
{
    auto processor = soundingProcessor (48000.0, 128);
    auto& presets = *processor->params.presetManager;
    juce::Random random (16);
    randomise (*processor, random);
    // The preset is saved and then loaded once, so presetState is the state a load of this file
    // produces, not the state before saving.
    presets.saveUserPreset (
        presets.getUserCategoryDirectory().getChildFile ("Mixing." + juce::String (PresetManager::extension)));
    presets.setCurrentCategory ("User");
    ASSERT_TRUE (presets.loadPreset ("Mixing"));
    runMessageLoop();
    const auto presetState = save (*processor);
    randomise (*processor, random);
    const auto hostState = save (*processor);

    // Twenty host restores race twenty preset loads on the main thread.
    std::thread host ([&] {
        for (int i = 0; i < 20; ++i)
            restore (*processor, hostState);
    });
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE (presets.loadPreset ("Mixing"));
    host.join();
    runMessageLoop();

    // Whichever came last, the state is all of it.
    const auto last = save (*processor);
    // A mixed result, some parameters from each state, matches neither blob.
    EXPECT_TRUE (last == presetState || last == hostState);
}

TEST (RobustnessState, TruncatedRandomAndForeignBlobsChangeNothing)
{
    auto processor = soundingProcessor (48000.0, 64);
    juce::Random random (13);
    randomise (*processor, random);
    runMessageLoop();
    const auto saved = save (*processor);

    std::vector<juce::MemoryBlock> blobs;
    // Prefixes of the real blob: empty, a few bytes, exactly 8 and 9 bytes, half, and all but the
    // last two bytes.
    for (const size_t length :
         { (size_t) 0, (size_t) 1, (size_t) 4, (size_t) 8, (size_t) 9, saved.getSize() / 2, saved.getSize() - 2 })
        blobs.emplace_back (saved.getData(), length);
    for (const int size : { 3, 64, 5000 })
    {
        juce::MemoryBlock noise ((size_t) size);
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        blobs.push_back (noise);
    }
    {
        // The right wrapper around random bytes, and a well-formed state of another program.
        juce::MemoryBlock wrapped (saved);
        // The first 8 bytes and the final byte of the real blob are kept, and everything between
        // is random.
        random.fillBitsRandomly (static_cast<char*> (wrapped.getData()) + 8, wrapped.getSize() - 9);
        blobs.push_back (wrapped);
        juce::MemoryBlock foreign;
        // Well-formed XML with another root tag, carrying a parameter id this processor knows,
        // which must still be rejected.
        juce::AudioProcessor::copyXmlToBinary (
            *juce::parseXML ("<OtherSynth><PARAM id=\"mainGain_\" value=\"3\"/></OtherSynth>"), foreign);
        blobs.push_back (foreign);
    }

    for (size_t i = 0; i < blobs.size(); ++i)
    {
        // Every blob must leave the saved state untouched, including after the message loop has
        // run.
        restore (*processor, blobs[i]);
        runMessageLoop();
        EXPECT_TRUE (save (*processor) == saved) << "blob " << i;
    }
}

//==============================================================================
TEST (RobustnessRealtime, ProcessBlockNeitherAllocatesNorFreesWhilePresetsLoadAndTheHostAutomates)
{
    auto processor = soundingProcessor (48000.0, 256);
    auto& presets = *processor->params.presetManager;
    juce::Random random (14);
    // Two user presets from two random states, so each load changes almost every parameter.
    for (int i = 0; i < 2; ++i)
    {
        randomise (*processor, random);
        presets.saveUserPreset (presets.getUserCategoryDirectory().getChildFile ("Robustness" + juce::String (i) + "."
                                                                                 + PresetManager::extension));
    }

    // The MIDI of the measured blocks is made before measuring; the buffers only get read.
    // Notes start and stop in every block, several at once and on several channels (the
    // master channel and members of the default zone), among pedal, wheel, pressure, slide
    // and mod wheel; presets loading and host changes of the voice count stop them all.
    std::vector<juce::MidiBuffer> midi;
    for (int b = 0; b < 64; ++b)
    {
        // Random sample offset 0..255, channel 1..4 and note 48..59, so notes collide and cross
        // channels.
        const auto at = [&] { return random.nextInt (256); };
        const auto channel = [&] { return 1 + random.nextInt (4); };
        const auto note = [&] { return 48 + random.nextInt (12); };
        auto block = midiAt ({ { at(), juce::MidiMessage::controllerEvent (1, 64, random.nextBool() ? 127 : 0) },
                               { at(), juce::MidiMessage::controllerEvent (1, 1, random.nextInt (128)) },
                               { at(), juce::MidiMessage::channelPressureChange (channel(), random.nextInt (128)) },
                               { at(), juce::MidiMessage::pitchWheel (channel(), random.nextInt (16384)) },
                               { at(), juce::MidiMessage::controllerEvent (channel(), 74, random.nextInt (128)) } });
        // Between 0 and 3 note-ons share one offset to form a chord; note-offs land at their own
        // offsets with random release velocities.
        const int chordAt = at();
        for (int n = random.nextInt (4); --n >= 0;)
            block.addEvent (juce::MidiMessage::noteOn (channel(), note(), (juce::uint8) (1 + random.nextInt (127))),
                            chordAt);
        for (int n = random.nextInt (4); --n >= 0;)
            block.addEvent (juce::MidiMessage::noteOff (channel(), note(), (juce::uint8) random.nextInt (128)), at());
        midi.push_back (block);
    }
    std::vector<juce::RangedAudioParameter*> parameters;
    for (auto* parameter : hostParameters (*processor))
        if (parameter->getParameterID() != Params::kEditRevId)
            parameters.push_back (parameter);

    std::atomic<bool> done { false };
    std::atomic<long> allocations { 0 }, releases { 0 };
    std::atomic<int> mostNotes { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer scratch;
        // Room is reserved up front; the copy into scratch happens before the counting scope
        // opens, so only the automation and processBlock are counted.
        scratch.ensureSize (4096);
        juce::Random automation (15);
        // At least 200 blocks are played, and playback keeps going until every preset load has
        // finished.
        for (int b = 0; ! done || b < 200; ++b)
        {
            scratch.clear();
            // The 64 prepared blocks are used in a cycle, b % 64.
            scratch.addEvents (midi[(size_t) b % midi.size()], 0, -1, 0);
            AllocationCounter::Scope scope;
            for (int n = 0; n < 4; ++n)
                parameters[(size_t) automation.nextInt ((int) parameters.size())]->setValueNotifyingHost (
                    automation.nextFloat());
            processor->processBlock (buffer, scratch);
            // Both counts the scope reports are summed, so an allocation seen by either makes the
            // test fail.
            allocations += scope.count() + scope.cAllocations();
            releases += scope.releases();
            // Only this thread writes mostNotes, so load then store keeps the running maximum.
            mostNotes = std::max (mostNotes.load(), processor->synth.getInstrument().getNumPlayingNotes());
        }
    });
    presets.setCurrentCategory ("User");
    for (int i = 0; i < 8; ++i)
    {
        // Loads alternate Robustness0 and Robustness1, with the message loop run after each, eight
        // loads in all.
        EXPECT_TRUE (presets.loadPreset ("Robustness" + juce::String (i % 2)));
        runMessageLoop();
    }
    done = true;
    audio.join();

    EXPECT_EQ (allocations.load(), 0);
    EXPECT_EQ (releases.load(), 0);
    EXPECT_GE (mostNotes.load(), 3) << "several notes played at once";
}

//==============================================================================
namespace
{
struct PlayedNote
{
    double frequency = 0.0;
    double secondsTo90Percent = 0.0;
};

// Plays A4 from silence for a third of a second: its pitch and how long the attack takes
// to reach 90 % of the level the note settles at.
PlayedNote playA4 (Processor& processor, double rate)
{
    // Each measurement starts from silence with no voice left over from the previous one.
    processor.synth.killAllVoicesAndReset();
    std::vector<float> left;
    juce::AudioBuffer<float> buffer (2, 256);
    auto midi = midiAt ({ { 0, juce::MidiMessage::noteOn (1, 69, 0.9f) } });
    // Whole 256-sample blocks until a third of a second is reached: 16000 at 48 kHz becomes 63
    // blocks, 16128 samples.
    while (left.size() < (size_t) (rate / 3.0))
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        // The note-on goes only into the first block, so the note is never started again.
        midi.clear();
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
    }

    // A 5 ms window, 240 samples at 48 kHz, over which the level is taken as a peak.
    const int window = (int) (rate * 0.005);
    const auto peakAt = [&] (size_t start) {
        float peak = 0.0f;
        for (size_t i = start; i < start + (size_t) window && i < left.size(); ++i)
            peak = std::max (peak, std::abs (left[i]));
        return peak;
    };
    // The settled level is the peak of the window starting four windows, 20 ms, before the end.
    const float settled = peakAt (left.size() - (size_t) window * 4);
    size_t rise = 0;
    // Steps a fifth of a window (1 ms) at a time until a window's peak reaches 90 % of the settled
    // level; the count in samples, divided by the rate, is the attack time in seconds.
    while (rise < left.size() && peakAt (rise) < 0.9f * settled)
        rise += (size_t) window / 5;

    // Only audio from 0.1 s on is used for pitch, past the attack.
    const std::vector<float> steady (left.begin() + (long) (rate * 0.1), left.end());
    return { peakFrequency (steady, rate, 13), (double) rise / rate };
}
} // namespace

TEST (RobustnessPreparation, ANewSampleRateWithoutReleaseKeepsPitchEnvelopeTimesAndSimulationSpeed)
{
    auto processor = soundingProcessor (44100.0, 256);
    processor->params.synthParams.sources[0].setInitialWave (
        SourceRig::makeTables (gaussianPart (256.0f, 40.0f, 0.0f, false), gaussianPart (256.0f, 40.0f, 0.0f, true)));
    for (auto* voice : processor->synth.voiceModules)
    {
        auto& source = voice->sourceI;
        // Source settings are written directly on every voice, with a 0.08 s attack, so the first
        // measurement should find about 0.08 s.
        source.speed = 0.0f;
        source.waveWarp = 0.5f;
        source.fmRatio = 0.0f;
        source.peakWidth = 0.5f;
        source.ampParams.attack = 0.08f;
        voice->setAmpADSRValues();
    }

    const auto before = playA4 (*processor, 44100.0);
    EXPECT_NEAR (before.frequency, 440.0, 2.0);
    EXPECT_NEAR (before.secondsTo90Percent, 0.08, 0.03);

    for (const double rate : { 96000.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        processor->setRateAndBufferSizeDetails (rate, 256);
        // Going to 96 kHz and then down to 48 kHz re-prepares twice without a release in between.
        processor->prepareToPlay (rate, 256); // no releaseResources between, as some hosts do
        const auto after = playA4 (*processor, rate);
        EXPECT_NEAR (after.frequency, 440.0, 2.0);
        // The attack time at each new rate must stay within 10 ms of the time measured at 44.1
        // kHz.
        EXPECT_NEAR (after.secondsTo90Percent, before.secondsTo90Percent, 0.01);

        const SourceModuleProbe source (processor->synth.getVoiceModule (0)->sourceI);
        const float simRate = SourceModule::simRateForChoice (1);
        // Sample rate divided by samples per tick is ticks per second, which must stay within 10 %
        // of the chosen simulation rate at every sample rate.
        EXPECT_NEAR (source.sampleRate() / (float) source.samplesPerTick(), simRate, 0.1f * simRate);
    }
}
