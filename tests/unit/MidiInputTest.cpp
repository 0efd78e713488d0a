#include "AllocationCounter.h"
#include "ThreadCpuTime.h"

#include "processor/PluginProcessor.h"
#include "processor/WholeMidiEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// MIDI as hosts deliver it: events cut short by a faulty controller or a host that forwards
// whatever it gets. Only whole events reach the synthesiser; the rest are dropped before
// anything reads the bytes they lack.

namespace
{
using Bytes = std::vector<juce::uint8>;

std::string hex (const Bytes& bytes)
{
    return bytes.empty() ? "(none)" : juce::String::toHexString (bytes.data(), (int) bytes.size()).toStdString();
}

struct TimedBytes
{
    int position;
    Bytes bytes;
};

// What the engine made of a script: the master bend and pressure, every note held with its
// expression, the keys down and withheld by the pedal, and the sound of the block and of
// the blocks after it.
struct Heard
{
    float bend = 0.0f, pressure = 0.0f;
    std::vector<std::string> notes;
    std::vector<int> keys;
    std::vector<float> output;
};

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksAfter = 3;

// Plays the events in one block (each as the bytes a host gave, whatever they are), then
// blocks without MIDI. The allocations of the first block are counted when asked for.
Heard play (const std::vector<TimedBytes>& events, long* allocations = nullptr)
{
    QuorvaneAudioProcessor processor;
    processor.prepareToPlay (rate, blockSize);
    juce::MidiBuffer midi;
    for (const auto& event : events)
        midi.addEvent (event.bytes.data(), (int) event.bytes.size(), event.position);

    Heard heard;
    juce::AudioBuffer<float> buffer (2, blockSize);
    const auto keep = [&] {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            heard.output.insert (heard.output.end(), buffer.getReadPointer (channel),
                                 buffer.getReadPointer (channel) + blockSize);
    };
    {
        AllocationCounter::Scope scope;
        processor.processBlock (buffer, midi);
        if (allocations != nullptr)
            *allocations = scope.count() + scope.cAllocations() + scope.releases();
    }
    keep();

    auto& synth = processor.synth;
    heard.bend = synth.lastBend;
    heard.pressure = synth.lastPressure;
    const auto& instrument = synth.getInstrument();
    for (int i = 0; i < instrument.getNumPlayingNotes(); ++i)
    {
        const auto note = instrument.getNote (i);
        heard.notes.push_back (juce::String::formatted ("ch%d key%d state%d on%d bend%d press%d timbre%d",
                                                        (int) note.midiChannel, (int) note.initialNote,
                                                        (int) note.keyState, note.noteOnVelocity.as14BitInt(),
                                                        note.pitchbend.as14BitInt(), note.pressure.as14BitInt(),
                                                        note.timbre.as14BitInt())
                                   .toStdString());
    }
    for (int key = 0; key < Synth::numNotes; ++key)
    {
        heard.keys.push_back (synth.noteHeld[(size_t) key]);
        heard.keys.push_back (synth.noteSustained[(size_t) key]);
    }

    for (int block = 0; block < blocksAfter; ++block)
    {
        juce::MidiBuffer none;
        processor.processBlock (buffer, none);
        keep();
    }
    return heard;
}

// The index of the first sample that differs, -1 when none does.
int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return (int) i;
    return a.size() == b.size() ? -1 : (int) std::min (a.size(), b.size());
}
} // namespace

TEST (MidiInput, OnlyEventsWithEveryByteTheirStatusNeedsAreWhole)
{
    struct Row
    {
        Bytes bytes;
        bool whole;
    };
    const Row rows[] {
        { { 0x90, 0x3c, 0x64 }, true },
        { { 0x80, 0x3c, 0x00 }, true },
        { { 0xe5, 0x00, 0x40 }, true },
        { { 0xc0, 0x05 }, true },
        { { 0xd0, 0x20 }, true },
        { { 0xf1, 0x10 }, true },
        { { 0xf2, 0x01, 0x02 }, true },
        { { 0xf6 }, true },
        { { 0xf8 }, true }, // real-time bytes are one byte
        { { 0xfe }, true },
        { { 0xff }, true },
        { { 0x90, 0x3c, 0x64, 0x00 }, true }, // a byte more than needed is never read
        { { 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0xf7 }, true },
        { { 0xf0, 0xf7 }, true },
        { {}, false },
        { { 0x3c, 0x64 }, false }, // running status: no status of its own
        { { 0x00 }, false },
        { { 0x90 }, false },
        { { 0x90, 0x3c }, false },
        { { 0xe0, 0x00 }, false },
        { { 0xc0 }, false },
        { { 0xf1 }, false },
        { { 0xf2, 0x01 }, false },
        { { 0x90, 0x3c, 0x90 }, false }, // a status byte where the velocity belongs
        { { 0xb0, 0x80, 0x00 }, false },
        { { 0xf0 }, false },
        { { 0xf0, 0x7e, 0x7f }, false }, // no end
        { { 0xf0, 0x7e, 0x90, 0xf7 }, false },
        { { 0xf7 }, false }, // an end without its start
    };
    for (const auto& row : rows)
        EXPECT_EQ (WholeMidiEvents::isWhole (row.bytes.data(), (int) row.bytes.size()), row.whole) << hex (row.bytes);
    EXPECT_FALSE (WholeMidiEvents::isWhole (nullptr, 3));
}

