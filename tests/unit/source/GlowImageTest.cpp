#include "source/view/GlowImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
constexpr int passes = 15; // the view's glow: reduced pixels of 16
constexpr double tailMass = 0.25 / 255.0 / 3.0;
constexpr int samples = 512;
constexpr float red[3] = { 1.0f, 0.0f, 0.0f }, green[3] = { 0.0f, 1.0f, 0.0f };

struct Frame
{
    std::vector<float> values = std::vector<float> (samples, 0.0f);
    std::vector<std::uint8_t> flags = std::vector<std::uint8_t> (samples, 0);
};

Frame flatFrame (float value, std::uint8_t flag = 0)
{
    Frame frame;
    frame.values.assign (samples, value);
    frame.flags.assign (samples, flag);
    return frame;
}

// A bump in the middle, a ramp and a wiggle: slopes of all sizes.
Frame bumpFrame()
{
    Frame frame;
    for (int i = 0; i < samples; ++i)
    {
        const float x = (float) i / (float) (samples - 1) - 0.5f;
        frame.values[(size_t) i] = 1.6f * std::exp (-x * x * 60.0f) - 0.9f + 0.1f * std::cos (40.0f * x);
    }
    return frame;
}

struct Picture
{
    GlowImage glow;

    Picture (int width, int height) { glow.setSize (width, height, passes, tailMass); }

    std::vector<float> render (const Frame& frame, float thickness = 2.0f, float aaWidth = 0.0f,
                               const float* colourA = red, const float* colourB = green)
    {
        glow.render (frame.values.data(), frame.flags.data(), samples, thickness, aaWidth, colourA, colourB);
        const auto size = (size_t) (glow.reducedWidth() * glow.reducedHeight() * GlowImage::channels);
        return { glow.pixels(), glow.pixels() + size };
    }

    float at (const std::vector<float>& image, int i, int j, int channel) const
    {
        return image[(size_t) ((j * glow.reducedWidth() + i) * GlowImage::channels + channel)];
    }
};

// What reduced row j gathers of full rows [from, to) along an axis of `height` pixels.
double rowKernelSum (int height, int j, int from, int to)
{
    std::vector<float> weights;
    const int reduction = GlowKernel::reduction (passes);
    GlowKernel::axisWeights (passes, height, j * reduction + reduction / 2, tailMass, weights);
    double sum = 0.0;
    for (int y = std::max (from, 0); y < std::min (to, height); ++y)
        sum += weights[(size_t) y];
    return sum;
}
} // namespace

