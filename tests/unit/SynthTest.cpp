#include "AllocationCounter.h"
#include "PlaybackRig.h"
#include "SourceModuleProbe.h"

#include "processor/PluginProcessor.h"
#include "processor/Synth.h"
#include "processor/VoiceModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
// Channels are 1-based as in juce::MidiMessage, so channel 1 is the master channel of the default
// lower zone and 2 to 16 are its member channels.
juce::MidiMessage on (int channel, int note, int velocity = 100)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}

// A note-off defaults to velocity 0; one test passes a release velocity to check that it is
// handled without allocating.
juce::MidiMessage off (int channel, int note, int velocity = 0)
{
    return juce::MidiMessage::noteOff (channel, note, (juce::uint8) velocity);
}

juce::MidiMessage cc (int channel, int controller, int value)
{
    return juce::MidiMessage::controllerEvent (channel, controller, value);
}

// The wheel value is 14-bit: 8192 is the centre and means no bend, 0 is full down and 16383 is
// full up, which is 8191/8192 of the range rather than all of it.
juce::MidiMessage wheel (int channel, int value)
{
    return juce::MidiMessage::pitchWheel (channel, value);
}

using Events = std::vector<std::pair<int, juce::MidiMessage>>; // sample position, message

// A processor's synthesiser, prepared and driven block by block as the processor does.
struct SynthRig
{
    // The rate and block size are passed to both the processor and the zone test's prepareToPlay,
    // so all tests run at 48 kHz in 512-sample blocks.
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

    // Source I of every voice plays a frozen wide packet (strong fundamental, steady pitch),
    // set here as the parameter push would set it.
    SynthRig()
    {
        processor.params.synthParams.sources[0].setInitialWave (SourceRig::makeTables (
            gaussianPart (256.0f, 40.0f, 0.0f, false), gaussianPart (256.0f, 40.0f, 0.0f, true)));
        for (auto* v : synth.voiceModules)
        {
            auto& s = v->sourceI;
            s.enabled = true;
            s.gain = 0.875f; // 0 dB
            // Speed 0 keeps the packet frozen, so the pitch stays steady and peakFrequency in the
            // sound tests finds the played note.
            s.speed = 0.0f;
            s.preGain = 0.7f;
            s.waveWarp = 0.5f;
            s.fmRatio = 0.0f;
            s.peakWidth = 0.5f;
            s.setSimRateHz (SourceModule::simRateForChoice (1));
            // The amplitude envelope is refreshed after the source settings change, before the
            // processor is prepared.
            v->setAmpADSRValues();
        }
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    // Sets the voice-count parameter as a host or the editor does.
    void chooseVoiceCount (int voices)
    {
        const auto& values = SynthParams::ActiveVoicesValuesInt;
        // The position of `voices` in the list of allowed counts is the parameter's choice index;
        // convertTo0to1 maps that index to the 0 to 1 value the host sees.
        const auto index = (int) (std::find (values.begin(), values.end(), voices) - values.begin());
        auto& parameter = *processor.params.synthParams.activeVoices_;
        // setValueNotifyingHost only hands the change over; the synth applies it at its next
        // block, as the voice-count test checks with voiceCap.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) index));
    }

    // Chooses the count and renders one empty block, so the new cap is in force when the call
    // returns.
    void setVoiceCount (int voices)
    {
        chooseVoiceCount (voices);
        block();
    }

    static juce::MidiBuffer midiOf (const Events& events)
    {
        juce::MidiBuffer midi;
        for (const auto& [position, message] : events)
            midi.addEvent (message, position);
        return midi;
    }

    // One processor block of the synthesiser alone, MIDI at the given sample positions.
    void block (const Events& events = {}, int numSamples = blockSize)
    {
        // The last argument (avoidReallocating) keeps the buffer's memory when a block is shorter.
        // The contents are not kept, since render clears them anyway.
        buffer.setSize (2, numSamples, false, false, true);
        render (midiOf (events));
    }

    void render (const juce::MidiBuffer& midi)
    {
        // Cleared first so the buffer holds only this block's output; blockIsSilent and the
        // magnitude checks read it straight after.
        buffer.clear();
        // Pending live edits are passed to the voices before the block starts, the same order the
        // processor uses; the live-edit test calls checkVoiceWFDeltas directly to deliver them
        // without rendering.
        synth.checkVoiceWFDeltas();
        synth.beginBlock();
        synth.renderNextBlock (buffer, midi, 0, buffer.getNumSamples());
    }

    // The left channel of the next numSamples samples, rendered without MIDI.
    std::vector<float> render (int numSamples)
    {
        std::vector<float> out;
        // Whole blocks are rendered and only the part still needed is copied: for 4096 samples
        // that is 8 full blocks, for 1 << 15 it is 64.
        while ((int) out.size() < numSamples)
        {
            block();
            const float* left = buffer.getReadPointer (0);
            out.insert (out.end(), left, left + std::min (blockSize, numSamples - (int) out.size()));
        }
        return out;
    }

    // getMagnitude with no channel looks at both channels; only exact zero counts as silent, so a
    // tail that is still decaying fails.
    bool blockIsSilent() const { return buffer.getMagnitude (0, buffer.getNumSamples()) == 0.0f; }

    // Each event in a block of its own.
    void blocks (const std::vector<juce::MidiMessage>& messages)
    {
        // One event per block, so each note-on is older than the next; the stealing tests rely on
        // this age order, unlike a single block with all events.
        for (const auto& m : messages)
            block ({ { 0, m } });
    }

    VoiceModule& voice (int index) { return *synth.getVoiceModule (index); }

    // The initial note each voice holds, -1 for a free voice.
    std::vector<int> voiceNotes()
    {
        std::vector<int> notes;
        for (int j = 0; j < Synth::numVoices; ++j)
            notes.push_back (voice (j).isActive() ? voice (j).getCurrentlyPlayingNote().initialNote : -1);
        return notes;
    }

    // Index of the voice that holds `note`, -1 when none does.
    int voiceHolding (int note)
    {
        const auto notes = voiceNotes();
        const auto it = std::find (notes.begin(), notes.end(), note);
        // Returns the lowest index when several voices hold the same note.
        return it == notes.end() ? -1 : (int) (it - notes.begin());
    }

    int activeVoices()
    {
        int count = 0;
        for (int j = 0; j < Synth::numVoices; ++j)
            count += voice (j).isActive() ? 1 : 0;
        return count;
    }

    QuorvaneAudioProcessor processor;
    Synth& synth = processor.synth;
    juce::AudioBuffer<float> buffer { 2, blockSize };
};

// Builds the expected voiceNotes of a silent synth: one -1 for each voice, to be overwritten where
// a note is held.
std::vector<int> freeVoices (int count)
{
    return std::vector<int> ((size_t) count, -1);
}
} // namespace

