/*
 * Checks WaveInsertion::fill, which resamples a run of source frames into a segment of a given
 * width on the edit grid, scales it by a height and writes a phase-shifted copy into the imaginary
 * part. The placement test centres the segment on a grid fraction and keeps it inside the grid.
 * The resampling test compares against linear interpolation, reading the caller's scratch array,
 * from which the imaginary part is taken. A fill with no frames returns false.
 */
#include "source/tools/WaveInsertion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The first and last grid index the segment wrote (where the real part is non-zero).
std::pair<int, int> extent (const EditBuffers& edit)
{
    // Both stay −1 when the buffer has no non-zero real value.
    int first = -1, last = -1;
    for (int i = 0; i < Utilities::gridSize; ++i)
        if (edit.re[(size_t) i] != 0.0f)
        {
            if (first < 0)
                first = i;
            last = i;
        }
    return { first, last };
}
} // namespace

TEST (WaveInsertion, SegmentIsCentredAndPushedInsideTheGrid)
{
    const std::vector<float> ones (300, 1.0f);
    struct Case
    {
        int width;
        float u;
        int first;
    };
    // The first index is u × 512 minus half the width (51 halves to 25), clamped to 0..512 −
    // width. At u 0.5, width 100 gives 256 − 50 = 206 and width 51 gives 256 − 25 = 231. At u 0.99
    // the segment would pass the right edge and lands at 412, and at u 0.01 it lands at 0. A full
    // 512 width starts at 0.
    const Case cases[] = {
        { 512, 0.7f, 0 }, { 100, 0.01f, 0 }, { 100, 0.99f, 412 }, { 100, 0.5f, 206 }, { 51, 0.5f, 231 }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "width " << c.width << " at " << c.u);
        EditBuffers edit;
        std::array<float, Utilities::gridSize> scratch {};
        ASSERT_TRUE (WaveInsertion::fill (edit, scratch, ones.data(), (int) ones.size(), c.u, 0.5f, { c.width, 0.0f }));
        EXPECT_EQ (extent (edit), std::make_pair (c.first, c.first + c.width - 1));
        EXPECT_FLOAT_EQ (edit.re[(size_t) c.first], 0.5f); // scaled by the height
    }
}

TEST (WaveInsertion, ResamplesLinearlyAndReadsTheImaginaryPartFromTheShift)
{
    // A ramp of 11 frames 0..10 over 21 points: every second point lies between two frames.
    std::vector<float> ramp;
    for (int i = 0; i <= 10; ++i)
        ramp.push_back ((float) i);
    EditBuffers edit;
    std::array<float, Utilities::gridSize> scratch {};
    // Point i maps to frame position i × 10 / 20, so odd points fall halfway between two frames,
    // and every point reads 0.5 × i.
    ASSERT_TRUE (WaveInsertion::fill (edit, scratch, ramp.data(), (int) ramp.size(), 0.0f, 1.0f, { 21, 0.0f }));
    for (int i = 0; i < 21; ++i)
        EXPECT_FLOAT_EQ (edit.re[(size_t) i], 0.5f * (float) i);

    // 180 degrees: the imaginary segment is the real one read from its middle onward.
    const float halfTurn = 180.0f * 0.017453f;
    ASSERT_TRUE (WaveInsertion::fill (edit, scratch, ramp.data(), (int) ramp.size(), 0.0f, 1.0f, { 20, halfTurn }));
    for (int i = 0; i < 20; ++i)
    {
        // Each point reads the segment at phase i / 20 plus the shift as a fraction of a turn,
        // wrapped to [0, 1) and scaled to 0..19. For point 0 this gives r just under 9.5, between
        // scratch[9] and scratch[10], and the upper neighbour is clamped at 19.
        const float r = std::fmod ((float) i / 20.0f + halfTurn / juce::MathConstants<float>::twoPi, 1.0f) * 19.0f;
        const float expected = scratch[(size_t) r]
                               + (scratch[(size_t) std::min ((int) r + 1, 19)] - scratch[(size_t) r])
                                     * (r - std::floor (r));
        EXPECT_FLOAT_EQ (edit.im[(size_t) i], expected) << i;
    }
}

TEST (WaveInsertion, OneFrameGivesAConstantAndNoFramesNothing)
{
    const float single[] = { 0.8f };
    EditBuffers edit;
    std::array<float, Utilities::gridSize> scratch {};
    ASSERT_TRUE (WaveInsertion::fill (edit, scratch, single, 1, 0.5f, 0.5f, { 60, 0.0f }));
    // A single frame fills the whole 60-point segment, starting at 256 − 30 = 226, with 0.8 × 0.5
    // = 0.4.
    EXPECT_EQ (extent (edit), std::make_pair (226, 285));
    for (int i = 226; i <= 285; ++i)
        ASSERT_FLOAT_EQ (edit.re[(size_t) i], 0.4f);

    // With zero frames fill returns false, and afterwards the real part is all zero, including
    // what the previous call wrote.
    EXPECT_FALSE (WaveInsertion::fill (edit, scratch, single, 0, 0.5f, 0.5f, { 60, 0.0f }));
    EXPECT_EQ (extent (edit), std::make_pair (-1, -1));
}
