#include "source/view/FrameHandOff.h"
#include "source/view/LineVertices.h"

#include "HangLimit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST (LineVertices, TwoVerticesPerSampleWithValueFlagAndSlope)
{
    LineVertices vertices;
    vertices.build ({ 0.0f, 0.5f, -0.25f, 1.0f }, { 0, 1, 1, 0 });

    ASSERT_EQ (vertices.vertexCount(), 8);
    struct Expected
    {
        float value;
        std::uint8_t flag;
        float slope;
    };
    const Expected samples[] = {
        { 0.0f, 0, 0.5f },   // one-sided at the start: v1 - v0
        { 0.5f, 1, -0.25f }, // v2 - v0
        { -0.25f, 1, 0.5f }, // v3 - v1
        { 1.0f, 0, 1.25f },  // one-sided at the end: v3 - v2
    };
    for (int i = 0; i < 4; ++i)
        for (const int vertex : { 2 * i, 2 * i + 1 })
        {
            SCOPED_TRACE (vertex);
            EXPECT_FLOAT_EQ (vertices.values[(size_t) vertex], samples[i].value);
            EXPECT_EQ (vertices.flags[(size_t) vertex], samples[i].flag);
            EXPECT_FLOAT_EQ (vertices.slopes[(size_t) vertex], samples[i].slope);
        }

    vertices.build ({}, {});
    EXPECT_EQ (vertices.vertexCount(), 0);
}

TEST (FrameHandOff, TakesTheNewestFrameAndClears)
{
    FrameHandOff handOff;
    std::vector<float> values;
    std::vector<std::uint8_t> flags;
    EXPECT_FALSE (handOff.tryTake (values, flags)) << "nothing waits yet";

    const float first[] = { 1.0f, 2.0f, 3.0f }, second[] = { 4.0f, 5.0f };
    const std::uint8_t firstFlags[] = { 0, 1, 0 }, secondFlags[] = { 1, 1 };
    handOff.post (first, firstFlags, 3);
    handOff.post (second, secondFlags, 2); // replaces the one not taken yet
    handOff.post (first, nullptr, 3);      // ignored
    handOff.post (first, firstFlags, 1);   // ignored: too short
    ASSERT_TRUE (handOff.tryTake (values, flags));
    EXPECT_EQ (values, (std::vector<float> { 4.0f, 5.0f }));
    EXPECT_EQ (flags, (std::vector<std::uint8_t> { 1, 1 }));
    EXPECT_FALSE (handOff.tryTake (values, flags)) << "a frame is taken once";

    // A lost context offers its frame again, but never over a newer one or a clear request.
    handOff.repost (values, flags);
    std::vector<float> again;
    std::vector<std::uint8_t> againFlags;
    ASSERT_TRUE (handOff.tryTake (again, againFlags));
    EXPECT_EQ (again, values);

    handOff.clear();
    handOff.repost (values, flags);
    ASSERT_TRUE (handOff.tryTake (values, flags));
    EXPECT_TRUE (values.empty());
    EXPECT_TRUE (flags.empty());
}

// The message thread posts frames whose every value is the frame's number while the render
// side takes them as fast as it can: each taken frame must be one whole posted frame.
TEST (FrameHandOff, NoFrameIsTakenTorn)
{
    FrameHandOff handOff;
    constexpr int frameCount = 3000, size = 512;
    std::atomic<bool> done { false };
    std::atomic<int> taken { 0 }, torn { 0 };

    std::thread renderSide ([&] {
        std::vector<float> values;
        std::vector<std::uint8_t> flags;
        int last = -1;
        while (! done)
        {
            if (! handOff.tryTake (values, flags))
                continue;
            ++taken;
            const auto number = values.front();
            bool whole = (int) values.size() == size && flags.size() == values.size() && (int) number > last;
            for (int i = 0; i < (int) values.size(); ++i)
                whole = whole && values[(size_t) i] == number && flags[(size_t) i] == ((int) number & 1);
            if (! whole)
                ++torn;
            last = (int) number;
        }
    });

    std::vector<float> values (size);
    std::vector<std::uint8_t> flags (size);
    for (int frame = 0; frame < frameCount; ++frame)
    {
        std::fill (values.begin(), values.end(), (float) frame);
        std::fill (flags.begin(), flags.end(), (std::uint8_t) (frame & 1));
        handOff.post (values.data(), flags.data(), size);
    }
    // The last frame is always taken in the end.
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) hangLimit.count();
    while (taken == 0 && juce::Time::getMillisecondCounter() < giveUpAt)
        std::this_thread::yield();
    done = true;
    renderSide.join();

    EXPECT_GT (taken.load(), 0);
    EXPECT_EQ (torn.load(), 0);
}