//==============================================================================
TEST (SynthVoices, NotesTakeTheFirstFreeVoicesBelowTheCapAndExtraNotesInOneBlockStaySilent)
{
    SynthRig rig;
    // With the cap at 4, the fifth note-on in the same block finds voices 0 to 3 all newly claimed
    // in this block, so none of them is stolen and no voice above the cap is used.
    rig.setVoiceCount (4);

    rig.block ({ { 0, on (1, 60) }, { 0, on (1, 61) }, { 0, on (1, 62) }, { 0, on (1, 63) }, { 0, on (1, 64) } });

    auto expected = freeVoices (Synth::numVoices);
    expected[0] = 60, expected[1] = 61, expected[2] = 62, expected[3] = 63;
    EXPECT_EQ (rig.voiceNotes(), expected) << "the fifth note finds every usable voice claimed in this block";
}

TEST (SynthVoices, ANoteBeyondTheCapStealsTheOldestVoice)
{
    SynthRig rig;
    rig.setVoiceCount (4);

    // Each note is in its own block, so by the fifth note voice 0 holds the oldest note: 64
    // replaces 60 there and 61 to 63 stay.
    rig.blocks ({ on (1, 60), on (1, 61), on (1, 62), on (1, 63), on (1, 64) });

    auto expected = freeVoices (Synth::numVoices);
    expected[0] = 64, expected[1] = 61, expected[2] = 62, expected[3] = 63;
    EXPECT_EQ (rig.voiceNotes(), expected);
}

TEST (SynthVoices, ANewNoteStealsAReleasingVoiceBeforeAnOlderHeldOne)
{
    SynthRig rig;
    rig.setVoiceCount (4);

    // Four voices are full and note 62 on voice 2 is released, so voice 2 is the only one in its
    // release tail when 70 arrives.
    rig.blocks ({ on (1, 60), on (1, 61), on (1, 62), on (1, 63), off (1, 62) });
    ASSERT_TRUE (rig.voice (2).isActive() && rig.voice (2).isReleasing()) << "the released voice plays its tail";

    rig.block ({ { 0, on (1, 70) } });

    EXPECT_EQ (rig.voiceHolding (70), 2);
    EXPECT_EQ (rig.voiceHolding (60), 0) << "the oldest voice is still held and keeps its note";
}

TEST (SynthVoices, TheNewestSoundingVoiceIsTrackedAndReportedToBothSources)
{
    SynthRig rig;
    auto& sources = rig.processor.params.synthParams.sources;

    rig.blocks ({ on (1, 60), on (1, 64) });
    EXPECT_EQ (rig.synth.latestVoice, 1);
    EXPECT_EQ (sources[0].getNewestVoice(), 1);
    EXPECT_EQ (sources[1].getNewestVoice(), 1);

    // Voice 1 ends at once (no tail): the newest is voice 0 again.
    rig.synth.onVoiceActivity (1, false);
    EXPECT_EQ (rig.synth.latestVoice, 0);
    EXPECT_EQ (sources[1].getNewestVoice(), 0);

    // Killing all voices clears the order of active voices as well as the voices themselves, so
    // the newest voice is -1.
    rig.synth.killAllVoicesAndReset();
    EXPECT_EQ (rig.activeVoices(), 0);
    EXPECT_EQ (rig.synth.latestVoice, -1);
    EXPECT_TRUE (rig.synth.activeVoiceOrder.empty());

    // Both sources hear -1 even when no voice sounded.
    sources[0].setLatestActiveVoice (5);
    sources[1].setLatestActiveVoice (5);
    rig.synth.killAllVoicesAndReset();
    EXPECT_EQ (sources[0].getNewestVoice(), -1);
    EXPECT_EQ (sources[1].getNewestVoice(), -1);
}