TEST (GlowImage, AHorizontalLineGlowsAsTheRowKernelSumsItsRowsInEveryColumn)
{
    // Hard edges, half width 2: the rows whose centres lie within 2 pixels of the line. Each
    // reduced column's kernel sums to one across a line spanning the width, edges included.
    struct Case
    {
        const char* name;
        float value;
        std::uint8_t flag;
        int firstRow, endRow; // of 160 rows, 0 at the bottom
    };
    const Case cases[] = {
        { "middle", 0.0f, 0, 78, 82 },
        { "lower, colour B", -0.5f, 1, 38, 42 },
        { "on the bottom edge, half cut off", -1.0f, 0, 0, 2 },
        { "on the top edge", 1.0f, 0, 158, 160 },
        { "beyond the edge: clamped", -7.0f, 0, 0, 2 },
        // Edges a thousandth of a pixel above row centres: on the rasteriser's grid, on them.
        { "a hair above the middle of a row", 79.501f / 80.0f - 1.0f, 0, 77, 81 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Picture picture (200, 160);
        const auto image = picture.render (flatFrame (c.value, c.flag));
        const int channel = c.flag != 0 ? 1 : 0;
        for (int j = 0; j < picture.glow.reducedHeight(); ++j)
        {
            const double expected = rowKernelSum (160, j, c.firstRow, c.endRow);
            for (int i = 0; i < picture.glow.reducedWidth(); ++i)
            {
                EXPECT_NEAR (picture.at (image, i, j, channel), expected, 1e-5) << "at " << i << ", " << j;
                EXPECT_EQ (picture.at (image, i, j, 1 - channel), 0.0f);
                EXPECT_EQ (picture.at (image, i, j, 3), 1.0f);
            }
        }
    }
}

TEST (GlowImage, SoftEdgesCoverTheStripLessHalfTheirWidthOnEachSide)
{
    Picture picture (200, 160);
    // Half width 2.5 with a soft edge of 1: as much as 2 pixels each side, from 78 to 82.
    const auto image = picture.render (flatFrame (0.0f), 2.5f, 1.0f);
    for (int j = 0; j < picture.glow.reducedHeight(); ++j)
        EXPECT_NEAR (picture.at (image, 3, j, 0), rowKernelSum (160, j, 78, 82), 1e-5) << "row " << j;
}

TEST (GlowImage, AMirroredFrameGivesTheMirroredPicture)
{
    // Sizes in whole reduced pixels, so that the reduced grid is symmetric too.
    Picture picture (256, 160);
    const auto frame = bumpFrame();
    auto mirrored = frame, flipped = frame;
    for (int i = 0; i < samples; ++i)
    {
        mirrored.values[(size_t) i] = frame.values[(size_t) (samples - 1 - i)];
        flipped.values[(size_t) i] = -frame.values[(size_t) i];
    }
    // Soft edges: hard ones take the rows from the lower edge up to but not the upper one.
    constexpr float thickness = 2.5f, aaWidth = 1.0f;
    const auto image = picture.render (frame, thickness, aaWidth),
               imageMirrored = picture.render (mirrored, thickness, aaWidth),
               imageFlipped = picture.render (flipped, thickness, aaWidth);
    const int w = picture.glow.reducedWidth(), h = picture.glow.reducedHeight();
    float brightest = 0.0f;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
        {
            const float here = picture.at (image, i, j, 0);
            brightest = std::max (brightest, here);
            EXPECT_NEAR (here, picture.at (imageMirrored, w - 1 - i, j, 0), 1e-4) << "at " << i << ", " << j;
            EXPECT_NEAR (here, picture.at (imageFlipped, i, h - 1 - j, 0), 1e-4) << "at " << i << ", " << j;
        }
    EXPECT_GT (brightest, 0.05f);
}

TEST (GlowImage, EachSampleGlowsInItsOwnColour)
{
    Picture picture (200, 160);
    auto frame = bumpFrame();
    for (int i = 0; i < samples; ++i)
        frame.flags[(size_t) i] = (std::uint8_t) ((i / 37) % 2);
    const auto split = picture.render (frame);
    auto allA = frame;
    allA.flags.assign (samples, 0);
    const float yellow[3] = { 1.0f, 1.0f, 0.0f };
    const auto whole = picture.render (allA, 2.0f, 0.0f, yellow, yellow);
    bool bothColours = false;
    for (int j = 0; j < picture.glow.reducedHeight(); ++j)
        for (int i = 0; i < picture.glow.reducedWidth(); ++i)
        {
            const float a = picture.at (split, i, j, 0), b = picture.at (split, i, j, 1);
            EXPECT_NEAR (a + b, picture.at (whole, i, j, 0), 1e-5);
            EXPECT_EQ (picture.at (split, i, j, 2), 0.0f);
            bothColours = bothColours || (a > 0.01f && b > 0.01f);
        }
    EXPECT_TRUE (bothColours);
}

TEST (GlowImage, NonFiniteSamplesAreDrawnAsZero)
{
    Picture picture (200, 160);
    auto frame = flatFrame (0.0f);
    for (int i = 0; i < samples; i += 3)
        frame.values[(size_t) i] =
            i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    EXPECT_EQ (picture.render (frame), picture.render (flatFrame (0.0f)));
}

TEST (GlowImage, ATooShortFrameOrAnEmptySizeLeavesItBlack)
{
    Picture picture (200, 160);
    const auto frame = flatFrame (0.0f);
    picture.glow.render (frame.values.data(), frame.flags.data(), 1, 2.0f, 0.0f, red, green);
    for (int p = 0; p < picture.glow.reducedWidth() * picture.glow.reducedHeight(); ++p)
        EXPECT_EQ (picture.glow.pixels()[p * GlowImage::channels], 0.0f);

    Picture empty (0, 0);
    EXPECT_TRUE (empty.render (frame).empty());
}

TEST (GlowImage, ALineClampedFlatAtTheEdgeGlowsNoMoreThanAFlatOne)
{
    // The strip's normal follows the unclamped values (steep here), its height the drawn line.
    Picture picture (200, 160);
    auto beyond = flatFrame (-1.5f);
    for (int i = 0; i < samples; i += 2)
        beyond.values[(size_t) i] = -3.0f;
    const auto clamped = picture.render (beyond), flat = picture.render (flatFrame (-1.0f));
    for (size_t p = 0; p < flat.size(); ++p)
        EXPECT_LE (clamped[p], flat[p] + 1e-6f) << "value " << p;
}
