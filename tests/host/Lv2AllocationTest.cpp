#include "ExpectedParameters.h"
#include "Lv2Host.h"
#include "ThreadAllocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>

// A host's audio thread must see no allocation and no release inside the plug-in's run():
// counted here on the calling thread, with the window open around run() alone.

namespace
{
ThreadAllocations::Counts runCounted (Lv2Instance& inst, int numFrames)
{
    ThreadAllocations::Window window;
    lilv_instance_run (inst.instance, (uint32_t) numFrames);
    return window.counts();
}

// What a held MPE note does next: its own release, bend, pressure or timbre, or a bend of
// the whole zone on its master channel.
enum class Gesture
{
    Release,
    Bend,
    Pressure,
    Timbre,
    MasterBend
};

using Bytes = std::array<uint8_t, 3>;
Lv2Instance::MidiEvent event (int frame, Bytes bytes)
{
    return { frame, { bytes[0], bytes[1], bytes[2] } };
}
} // namespace

TEST (Lv2Allocations, TheWindowCountsItsOwnThreadOnly)
{
    std::atomic<int> step { 0 };
    std::thread other ([&step] {
        while (step.load() != 1)
            std::this_thread::yield();
        void* volatile block = std::malloc (64);
        std::free (block);
        step = 2;
    });

    ThreadAllocations::Counts counts;
    {
        ThreadAllocations::Window window;
        void* volatile block = std::malloc (64);
        block = std::realloc (block, 4096);
        std::free (block);
        void* volatile object = ::operator new (64);
        ::operator delete (object);
        step = 1;
        while (step.load() != 2)
            std::this_thread::yield();
        counts = window.counts();
    }
    other.join();
    EXPECT_EQ (counts.allocations, 3);
    EXPECT_EQ (counts.releases, 3);
}

// The positive control through the plug-in: the wrapper reserves 8 KiB for a block's MIDI,
// so a block with more events than that grows its buffer inside run().
TEST (Lv2Allocations, ABlockThatAllocatesInsideRunIsCounted)
{
    Lv2World w;
    ASSERT_NE (w.plugin, nullptr);
    Lv2Instance inst (w, 48000.0);
    ASSERT_TRUE (inst.valid());
    inst.run (256);

    std::vector<Lv2Instance::MidiEvent> flood;
    for (int i = 0; i < 1500; ++i)
        flood.push_back (event (i * 256 / 1500, { 0x80, (uint8_t) (i % 128), 0 }));
    inst.writeInput (flood);
    EXPECT_GT (runCounted (inst, 256).allocations, 0);
}

// As hosts play: block sizes that change from one run() to the next (split cycles at loop
// points and automation) up to the host's maximum, MPE notes with per-note bends, pressure
// and timbre, host changes of every parameter, and reads of all values (patch:Get).
TEST (Lv2Allocations, RunAllocatesNothingForRandomBlockSizesNotesMpeAndParameterChanges)
{
    Lv2World w;
    ASSERT_NE (w.plugin, nullptr);
    Lv2Instance inst (w, 48000.0);
    ASSERT_TRUE (inst.valid());

    std::mt19937 random (37);
    const auto uniform = [&random] (int low, int high) {
        return std::uniform_int_distribution<int> (low, high) (random);
    };
    const auto parameters = expected::allParameters();

    // Member channels 2 to 16 of the lower zone each hold at most one note (key, or -1).
    std::array<int, 16> keyOnChannel;
    keyOnChannel.fill (-1);

    const int total = (int) (4.0 * inst.sampleRate);
    int previousFrames = 0, grownBlocks = 0, failedBlocks = 0;
    for (int done = 0, block = 0; done < total && failedBlocks < 5; ++block)
    {
        const int frames = block % 8 == 7 ? uniform (1, Lv2Instance::maxBlock) : uniform (1, 1024);
        std::vector<Lv2Instance::MidiEvent> events;
        for (int i = uniform (0, 4); i > 0; --i)
        {
            const int frame = uniform (0, frames - 1);
            const int channel = uniform (1, 15);
            const auto nibble = (uint8_t) channel;
            if (keyOnChannel[(size_t) channel] < 0)
            {
                keyOnChannel[(size_t) channel] = uniform (36, 96);
                events.push_back (event (frame, { (uint8_t) (0x90 | nibble), (uint8_t) keyOnChannel[(size_t) channel],
                                                  (uint8_t) uniform (1, 127) }));
            }
            else
            {
                switch ((Gesture) uniform (0, (int) Gesture::MasterBend))
                {
                    case Gesture::Release:
                        events.push_back (
                            event (frame, { (uint8_t) (0x80 | nibble), (uint8_t) keyOnChannel[(size_t) channel], 64 }));
                        keyOnChannel[(size_t) channel] = -1;
                        break;
                    case Gesture::Bend:
                        events.push_back (event (frame, { (uint8_t) (0xE0 | nibble), (uint8_t) uniform (0, 127),
                                                          (uint8_t) uniform (0, 127) }));
                        break;
                    case Gesture::Pressure:
                        events.push_back (event (frame, { (uint8_t) (0xD0 | nibble), (uint8_t) uniform (0, 127), 0 }));
                        break;
                    case Gesture::Timbre:
                        events.push_back (event (frame, { (uint8_t) (0xB0 | nibble), 74, (uint8_t) uniform (0, 127) }));
                        break;
                    case Gesture::MasterBend:
                        events.push_back (
                            event (frame, { 0xE0, (uint8_t) uniform (0, 127), (uint8_t) uniform (0, 127) }));
                        break;
                }
            }
        }
        std::stable_sort (events.begin(), events.end(),
                          [] (const auto& a, const auto& b) { return a.frame < b.frame; });

        for (int i = uniform (0, 2); i > 0; --i)
        {
            const auto& p = parameters[(size_t) uniform (0, (int) parameters.size() - 1)];
            const bool continuous = p.kind == expected::Kind::Float || p.kind == expected::Kind::FloatTransform
                                    || p.kind == expected::Kind::FloatMulti
                                    || p.kind == expected::Kind::FloatMultiTransform;
            const double value = continuous ? std::uniform_real_distribution<double> (p.minimum, p.maximum) (random)
                                            : (double) uniform ((int) p.minimum, (int) p.maximum);
            inst.setParameter (p.id, (float) value);
        }

        if (block % 50 == 3)
            inst.requestValues();

        inst.writeInput (events);
        const auto counts = runCounted (inst, frames);
        if (counts.allocations != 0 || counts.releases != 0)
        {
            ++failedBlocks;
            ADD_FAILURE() << "block " << block << " of " << frames << " frames after one of " << previousFrames << ": "
                          << counts.allocations << " allocations, " << counts.releases << " releases";
        }
        grownBlocks += frames > previousFrames ? 1 : 0;
        previousFrames = frames;
        done += frames;
    }
    EXPECT_GT (grownBlocks, 100) << "the sizes should grow often";
}