TEST (SynthVoices, AVoiceCountChangeIsAppliedByTheAudioThreadAndFadesTheVoicesItTakesAway)
{
    SynthRig rig;
    // With the pedal down, 67 is released but keeps sounding, so three voices are active; before
    // any count is chosen the cap is 8.
    rig.blocks ({ on (1, 60), on (1, 64), on (1, 67), cc (1, 64, 127), off (1, 67) });
    ASSERT_EQ (rig.activeVoices(), 3);

    // The parameter thread only hands the change over.
    rig.chooseVoiceCount (2);
    EXPECT_EQ (rig.activeVoices(), 3);
    EXPECT_EQ (rig.synth.voiceCap, 8);

    // The voice above the new count fades out within its block; the others play on.
    rig.block();
    EXPECT_EQ (rig.synth.voiceCap, 2);
    EXPECT_EQ (rig.voiceNotes(), (std::vector<int> { 60, 64, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }));
    EXPECT_FALSE (rig.blockIsSilent());

    // The same count again, as every state restore and preset load sets it, changes nothing.
    rig.setVoiceCount (2);
    EXPECT_EQ (rig.activeVoices(), 2);
    EXPECT_FALSE (rig.voice (0).isFadingOut());

    // Into mono every voice fades, and nothing of the old notes is owed: the pedal-up sends
    // no note-offs that could reach a new note of the same key.
    rig.setVoiceCount (1);
    EXPECT_EQ (rig.activeVoices(), 0);
    rig.setVoiceCount (4);
    rig.block ({ { 0, on (1, 64) } });
    rig.block ({ { 0, cc (1, 64, 0) } });
    EXPECT_EQ (rig.voiceHolding (64), 0);
    EXPECT_FALSE (rig.voice (0).isReleasing());
}

//==============================================================================
TEST (SynthSustain, APlainKeyboardsReleasedNotesSoundUntilThePedalGoesUp)
{
    SynthRig rig;
    // Both keys are released while the pedal is down, so neither voice enters its release.
    rig.blocks ({ on (1, 60), on (1, 64), cc (1, 64, 127), off (1, 60), off (1, 64) });
    EXPECT_FALSE (rig.voice (0).isReleasing());
    EXPECT_FALSE (rig.voice (1).isReleasing());

    // Pressed again before the pedal goes up: that key keeps sounding afterwards.
    rig.block ({ { 0, on (1, 64) } });
    // latestVoice is read right after the note-on to find which voice took the pressed-again key.
    const int again = rig.synth.latestVoice;
    ASSERT_GE (again, 0);
    ASSERT_EQ (rig.voice (again).getCurrentlyPlayingNote().initialNote, 64);
    // On pedal up, only notes whose keys are up are released: 60 is, but 64 was pressed again and
    // is down, so its voice sounds on.
    rig.block ({ { 0, cc (1, 64, 0) } });

    EXPECT_TRUE (rig.voice (0).isReleasing()) << "60 was released under the pedal";
    EXPECT_FALSE (rig.voice (again).isReleasing());

    // With the pedal up, the note-off for 64 releases its voice at once.
    rig.block ({ { 0, off (1, 64) } });
    EXPECT_TRUE (rig.voice (again).isReleasing()) << "its own note-off passes straight through";
}

TEST (SynthSustain, AnMpeControllersPedalOnTheMasterChannelReleasesNotesOnMemberChannels)
{
    SynthRig rig;
    // The pedal is sent on channel 1, the master channel, while the notes are on member channels 2
    // and 3.
    rig.blocks ({ on (2, 60), on (3, 64), cc (1, 64, 127), off (2, 60), off (3, 64) });
    EXPECT_FALSE (rig.voice (0).isReleasing());
    EXPECT_FALSE (rig.voice (1).isReleasing());

    rig.block ({ { 0, cc (1, 64, 0) } });

    EXPECT_TRUE (rig.voice (0).isReleasing());
    EXPECT_TRUE (rig.voice (1).isReleasing());
    // 40 blocks, about 0.43 s at 48 kHz, are rendered so the release tails can end; the last block
    // must then be exactly silent.
    rig.render (SynthRig::blockSize * 40);
    EXPECT_TRUE (rig.blockIsSilent()) << "no voice is left sounding";
}

//==============================================================================
TEST (SynthMono, LegatoNotesRetriggerVoiceZeroAndReturnToTheHeldNote)
{
    SynthRig rig;
    // In mono only voice 0 plays; later keys retrigger it and no other voice starts.
    rig.setVoiceCount (1);

    rig.block ({ { 0, on (1, 60, 50) } });
    rig.block ({ { 0, on (1, 64, 110) } });
    auto expected = freeVoices (Synth::numVoices);
    expected[0] = 64;
    EXPECT_EQ (rig.voiceNotes(), expected) << "E plays on voice 0, no other voice starts";
    EXPECT_EQ (rig.synth.monoCurrentNote, 64);

    // When E is let go, voice 0 goes back to the C still held, with C's own velocity of 50 and not
    // E's 110, and keeps sounding without a release.
    rig.block ({ { 0, off (1, 64) } });
    EXPECT_EQ (rig.voice (0).getCurrentlyPlayingNote().initialNote, 60);
    EXPECT_EQ (rig.voice (0).getCurrentlyPlayingNote().noteOnVelocity.as7BitInt(), 50) << "C keeps its velocity";
    EXPECT_FALSE (rig.voice (0).isReleasing());
    EXPECT_EQ (rig.synth.lastTriggeredNote, 60);

    // Letting go of the last held key releases voice 0 and clears the current mono note.
    rig.block ({ { 0, off (1, 60) } });
    EXPECT_TRUE (rig.voice (0).isReleasing());
    EXPECT_EQ (rig.synth.monoCurrentNote, -1);
}