// Each cut-short event follows every whole one, at its position, where the framework's
// message would otherwise find the bytes of the event before it: the bend, the notes held,
// the pedal and the sound are those of the whole events alone, and nothing is allocated.
TEST (MidiInput, CutShortEventsBetweenWholeNotesChangeNothing)
{
    const std::vector<TimedBytes> script {
        { 0, { 0x90, 0x3c, 0x64 } },   // note 60 on the master channel
        { 64, { 0x91, 0x43, 0x50 } },  // note 67 on a member channel
        { 128, { 0xe0, 0x00, 0x50 } }, // master bend
        { 192, { 0x81, 0x43, 0x00 } }, // note 67 off
        { 256, { 0xd0, 0x30 } },       // master pressure
        { 320, { 0x92, 0x48, 0x70 } }, // note 72
    };
    const auto expected = play (script);
    ASSERT_FALSE (expected.notes.empty());
    ASSERT_NE (firstDifference (expected.output, std::vector<float> (expected.output.size())), -1)
        << "the script sounds";

    const Bytes cutShort[] { { 0xe0 }, { 0x90 }, { 0x90, 0x3c }, { 0x80 },         { 0xb0, 0x40 }, { 0xd0 },
                             { 0xa0 }, { 0x91, 0x43 }, { 0xe1, 0x7f }, { 0x90, 0x3c, 0x90 }, { 0xf0, 0x7e } };
    for (const auto& cut : cutShort)
    {
        SCOPED_TRACE (hex (cut));
        std::vector<TimedBytes> events;
        for (const auto& event : script)
        {
            events.push_back (event);
            events.push_back ({ event.position, cut });
        }
        long allocations = -1;
        const auto heard = play (events, &allocations);
        EXPECT_EQ (heard.bend, expected.bend);
        EXPECT_EQ (heard.pressure, expected.pressure);
        EXPECT_EQ (heard.notes, expected.notes);
        EXPECT_EQ (heard.keys, expected.keys);
        EXPECT_EQ (firstDifference (heard.output, expected.output), -1);
        EXPECT_EQ (allocations, 0);
    }
}

namespace
{
// A block of `count` whole notes spread over it, and one cut-short event in the middle.
juce::MidiBuffer crowdedBlock (int count)
{
    constexpr int midiNotes = 128;
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
    {
        const juce::uint8 note[] { 0x90, (juce::uint8) (i % midiNotes), 0x40 };
        midi.addEvent (note, (int) sizeof (note), (int) ((long) i * blockSize / count));
    }
    const juce::uint8 cut[] { 0x90 };
    midi.addEvent (cut, (int) sizeof (cut), blockSize / 2);
    return midi;
}

// Every event of a buffer as its position and bytes, in order.
std::vector<TimedBytes> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<TimedBytes> events;
    for (const auto event : midi)
        events.push_back ({ event.samplePosition, Bytes (event.data, event.data + event.numBytes) });
    return events;
}

bool operator== (const TimedBytes& a, const TimedBytes& b)
{
    return a.position == b.position && a.bytes == b.bytes;
}
} // namespace

// A crowded block with one cut-short event: its whole events are kept in order without an
// allocation, at a cost that grows as the block does (eight times the events cost about eight
// times the CPU time, never the sixty-four times of a copy that looks for each event's place
// from the start). Past what is reserved, the events that no longer fit are dropped, still
// without an allocation.
TEST (MidiInput, ACrowdedBlockIsCopiedInOnePassWithoutAllocating)
{
    constexpr int storedNoteBytes = 9; // position, size and three bytes
    constexpr int fitting = WholeMidiEvents::reservedBytes / storedNoteBytes;
    constexpr int eighth = fitting / 8, whole = 8 * eighth;
    // Between the eight times of a linear copy and the sixty-four of a quadratic one, with
    // room for the larger copy's poorer use of the caches on a busy machine.
    constexpr double maxGrowth = 20.0;
    // Each cost is the least of a few runs of some copies: what the copy itself costs.
    constexpr int runs = 3, copies = 20;

    WholeMidiEvents wholeMidi;
    const auto cost = [&] (const juce::MidiBuffer& midi) {
        auto least = ThreadCpuTime::Duration::max();
        for (int run = 0; run < runs; ++run)
            least = std::min (least, ThreadCpuTime::of ([&] {
                                  for (int copy = 0; copy < copies; ++copy)
                                      wholeMidi.of (midi);
                              }));
        return least;
    };

    const auto small = crowdedBlock (eighth), large = crowdedBlock (whole);
    const auto smallCost = cost (small), largeCost = cost (large);
    EXPECT_LT ((double) largeCost.count(), maxGrowth * (double) smallCost.count())
        << eighth << " events: " << smallCost.count() / 1000 << " us, " << whole
        << " events: " << largeCost.count() / 1000 << " us";

    for (const int count : { whole, fitting, fitting + 1000 })
    {
        SCOPED_TRACE (count);
        const auto midi = crowdedBlock (count);
        auto expected = eventsOf (midi);
        expected.erase (
            std::remove_if (expected.begin(), expected.end(), [] (const TimedBytes& e) { return e.bytes.size() == 1; }),
            expected.end());
        expected.resize ((size_t) std::min (count, fitting));

        AllocationCounter::Scope scope;
        const auto& kept = wholeMidi.of (midi);
        const auto allocations = scope.count() + scope.cAllocations() + scope.releases();
        EXPECT_EQ (allocations, 0);
        EXPECT_TRUE (eventsOf (kept) == expected);
    }
}
