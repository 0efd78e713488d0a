/*
 * Checks StrokeSegment::fill, which writes one stroke step between a previous and a current point
 * into the edit buffers, for three things: which grid indices it writes, the values it
 * interpolates under each edit mapping, and erase strokes. Points are passed as fractions of the
 * grid (index / 512 in these cases) together with heights. Written indices are found by scanning
 * for real values that EditValues::isKept rejects. The erase test also passes the buffers to
 * EditValues::overwritten to show that only written indices replace wave data.
 */
#include "source/tools/StrokeSegment.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The four mappings differ only in their first three fields; single and singleAbs differ just in
// the third flag.
constexpr SourceParams::EditMapping combineSquares { Constants::valueCombine, Constants::SumOfSquares, false, 0, 0 };
constexpr SourceParams::EditMapping single { Constants::valueSingle, Constants::SumOfSquares, false, 0, 0 };
constexpr SourceParams::EditMapping singleAbs { Constants::valueSingle, Constants::SumOfSquares, true, 0, 0 };
constexpr SourceParams::EditMapping combineSigned { Constants::valueCombine, Constants::Difference, false, 0, 0 };

// Collects, in ascending order, every grid index whose real value isKept rejects, that is, each
// index the fill wrote.
std::vector<int> touched (const EditBuffers& edit)
{
    std::vector<int> indices;
    for (int i = 0; i < Utilities::gridSize; ++i)
        if (! EditValues::isKept (edit.re[(size_t) i]))
            indices.push_back (i);
    return indices;
}

// Inclusive at both ends: range (91, 100) gives ten indices.
std::vector<int> range (int from, int to)
{
    std::vector<int> indices;
    for (int i = from; i <= to; ++i)
        indices.push_back (i);
    return indices;
}
} // namespace

TEST (StrokeSegment, CoversTheIndicesBetweenThePointsOnly)
{
    struct Case
    {
        const char* name;
        float fromIndex, toIndex;
        std::vector<int> written;
    };
    // Moving right, the start point itself is not written: 90 to 100 writes 91..100. Moving left,
    // the written run is 92..101, and ends beyond 0..511 are clipped. Fractional indices are first
    // rounded half away from zero, so 89.5 to 92.5 behaves as 90 to 93 and writes 91..93, while
    // 90.2 and 89.8 both round to 90 and nothing is written.
    const Case cases[] = {
        { "rightwards", 90, 100, range (91, 100) },
        { "leftwards, shifted one to the right", 100, 90, range (92, 101) },
        { "past the right edge", 505, 520, range (506, 511) },
        { "past the left edge", 3, -4, range (0, 4) },
        { "within one index", 90.2f, 89.8f, {} },
        { "half an index rounds away from zero", 89.5f, 92.5f, range (91, 93) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditBuffers edit;
        const int count = StrokeSegment::fill (edit, c.toIndex / 512.0f, 0.75f, c.fromIndex / 512.0f, 0.25f, {},
                                               combineSquares);
        EXPECT_EQ (touched (edit), c.written);
        // The returned count is zero exactly when no index was written.
        EXPECT_EQ (count == 0, c.written.empty());
    }
}

TEST (StrokeSegment, InterpolatesFromThePreviousHeightInTheDisplaysValues)
{
    EditBuffers edit;
    StrokeSegment::fill (edit, 100.0f / 512.0f, 0.75f, 90.0f / 512.0f, 0.25f, { false, 0.5f }, combineSquares);
    // The first written value is the previous point's height, each index one step further.
    for (int j = 0; j < 10; ++j)
    {
        // Heights rise from 0.25 towards 0.75 in ten steps of 0.05, so index 100 (j = 9) gets 0.7,
        // not 0.75.
        const float v = 0.25f + (float) j * 0.05f;
        EXPECT_FLOAT_EQ (edit.re[(size_t) (91 + j)], v);
        // The imaginary part is the real value offset by the 0.5 shift and wrapped into [0, 1), so
        // 0.7 gives 0.2.
        EXPECT_FLOAT_EQ (edit.im[(size_t) (91 + j)], std::fmod (v + 0.5f, 1.0f));
    }

    struct Case
    {
        const char* name;
        SourceParams::EditMapping mapping;
        float real;
    };
    // With both heights at 0.75, the signed mappings store 2 × 0.75 − 1 = 0.5, while the absolute
    // and sum-of-squares mappings store 0.75 unchanged.
    const Case cases[] = {
        { "single shows signed values", single, 0.5f },
        { "absolute values are shown as they are", singleAbs, 0.75f },
        { "r squared plus i squared is never negative", combineSquares, 0.75f },
        { "a signed combination", combineSigned, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The same buffers are reused, and index 15 lies inside 11..20, so each case rewrites it.
        StrokeSegment::fill (edit, 20.0f / 512.0f, 0.75f, 10.0f / 512.0f, 0.75f, {}, c.mapping);
        EXPECT_FLOAT_EQ (edit.re[15], c.real);
    }
}

TEST (StrokeSegment, EraseWritesZerosOverTheSegmentOnly)
{
    EditBuffers edit;
    // An erase stroke ignores both heights and the 0.3 shift and writes zero to both parts.
    StrokeSegment::fill (edit, 40.0f / 512.0f, 0.9f, 30.0f / 512.0f, 0.1f, { true, 0.3f }, combineSquares);
    EXPECT_EQ (touched (edit), range (31, 40));
    for (int i = 31; i <= 40; ++i)
        EXPECT_TRUE (edit.re[(size_t) i] == 0.0f && edit.im[(size_t) i] == 0.0f);

    Utilities::WFTables wave (2);
    std::fill (wave.data.begin(), wave.data.end(), 0.5f);
    // Indices the stroke did not write keep the wave's 0.5 in both tables, while the erased run
    // 31..40 becomes zero in each table.
    const auto result = EditValues::overwritten (wave, edit);
    for (int i = 0; i < Utilities::gridSize; ++i)
    {
        const float expected = (i >= 31 && i <= 40) ? 0.0f : 0.5f;
        ASSERT_EQ (result->table (0)[i], expected) << i;
        ASSERT_EQ (result->table (1)[i], expected) << i;
    }
}