TEST (SynthMono, ThePedalHoldsTheSoundingKeyUntilItGoesUp)
{
    SynthRig rig;
    rig.setVoiceCount (1);

    // 64 is pressed and let go while the pedal is down, so it is still the sounding key.
    rig.blocks ({ on (1, 60), cc (1, 64, 127), on (1, 64), off (1, 64) });
    EXPECT_EQ (rig.synth.monoCurrentNote, 64);
    EXPECT_FALSE (rig.voice (0).isReleasing()) << "the released key keeps sounding under the pedal";

    // On pedal up, the sustained 64 is dropped and voice 0 goes back to 60, the newest key still
    // down.
    rig.block ({ { 0, cc (1, 64, 0) } });
    EXPECT_EQ (rig.synth.monoCurrentNote, 60) << "back to the newest key still down";
    EXPECT_EQ (rig.voice (0).getCurrentlyPlayingNote().initialNote, 60);

    // Now the last key is let go under the pedal: it sounds until the pedal goes up, and then the
    // stack of held keys is empty.
    rig.blocks ({ cc (1, 64, 127), off (1, 60) });
    EXPECT_FALSE (rig.voice (0).isReleasing());
    rig.block ({ { 0, cc (1, 64, 0) } });
    EXPECT_TRUE (rig.voice (0).isReleasing());
    EXPECT_TRUE (rig.synth.monoNoteStack.empty());
}

TEST (SynthMono, AllNotesOffAndResetAllControllersReleaseVoiceZero)
{
    // 123 is All Notes Off and 121 is Reset All Controllers; a fresh rig is built for each so the
    // runs do not share state.
    for (const int controller : { 123, 121 })
    {
        SCOPED_TRACE (controller);
        SynthRig rig;
        rig.setVoiceCount (1);
        rig.blocks ({ on (1, 60), on (1, 64) });

        rig.block ({ { 0, cc (1, controller, 0) } });
        EXPECT_TRUE (rig.voice (0).isReleasing());
        EXPECT_EQ (rig.synth.monoCurrentNote, -1);

        // The forgotten keys do not come back when their note-offs arrive.
        rig.blocks ({ off (1, 64), off (1, 60) });
        EXPECT_EQ (rig.synth.monoCurrentNote, -1);
    }
}

TEST (SynthVoices, ALiveEditReachesOnlyTheSourcesThatPlay)
{
    SynthRig rig;
    auto& sources = rig.processor.params.synthParams.sources;
    rig.block ({ { 0, on (1, 67) } }); // voice 0 sounds, with source I only

    const auto payload = SourceRig::makeTables ([] (int) { return 0.5f; }, [] (int) { return 0.0f; });
    sources[0].postLiveEdit (Utilities::editAdd, payload);
    sources[1].postLiveEdit (Utilities::editOverwrite, payload);
    // Delivering the edits without a render keeps the pending edit in each voice's source, where
    // SourceModuleProbe can read it.
    rig.synth.checkVoiceWFDeltas();

    EXPECT_EQ (SourceModuleProbe (rig.voice (0).sourceI).editKind(), Utilities::editAdd);
    ASSERT_NE (SourceModuleProbe (rig.voice (0).sourceI).pendingEdit(), nullptr);
    EXPECT_EQ (SourceModuleProbe (rig.voice (0).sourceI).pendingEdit()->payload, payload);
    EXPECT_EQ (SourceModuleProbe (rig.voice (0).sourceII).editKind(), 0) << "source II is off and does not play";
    EXPECT_EQ (SourceModuleProbe (rig.voice (1).sourceI).editKind(), 0) << "a free voice gets nothing";

    // Taken once: both sources' pending edits are gone.
    EXPECT_EQ (sources[0].takeLiveEdit(), nullptr);
    EXPECT_EQ (sources[1].takeLiveEdit(), nullptr);
}

//==============================================================================
TEST (SynthBend, TheBendRangeFollowsRpnZeroAndIgnoresOtherParameters)
{
    SynthRig rig;
    auto& synth = rig.synth;
    rig.block ({ { 0, on (1, 60) } });

    // RPN 0/0 is selected by CC 101 and 100; data entry coarse 12 (CC 6) and fine 50 (CC 38) give
    // 12 + 0.5 = 12.5 semitones.
    rig.block ({ { 0, cc (1, 101, 0) }, { 0, cc (1, 100, 0) }, { 0, cc (1, 6, 12) }, { 0, cc (1, 38, 50) } });
    EXPECT_FLOAT_EQ (synth.bendRange, 12.5f);

    rig.block ({ { 0, wheel (1, 16383) } });
    // Full wheel up is 8191/8192 of the range: 12.5 × 8191 / 8192, about 12.4985 semitones, sent
    // as the master bend to both sources of every voice.
    EXPECT_FLOAT_EQ (synth.lastBend, 12.5f * 8191.0f / 8192.0f);
    for (int j = 0; j < Synth::numVoices; ++j)
    {
        EXPECT_FLOAT_EQ (SourceModuleProbe (rig.voice (j).sourceI).masterBend(), synth.lastBend);
        EXPECT_FLOAT_EQ (SourceModuleProbe (rig.voice (j).sourceII).masterBend(), synth.lastBend);
    }
    rig.block ({ { 0, wheel (1, 8192) } });
    EXPECT_EQ (synth.lastBend, 0.0f);

    // A new coarse value does not reuse the old fine part.
    rig.block ({ { 0, cc (1, 6, 3) } });
    EXPECT_FLOAT_EQ (synth.bendRange, 3.0f);

    // Data entry for a non-registered parameter leaves the range alone.
    rig.block ({ { 0, cc (1, 99, 0) }, { 0, cc (1, 98, 0) }, { 0, cc (1, 6, 24) }, { 0, cc (1, 38, 10) } });
    EXPECT_FLOAT_EQ (synth.bendRange, 3.0f);

    // The null RPN blocks it too, until 0/0 is selected again.
    rig.block ({ { 0, cc (1, 101, 127) }, { 0, cc (1, 100, 127) }, { 0, cc (1, 6, 24) } });
    EXPECT_FLOAT_EQ (synth.bendRange, 3.0f);
    rig.block ({ { 0, cc (1, 101, 0) }, { 0, cc (1, 100, 0) }, { 0, cc (1, 6, 7) } });
    EXPECT_FLOAT_EQ (synth.bendRange, 7.0f);
}

