#include "Lv2Host.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <lv2/time/time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

// MIDI cut short on its way to the plug-in (a faulty controller, a host that forwards whatever
// it gets), through the real plug-in's LV2 wrapper, which reads the host's atoms into the
// framework's MIDI buffer. Built with AddressSanitizer too, where the wrapper is instrumented
// with the core.

namespace
{
using Events = std::vector<Lv2Instance::MidiEvent>;

constexpr double sampleRate = 48000.0;
constexpr int blockFrames = 256;
constexpr int blocksAfter = 2;

// An atom a host puts last in a block, made with the instance's URIDs.
using LastAtom = std::function<Lv2Instance::RawEvent (Lv2Instance&)>;

// Every output channel of a new instance that is given the events of each block in turn,
// and then blocks without events. With `last`, each block's input buffer ends with that atom.
std::vector<float> render (Lv2World& world, const std::vector<Events>& blocks, const LastAtom& last = {})
{
    Lv2Instance instance (world, sampleRate);
    if (! instance.valid())
        return {};
    std::vector<float> output;
    for (size_t block = 0; block < blocks.size() + blocksAfter; ++block)
    {
        const auto& events = block < blocks.size() ? blocks[block] : Events {};
        if (last)
            instance.runEndingWith (blockFrames, events, last (instance));
        else
            instance.run (blockFrames, events);
        for (const auto& channel : instance.audioOut)
            output.insert (output.end(), channel.begin(), channel.begin() + blockFrames);
    }
    return output;
}

// The body of an atom made of 32-bit words (ids, types, sizes), in the host's byte order.
std::vector<uint8_t> wordsOf (std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes (words.size() * sizeof (uint32_t));
    std::memcpy (bytes.data(), words.begin(), bytes.size());
    return bytes;
}

// The notes, bend and pressure of the test below, one event a block.
const Events wholeEvents {
    { 0, { 0x90, 0x3c, 0x64 } },  // note 60 on the master channel
    { 32, { 0x91, 0x43, 0x50 } }, // note 67 on a member channel
    { 64, { 0xe0, 0x00, 0x50 } }, // master bend
    { 96, { 0x81, 0x43, 0x00 } }, // note 67 off
    { 128, { 0xd0, 0x30 }, 2 },   // master pressure
    { 160, { 0x92, 0x48, 0x70 } } // note 72
};
} // namespace

// A whole event in each block, and the cut-short events hosts were seen to forward before
// and after it at its frame: the first find nothing before them in the block, the others
// the bytes of the event before. The plug-in plays what the whole events alone play.
TEST (Lv2MidiInput, CutShortEventsBetweenWholeNotesChangeNothing)
{
    const TemporaryHome home ("quorvane-midi-input");
    Lv2World world;
    ASSERT_NE (world.plugin, nullptr);

    const auto& whole = wholeEvents;
    const Events cutShort { { 0, { 0xe0 }, 1 },       { 0, { 0x90 }, 1 }, { 0, { 0x90, 0x3c }, 2 }, { 0, { 0x80 }, 1 },
                            { 0, { 0xb0, 0x40 }, 2 }, { 0, { 0xd0 }, 1 }, { 0, { 0xa0 }, 1 } };
    std::vector<Events> wholeBlocks, cutShortBlocks;
    for (const auto& event : whole)
    {
        wholeBlocks.push_back ({ event });
        Events block;
        for (const bool after : { false, true })
        {
            if (after)
                block.push_back (event);
            for (auto cut : cutShort)
            {
                cut.frame = event.frame;
                block.push_back (cut);
            }
        }
        cutShortBlocks.push_back (block);
    }

    const auto expected = render (world, wholeBlocks);
    ASSERT_FALSE (expected.empty()) << "an instance is made";
    ASSERT_TRUE (std::any_of (expected.begin(), expected.end(), [] (float x) { return x != 0.0f; })) << "it plays";
    const auto heard = render (world, cutShortBlocks);
    ASSERT_EQ (heard.size(), expected.size());
    const auto differs = std::mismatch (heard.begin(), heard.end(), expected.begin());
    EXPECT_TRUE (differs.first == heard.end()) << "the output differs from sample " << (differs.first - heard.begin());
}

// A host whose input buffer ends where its sequence does (each block's buffer allocated at the
// sequence's size), with an atom last whose body is too short for its type: a MIDI event of
// no bytes, objects without their type, and objects whose last property is cut short where
// the wrapper reads a URID or the value's header. Each is skipped before anything reads it
// (the address sanitizer's build sees every byte read past the buffer), and the plug-in plays
// what the whole events alone play.
TEST (Lv2MidiInput, AnAtomTooShortForItsTypeAtTheBuffersEndIsSkipped)
{
    const TemporaryHome home ("quorvane-midi-input");
    Lv2World world;
    ASSERT_NE (world.plugin, nullptr);

    std::vector<Events> blocks;
    for (const auto& event : wholeEvents)
        blocks.push_back ({ event });
    const auto expected = render (world, blocks);
    ASSERT_FALSE (expected.empty()) << "an instance is made";

    constexpr int lastFrame = blockFrames - 1;
    constexpr uint32_t noId = 0, noContext = 0, noBytes = 0;
    const struct
    {
        const char* what;
        LastAtom atom;
    } cases[] {
        { "a MIDI event of no bytes",
          [] (Lv2Instance& i) {
              return Lv2Instance::RawEvent { lastFrame, i.midiEventType, {} };
          } },
        { "an object of no bytes",
          [] (Lv2Instance& i) {
              return Lv2Instance::RawEvent { lastFrame, i.objectType, {} };
          } },
        { "an object with its id only",
          [] (Lv2Instance& i) {
              return Lv2Instance::RawEvent { lastFrame, i.objectType, wordsOf ({ noId }) };
          } },
        { "a blank object with its id only",
          [] (Lv2Instance& i) {
              return Lv2Instance::RawEvent { lastFrame, i.urids.lookup (LV2_ATOM__Blank), wordsOf ({ noId }) };
          } },
        { "a patch:Set whose subject is a URID of no bytes",
          [] (Lv2Instance& i) {
              return Lv2Instance::RawEvent { lastFrame, i.objectType,
                                             wordsOf ({ noId, i.patchSet, i.urids.lookup (LV2_PATCH__subject),
                                                        noContext, noBytes, i.uridType }) };
          } },
        { "a patch:Get whose property is a URID of no bytes",
          [] (Lv2Instance& i) {
              return Lv2Instance::RawEvent { lastFrame, i.objectType,
                                             wordsOf ({ noId, i.patchGet, i.patchProperty, noContext, noBytes,
                                                        i.uridType }) };
          } },
        { "a time:Position whose tempo has its key and no value",
          [] (Lv2Instance& i) {
              return Lv2Instance::RawEvent { lastFrame, i.objectType,
                                             wordsOf ({ noId, i.urids.lookup (LV2_TIME__Position),
                                                        i.urids.lookup (LV2_TIME__beatsPerMinute), noContext }) };
          } },
    };
    for (const auto& c : cases)
    {
        const auto heard = render (world, blocks, c.atom);
        ASSERT_EQ (heard.size(), expected.size()) << c.what;
        const auto differs = std::mismatch (heard.begin(), heard.end(), expected.begin());
        EXPECT_TRUE (differs.first == heard.end())
            << c.what << ": the output differs from sample " << (differs.first - heard.begin());
    }
}
