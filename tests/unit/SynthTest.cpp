#include "processor/PluginProcessor.h"
#include "processor/Synth.h"
#include "processor/VoiceModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
juce::MidiMessage on (int channel, int note, int velocity = 100)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}

juce::MidiMessage off (int channel, int note)
{
    return juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0);
}

juce::MidiMessage cc (int channel, int controller, int value)
{
    return juce::MidiMessage::controllerEvent (channel, controller, value);
}

juce::MidiMessage wheel (int channel, int value)
{
    return juce::MidiMessage::pitchWheel (channel, value);
}

using Events = std::vector<std::pair<int, juce::MidiMessage>>; // sample position, message

// A processor's synthesiser, prepared and driven block by block as the processor does.
struct SynthRig
{
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

    SynthRig()
    {
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    // Sets the voice-count parameter as a host or the editor does.
    void chooseVoiceCount (int voices)
    {
        const auto& values = SynthParams::ActiveVoicesValuesInt;
        const auto index = (int) (std::find (values.begin(), values.end(), voices) - values.begin());
        auto& parameter = *processor.params.synthParams.activeVoices_;
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) index));
    }

    void setVoiceCount (int voices)
    {
        chooseVoiceCount (voices);
        block();
    }

    // One processor block of the synthesiser alone, MIDI at the given sample positions.
    void block (const Events& events = {}, int numSamples = blockSize)
    {
        juce::MidiBuffer midi;
        for (const auto& [position, message] : events)
            midi.addEvent (message, position);
        buffer.setSize (2, numSamples, false, false, true);
        buffer.clear();
        synth.checkVoiceWFDeltas();
        synth.beginBlock();
        synth.renderNextBlock (buffer, midi, 0, numSamples);
    }

    // Each event in a block of its own.
    void blocks (const std::vector<juce::MidiMessage>& messages)
    {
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

std::vector<int> freeVoices (int count)
{
    return std::vector<int> ((size_t) count, -1);
}
} // namespace

//==============================================================================
TEST (SynthVoices, NotesTakeTheFirstFreeVoicesBelowTheCapAndExtraNotesInOneBlockStaySilent)
{
    SynthRig rig;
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

    rig.blocks ({ on (1, 60), on (1, 61), on (1, 62), on (1, 63), on (1, 64) });

    auto expected = freeVoices (Synth::numVoices);
    expected[0] = 64, expected[1] = 61, expected[2] = 62, expected[3] = 63;
    EXPECT_EQ (rig.voiceNotes(), expected);
}

TEST (SynthVoices, AVoiceCountChangeIsAppliedByTheAudioThreadAndSilencesEveryVoice)
{
    SynthRig rig;
    rig.blocks ({ on (1, 60), on (1, 64), on (1, 67), cc (1, 64, 127), off (1, 67) });
    ASSERT_EQ (rig.activeVoices(), 3);

    // The parameter thread only hands the change over.
    rig.chooseVoiceCount (4);
    EXPECT_EQ (rig.activeVoices(), 3);
    EXPECT_EQ (rig.synth.voiceCap, 8);

    rig.block();
    EXPECT_EQ (rig.synth.voiceCap, 4);
    EXPECT_EQ (rig.activeVoices(), 0);

    // Nothing of the old notes is owed: the pedal-up sends no note-offs that could reach a
    // new note of the same key.
    rig.block ({ { 0, on (1, 67) } });
    rig.block ({ { 0, cc (1, 64, 0) } });
    EXPECT_EQ (rig.voiceHolding (67), 0);
    EXPECT_FALSE (rig.voice (0).isReleasing());

    // Setting the same count again still silences.
    rig.setVoiceCount (4);
    EXPECT_EQ (rig.activeVoices(), 0);
}

//==============================================================================
TEST (SynthBend, TheBendRangeFollowsRpnZeroAndIgnoresOtherParameters)
{
    SynthRig rig;
    auto& synth = rig.synth;
    rig.block ({ { 0, on (1, 60) } });

    rig.block ({ { 0, cc (1, 101, 0) }, { 0, cc (1, 100, 0) }, { 0, cc (1, 6, 12) }, { 0, cc (1, 38, 50) } });
    EXPECT_FLOAT_EQ (synth.bendRange, 12.5f);

    rig.block ({ { 0, wheel (1, 16383) } });
    EXPECT_FLOAT_EQ (synth.lastBend, 12.5f * 8191.0f / 8192.0f);
    for (int j = 0; j < Synth::numVoices; ++j)
    {
        EXPECT_FLOAT_EQ (rig.voice (j).sourceI.masterBend, synth.lastBend);
        EXPECT_FLOAT_EQ (rig.voice (j).sourceII.masterBend, synth.lastBend);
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
    rig.block ({ { 0, on (1, 60) }, { 0, on (2, 64) } });
    rig.block ({ { 0, wheel (1, 16383) }, { 0, wheel (2, 0) } });

    const float full = 2.0f * 8191.0f / 8192.0f;
    for (int j = 0; j < 2; ++j)
        EXPECT_FLOAT_EQ (rig.voice (j).sourceI.masterBend, full);

    // The note on the master channel has no bend of its own; the member note has its
    // channel's bend over the zone's 48 semitones, without the master wheel again.
    EXPECT_EQ (rig.synth.perNoteBendSemitones (rig.voice (0).getCurrentlyPlayingNote()), 0.0f);
    EXPECT_FLOAT_EQ (rig.synth.perNoteBendSemitones (rig.voice (1).getCurrentlyPlayingNote()), -48.0f);
}

TEST (SynthBend, NoControllerInputMakesTheBendUnbounded)
{
    SynthRig rig;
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

    synth.updateBpm (120.005f);
    EXPECT_EQ (synth.bpm, 120.0f);
    EXPECT_EQ (rig.voice (7).sourceI.bpm, 120.0f);

    for (const float bad : { 0.0f, -90.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        synth.updateBpm (bad);
        EXPECT_EQ (synth.bpm, 120.0f);
    }

    synth.updateBpm (120.02f);
    EXPECT_EQ (synth.bpm, 120.02f);
    for (int j = 0; j < Synth::numVoices; ++j)
    {
        EXPECT_EQ (rig.voice (j).sourceI.bpm, 120.02f);
        EXPECT_EQ (rig.voice (j).sourceII.bpm, 120.02f);
        EXPECT_EQ (rig.voice (j).modulation.lfos[0].getBpm(), 120.02f);
        EXPECT_EQ (rig.voice (j).modulation.lfos[1].getBpm(), 120.02f);
    }
}

TEST (SynthZones, AnEmptyLayoutBecomesTheDefaultLowerZoneAndAnActiveOneIsKept)
{
    SynthRig rig;
    auto lower = rig.synth.getZoneLayout().getLowerZone();
    EXPECT_EQ (lower.numMemberChannels, 15);
    EXPECT_EQ (lower.perNotePitchbendRange, 48);
    EXPECT_EQ (lower.masterPitchbendRange, 2);

    juce::MPEZoneLayout upperOnly;
    upperOnly.setUpperZone (5, 24, 12);
    rig.synth.setZoneLayout (upperOnly);
    rig.synth.prepareToPlay (SynthRig::rate, SynthRig::blockSize, 2);
    EXPECT_FALSE (rig.synth.getZoneLayout().getLowerZone().isActive());
    EXPECT_EQ (rig.synth.getZoneLayout().getUpperZone().numMemberChannels, 5);
}