TEST (SynthBend, TheMasterWheelReachesEveryVoiceOnceAndMemberBendsStayWithTheirNote)
{
    SynthRig rig;
    // Note 60 is on the master channel 1 and note 64 on member channel 2, so voice 0 holds 60 and
    // voice 1 holds 64.
    rig.block ({ { 0, on (1, 60) }, { 0, on (2, 64) } });
    rig.block ({ { 0, wheel (1, 16383) }, { 0, wheel (2, 0) } });

    // The default master range is 2 semitones, so full wheel up gives 2 × 8191 / 8192 on both
    // voices.
    const float full = 2.0f * 8191.0f / 8192.0f;
    for (int j = 0; j < 2; ++j)
        EXPECT_FLOAT_EQ (SourceModuleProbe (rig.voice (j).sourceI).masterBend(), full);

    // The note on the master channel has no bend of its own; the member note has its
    // channel's bend over the zone's 48 semitones, without the master wheel again.
    EXPECT_EQ (rig.synth.perNoteBendSemitones (rig.voice (0).getCurrentlyPlayingNote()), 0.0f);
    // Wheel 0 on member channel 2 is a full -8192/8192 over that zone's 48 semitones, giving -48;
    // the master bend is not added again here.
    EXPECT_FLOAT_EQ (rig.synth.perNoteBendSemitones (rig.voice (1).getCurrentlyPlayingNote()), -48.0f);
}

TEST (SynthBend, NoControllerInputMakesTheBendUnbounded)
{
    SynthRig rig;
    // Coarse and fine 127 would make a very large range; the wheel is still clamped, so lastBend
    // stays finite and within ±maxBendSemitones in both directions.
    rig.block ({ { 0, cc (1, 101, 0) }, { 0, cc (1, 100, 0) }, { 0, cc (1, 6, 127) }, { 0, cc (1, 38, 127) } });
    rig.block ({ { 0, wheel (1, 16383) } });
    EXPECT_TRUE (std::isfinite (rig.synth.lastBend));
    EXPECT_LE (std::abs (rig.synth.lastBend), Synth::maxBendSemitones);
    rig.block ({ { 0, wheel (1, 0) } });
    EXPECT_GE (rig.synth.lastBend, -Synth::maxBendSemitones);
}

TEST (SynthControllers, PressureAndWheelOnTheMasterChannelReachEveryVoice)
{
    SynthRig rig;
    rig.block ({ { 0, juce::MidiMessage::channelPressureChange (1, 127) }, { 0, cc (1, 1, 64) } });
    for (int j = 0; j < Synth::numVoices; ++j)
    {
        // Pressure 127 is stored as 1.0 and mod wheel 64 as 64/127 on every voice, free or
        // playing.
        EXPECT_FLOAT_EQ (rig.voice (j).modulation.channelPressure, 1.0f);
        EXPECT_FLOAT_EQ (rig.voice (j).modulation.modWheel, 64.0f / 127.0f);
    }

    // On a member channel they belong to that channel's note only.
    rig.block ({ { 0, juce::MidiMessage::channelPressureChange (5, 0) }, { 0, cc (5, 1, 0) } });
    EXPECT_FLOAT_EQ (rig.voice (3).modulation.channelPressure, 1.0f);
    EXPECT_FLOAT_EQ (rig.voice (3).modulation.modWheel, 64.0f / 127.0f);
}

