#include "Lv2Host.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Every output channel of a new instance that is given the events of each block in turn,
// and then blocks without events.
std::vector<float> render (Lv2World& world, const std::vector<Events>& blocks)
{
    Lv2Instance instance (world, sampleRate);
    if (! instance.valid())
        return {};
    std::vector<float> output;
    for (size_t block = 0; block < blocks.size() + blocksAfter; ++block)
    {
        instance.run (blockFrames, block < blocks.size() ? blocks[block] : Events {});
        for (const auto& channel : instance.audioOut)
            output.insert (output.end(), channel.begin(), channel.begin() + blockFrames);
    }
    return output;
}
} // namespace

// A whole event in each block, and the cut-short events hosts were seen to forward before
// and after it at its frame: the first find nothing before them in the block, the others
// the bytes of the event before. The plug-in plays what the whole events alone play.
TEST (Lv2MidiInput, CutShortEventsBetweenWholeNotesChangeNothing)
{
    const TemporaryHome home ("quorvane-midi-input");
    Lv2World world;
    ASSERT_NE (world.plugin, nullptr);

    const Events whole {
        { 0, { 0x90, 0x3c, 0x64 } },  // note 60 on the master channel
        { 32, { 0x91, 0x43, 0x50 } }, // note 67 on a member channel
        { 64, { 0xe0, 0x00, 0x50 } }, // master bend
        { 96, { 0x81, 0x43, 0x00 } }, // note 67 off
        { 128, { 0xd0, 0x30 }, 2 },   // master pressure
        { 160, { 0x92, 0x48, 0x70 } } // note 72
    };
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