//==============================================================================
TEST (SynthTempo, SmallOrInvalidTempoChangesAreIgnored)
{
    SynthRig rig;
    auto& synth = rig.synth;

    // A step of 0.005 BPM counts as too small and is ignored, while the step to 120.02 further
    // down is applied.
    synth.updateBpm (120.005f);
    EXPECT_EQ (synth.bpm, 120.0f);
    EXPECT_EQ (SourceModuleProbe (rig.voice (7).sourceI).bpm(), 120.0f);

    for (const float bad :
         { 0.0f, -90.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        // Zero, negative, NaN and infinite tempos are all ignored, so the tempo stays at 120.
        synth.updateBpm (bad);
        EXPECT_EQ (synth.bpm, 120.0f);
    }

    // An accepted tempo reaches both sources and both LFOs of every voice.
    synth.updateBpm (120.02f);
    EXPECT_EQ (synth.bpm, 120.02f);
    for (int j = 0; j < Synth::numVoices; ++j)
    {
        EXPECT_EQ (SourceModuleProbe (rig.voice (j).sourceI).bpm(), 120.02f);
        EXPECT_EQ (SourceModuleProbe (rig.voice (j).sourceII).bpm(), 120.02f);
        EXPECT_EQ (rig.voice (j).modulation.lfos[0].getBpm(), 120.02f);
        EXPECT_EQ (rig.voice (j).modulation.lfos[1].getBpm(), 120.02f);
    }
}

TEST (SynthZones, AnEmptyLayoutBecomesTheDefaultLowerZoneAndAnActiveOneIsKept)
{
    SynthRig rig;
    // With no layout set, the lower zone has 15 member channels, a 48-semitone per-note range and
    // a 2-semitone master range.
    auto lower = rig.synth.getZoneLayout().getLowerZone();
    EXPECT_EQ (lower.numMemberChannels, 15);
    EXPECT_EQ (lower.perNotePitchbendRange, 48);
    EXPECT_EQ (lower.masterPitchbendRange, 2);

    juce::MPEZoneLayout upperOnly;
    upperOnly.setUpperZone (5, 24, 12);
    rig.synth.setZoneLayout (upperOnly);
    // The layout is checked again after prepareToPlay: a layout with only an upper zone is active
    // and kept, so no lower zone is added.
    rig.synth.prepareToPlay (SynthRig::rate, SynthRig::blockSize, 2);
    EXPECT_FALSE (rig.synth.getZoneLayout().getLowerZone().isActive());
    EXPECT_EQ (rig.synth.getZoneLayout().getUpperZone().numMemberChannels, 5);
}

//==============================================================================
TEST (SynthSound, PlayedPitchFollowsTheNoteTheMasterWheelAndTheNotesOwnBend)
{
    struct Case
    {
        const char* what;
        Events events;
        double note;
    };
    const double fullUp = 8191.0 / 8192.0;
    // Selects RPN 0/0 and sets a range of 12.5 semitones, as in the bend test.
    const Events bendRange12_5 {
        { 0, cc (1, 101, 0) }, { 0, cc (1, 100, 0) }, { 0, cc (1, 6, 12) }, { 0, cc (1, 38, 50) }
    };
    auto with = [] (Events events, const Events& more) {
        events.insert (events.end(), more.begin(), more.end());
        return events;
    };

    const std::vector<Case> cases {
        { "plain note", { { 0, on (1, 69) } }, 69.0 },
        { "full wheel, default range", { { 0, on (1, 69) }, { 0, wheel (1, 16383) } }, 69.0 + 2.0 * fullUp },
        { "full wheel, range 12.5", with (bendRange12_5, { { 0, on (1, 69) }, { 0, wheel (1, 16383) } }),
          69.0 + 12.5 * fullUp },
        { "member note bent by its own channel", { { 0, on (2, 69) }, { 0, wheel (2, 8192 + 2048) } }, 69.0 + 12.0 },
        { "member note under the master wheel", { { 0, on (2, 69) }, { 0, wheel (1, 16383) } }, 69.0 + 2.0 * fullUp },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SynthRig rig;
        rig.block (c.events);
        // 4096 samples are rendered and thrown away first so the note's attack has passed before
        // the pitch is measured.
        rig.render (4096);
        const double expected = noteFrequency (c.note);
        // A fresh rig per case keeps bend state from leaking between cases; the measured peak must
        // be within 0.2 percent of the expected pitch.
        EXPECT_NEAR (peakFrequency (rig.render (1 << 15), SynthRig::rate), expected, 0.002 * expected);
    }
}

TEST (SynthSound, MidiEventsTakeEffectAtSubBlocksOfAtLeast64Samples)
{
    struct Case
    {
        int eventAt, soundFrom;
    };
    // Events before sample 64 take effect at 0, since a sub-block is at least 64 samples; events
    // at 64 or later start a sub-block at their own position.
    for (const auto c : { Case { 0, 0 }, Case { 30, 0 }, Case { 63, 0 }, Case { 64, 64 }, Case { 200, 200 } })
    {
        SCOPED_TRACE (c.eventAt);
        SynthRig rig;
        rig.block ({ { c.eventAt, on (1, 69) } });
        EXPECT_EQ (rig.buffer.getMagnitude (0, 0, c.soundFrom), 0.0f);
        // The first 64 samples from soundFrom must hold some sound, and nothing may sound before
        // it.
        EXPECT_GT (rig.buffer.getMagnitude (0, c.soundFrom, 64), 0.0f);
    }

    // A second event 30 samples after the first is handled at the first one's split.
    SynthRig apart, together;
    // At 230, the second note is less than 64 samples after the split at 200, so it is handled
    // there and the two blocks must match sample for sample.
    apart.block ({ { 200, on (1, 69) }, { 230, on (1, 76) } });
    together.block ({ { 200, on (1, 69) }, { 200, on (1, 76) } });
    for (int i = 0; i < SynthRig::blockSize; ++i)
        ASSERT_EQ (apart.buffer.getSample (0, i), together.buffer.getSample (0, i)) << "sample " << i;
}

TEST (SynthSound, MonoLegatoPlaysTheNewestHeldKey)
{
    SynthRig rig;
    rig.setVoiceCount (1);
    // Each call renders 4096 samples to settle the new pitch, then measures a further 1 << 15
    // samples.
    const auto pitch = [&rig] {
        rig.render (4096);
        return peakFrequency (rig.render (1 << 15), SynthRig::rate);
    };

    rig.block ({ { 0, on (1, 60) } });
    EXPECT_NEAR (pitch(), noteFrequency (60), 0.002 * noteFrequency (60));
    rig.block ({ { 0, on (1, 67) } });
    EXPECT_NEAR (pitch(), noteFrequency (67), 0.002 * noteFrequency (67));
    rig.block ({ { 0, off (1, 67) } });
    EXPECT_NEAR (pitch(), noteFrequency (60), 0.002 * noteFrequency (60));
}

TEST (SynthSound, NoMidiSequenceLeavesAStuckNoteOrANonFiniteSample)
{
    SynthRig rig;
    // A fixed seed makes every run play the same sequence, so a failure can be reproduced.
    juce::Random random (20240611);
    const int voiceCounts[] { 1, 2, 4, 16 };

    for (int b = 0; b < 300; ++b)
    {
        // About one block in 25 chooses a new count from the list; it is applied at the next
        // block, so cap changes fall in the middle of notes.
        if (random.nextInt (25) == 0)
            rig.chooseVoiceCount (voiceCounts[random.nextInt (4)]);

        Events events;
        for (int e = random.nextInt (8); --e >= 0;)
        {
            const int at = random.nextInt (SynthRig::blockSize);
            // Half of the events use channels 1 to 3, so notes and pedals often meet on the same
            // channels; the rest use any of the 16 channels.
            const int ch = 1 + random.nextInt (random.nextBool() ? 3 : 16);
            // Notes are kept between 48 and 71 so the let-go block below can send a note-off for
            // every key that might be down.
            const int note = 48 + random.nextInt (24);
            switch (random.nextInt (10))
            {
                case 0:
                case 1:
                case 2: events.push_back ({ at, on (ch, note, random.nextInt (128)) }); break;
                case 3:
                case 4: events.push_back ({ at, off (ch, note) }); break;
                case 5: events.push_back ({ at, cc (ch, 64, random.nextBool() ? 127 : 0) }); break;
                case 6: events.push_back ({ at, wheel (ch, random.nextInt (16384)) }); break;
                case 7:
                    events.push_back ({ at, juce::MidiMessage::channelPressureChange (ch, random.nextInt (128)) });
                    break;
                case 8:
                {
                    const int controllers[] { 1, 6, 38, 74, 98, 99, 100, 101, 121, 123 };
                    events.push_back ({ at, cc (ch, controllers[random.nextInt (10)], random.nextInt (128)) });
                    break;
                }
                // The remaining case sends the pedal on master channel 1, so it affects notes on
                // member channels too.
                default: events.push_back ({ at, cc (1, 64, random.nextBool() ? 127 : 0) }); break;
            }
        }
        rig.block (events);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < SynthRig::blockSize; ++i)
                ASSERT_TRUE (std::isfinite (rig.buffer.getSample (ch, i))) << "block " << b;
    }

    // Every pedal up and every key let go: everything ends.
    Events letGo;
    // Each channel gets a pedal up first and then note-offs for 48 to 71, so no key is left held
    // by the pedal.
    for (int ch = 1; ch <= 16; ++ch)
    {
        letGo.push_back ({ 0, cc (ch, 64, 0) });
        for (int note = 48; note < 72; ++note)
            letGo.push_back ({ 0, off (ch, note) });
    }
    rig.block (letGo);
    // 40 blocks for the tails to end; no voice may remain active and the last block must be exact
    // silence.
    rig.render (SynthRig::blockSize * 40);
    EXPECT_EQ (rig.activeVoices(), 0);
    EXPECT_TRUE (rig.blockIsSilent());
}

TEST (SynthSound, MidiHandlingAllocatesNothing)
{
    SynthRig rig;
    // Notes start and stop on several channels at once, under the pedal, with expression,
    // RPN 0, All Notes Off on the master channel and a retriggered key.
    const auto poly = SynthRig::midiOf ({ { 0, on (1, 60) },
                                          { 0, on (2, 64) },
                                          { 0, on (3, 67) },
                                          { 0, on (4, 71) },
                                          { 64, cc (1, 64, 127) },
                                          { 64, off (1, 60) },
                                          { 64, off (3, 67) },
                                          { 128, wheel (1, 12000) },
                                          { 128, wheel (2, 3000) },
                                          { 128, cc (4, 74, 90) },
                                          { 192, cc (1, 1, 90) },
                                          { 192, juce::MidiMessage::channelPressureChange (1, 70) },
                                          { 192, juce::MidiMessage::channelPressureChange (2, 30) },
                                          { 256, cc (1, 101, 0) },
                                          { 256, cc (1, 100, 0) },
                                          { 256, cc (1, 6, 7) },
                                          { 320, cc (1, 64, 0) },
                                          { 320, on (5, 72) },
                                          { 320, on (5, 72) },
                                          { 384, off (2, 64) },
                                          { 384, off (4, 71, 90) },
                                          { 448, on (6, 48) },
                                          { 448, on (7, 52) },
                                          { 480, cc (1, 123, 0) } });
    // The mono pass starts two notes, sustains and lets go under the pedal, sends All Notes Off
    // and then a note-off for a key already forgotten.
    const auto mono = SynthRig::midiOf ({ { 0, on (1, 60) },
                                          { 0, on (2, 64) },
                                          { 64, cc (1, 64, 127) },
                                          { 64, off (2, 64) },
                                          { 128, cc (1, 64, 0) },
                                          { 192, cc (1, 123, 0) },
                                          { 256, off (1, 60) },
                                          { 320, on (3, 55) },
                                          { 384, off (3, 55) } });
    // Each stage ends with these three notes on three channels, so the number of playing notes can
    // be counted after it.
    const auto held = SynthRig::midiOf ({ { 0, on (1, 60) }, { 0, on (2, 62) }, { 0, on (3, 64) } });

    const auto& instrument = rig.synth.getInstrument();
    int heldNotes = 0;
    // The scope counts every allocation and release from here on, so all setup above, buffers
    // included, must happen before it.
    AllocationCounter::Scope scope;
    // Three rounds make sure that no allocation happens after the first pass, once any containers
    // are already warm.
    for (int round = 0; round < 3; ++round)
    {
        rig.render (poly);
        rig.render (held);
        heldNotes += instrument.getNumPlayingNotes();
        // The count changes are requested directly from the synth inside the scope, so applying
        // them in the next block must also allocate nothing.
        rig.synth.requestVoiceCount (0); // stops the held notes
        rig.render (mono);
        rig.render (held);
        heldNotes += instrument.getNumPlayingNotes();
        rig.synth.requestVoiceCount (6);
        rig.render (held);
        heldNotes += instrument.getNumPlayingNotes();
        rig.synth.updateBpm (100.0f + (float) round);
        // A kill between rounds starts each round from silence, so the three held notes of the
        // next stage are counted the same way.
        rig.synth.killAllVoicesAndReset();
    }
    // 3 rounds times 3 stages times 3 held notes gives 27.
    EXPECT_EQ (heldNotes, 3 * 3 * 3) << "every stage ends with exactly its three held notes";
    EXPECT_EQ (scope.count(), 0);
    EXPECT_EQ (scope.cAllocations(), 0);
    EXPECT_EQ (scope.releases(), 0);
}

TEST (SynthSound, EveryKeyOnEveryChannelAtOnceFillsTheNoteStoreWithoutAllocatingAndAllEnds)
{
    SynthRig rig;
    rig.setVoiceCount (16);
    const auto& instrument = rig.synth.getInstrument();
    juce::MidiBuffer everyKeyDown, everyKeyUp;
    // 16 channels times 128 keys is 2048 note-ons in one block, more than the note store can hold.
    for (int ch = 1; ch <= 16; ++ch)
    {
        for (int key = 0; key < 128; ++key)
        {
            everyKeyDown.addEvent (on (ch, key), 0);
            everyKeyUp.addEvent (off (ch, key), 0);
        }
    }
    const auto again = SynthRig::midiOf ({ { 0, on (9, 64, 120) } });

    AllocationCounter::Scope scope;
    rig.render (everyKeyDown);
    // The store is full at its capacity, but only 16 voices sound; the rest of the notes wait
    // without a voice.
    const int heldAtOnce = instrument.getNumPlayingNotes();
    const int soundingAtOnce = rig.activeVoices();
    // With the store full, a key pressed again retriggers its note; the block's claims are
    // new, so it takes a voice.
    rig.render (again);
    const int heldAfterRetrigger = instrument.getNumPlayingNotes();
    const auto retriggered = instrument.getNote (9, 64);
    const int voiceOfRetriggered = rig.synth.latestVoice;
    rig.render (everyKeyUp);
    const int heldAfterRelease = instrument.getNumPlayingNotes();
    // Counts are read before any EXPECT, since the checks below could allocate on failure.
    const long allocations = scope.count() + scope.cAllocations(), releases = scope.releases();

    EXPECT_EQ (heldAtOnce, FixedMpeInstrument::capacity);
    EXPECT_EQ (soundingAtOnce, 16) << "every voice sounds; the other notes wait without one";
    EXPECT_EQ (heldAfterRetrigger, FixedMpeInstrument::capacity);
    EXPECT_TRUE (retriggered.isValid() && retriggered.noteOnVelocity.as7BitInt() == 120);
    ASSERT_GE (voiceOfRetriggered, 0);
    // The voice that took the retriggered note holds that note's noteID, so the retrigger reached
    // a real voice.
    EXPECT_EQ (rig.voice (voiceOfRetriggered).getCurrentlyPlayingNote().noteID, retriggered.noteID);
    EXPECT_EQ (heldAfterRelease, 0);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (releases, 0);

    rig.render (SynthRig::blockSize * 40);
    EXPECT_EQ (rig.activeVoices(), 0);
    EXPECT_TRUE (rig.blockIsSilent());
}

TEST (SynthSound, TheProcessorPlaysMidiThroughTheSynthesiser)
{
    SynthRig rig;
    juce::AudioBuffer<float> out (2, SynthRig::blockSize);
    auto midi = SynthRig::midiOf ({ { 0, on (1, 69) } });
    // The processor's processBlock goes through the whole path, plugin chain included, and must
    // give sound on both channels.
    rig.processor.processBlock (out, midi);
    EXPECT_GT (out.getMagnitude (0, 0, SynthRig::blockSize), 0.0f);
    EXPECT_GT (out.getMagnitude (1, 0, SynthRig::blockSize), 0.0f);
    EXPECT_TRUE (midi.isEmpty()) << "nothing is passed on to a MIDI output";

    // A voice count chosen between blocks takes effect in the processor's next block: into
    // mono, every voice fades out within it.
    rig.chooseVoiceCount (1);
    midi.clear();
    // A count chosen between blocks is applied in this processBlock, and going into mono fades
    // every voice within it, leaving none active.
    rig.processor.processBlock (out, midi);
    EXPECT_EQ (rig.synth.voiceCap, 1);
    EXPECT_EQ (rig.activeVoices(), 0);
}
