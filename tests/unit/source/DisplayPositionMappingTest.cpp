#include "source/DisplayPositionMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using DisplayPositionMapping::screenToWave;
using DisplayPositionMapping::ViewAmounts;
using DisplayPositionMapping::waveToScreen;

namespace
{
// Both ends of both ranges, the neutral setting, amounts just past the neutral threshold and a
// few in between.
const ViewAmounts amountsInRange[] = {
    { 0.0f, 0.0f },   { 0.98f, 0.0f },    { -0.98f, 0.0f },  { 0.0f, 10.3f },   { 0.0f, -0.91f },
    { 0.98f, 10.3f }, { -0.98f, -0.91f }, { 0.98f, -0.91f }, { -0.98f, 10.3f }, { 0.5f, 1.0f },
    { -0.3f, 2.5f },  { 0.25f, -0.5f },   { 2e-9f, -2e-9f },
};
} // namespace

TEST (DisplayPositionMapping, KnownPositions)
{
    struct Case
    {
        float x;
        ViewAmounts amounts;
        float wave;
    };
    const Case cases[] = {
        { 0.25f, { 0.0f, 0.0f }, 0.25f },
        { 0.25f, { 1e-9f, -1e-9f }, 0.25f }, // within the neutral threshold: no stage runs
        { 0.5f, { 0.5f, 0.0f }, 0.25f },     // x^(1/(1 - s))
        { 0.5f, { -0.5f, 0.0f }, 0.75f },    // 1 - (1 - x)^(1/(1 + s))
        { 0.0f, { 0.98f, 0.0f }, 0.0f },     // the wave's start stays at the left edge
        { 0.75f, { 0.0f, 1.0f }, 0.625f },   // (t |t|^k + 1) / 2 with t = 0.5
        { 0.25f, { 0.0f, 1.0f }, 0.375f },
        { std::pow (0.5f, 0.02f), { 0.98f, 10.3f }, 0.5f }, // the warp keeps the middle
        { 1.0f / std::sqrt (2.0f), { 0.5f, 1.0f }, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "x " << c.x << " stretch " << c.amounts.stretch << " warp "
                                         << c.amounts.warp);
        EXPECT_NEAR (screenToWave (c.x, c.amounts), c.wave, 1e-5f);
        EXPECT_NEAR (waveToScreen (c.wave, c.amounts), c.x, 1e-6f);
    }
}

TEST (DisplayPositionMapping, EndsStayAtTheEndsAndResultsStayInRange)
{
    const float outside[] = { -0.5f, -std::numeric_limits<float>::min(), 1.5f, 1e30f };
    for (const auto amounts : amountsInRange)
    {
        SCOPED_TRACE (testing::Message() << "stretch " << amounts.stretch << " warp " << amounts.warp);
        EXPECT_NEAR (screenToWave (0.0f, amounts), 0.0f, 1e-6f);
        EXPECT_NEAR (screenToWave (1.0f, amounts), 1.0f, 1e-6f);
        EXPECT_NEAR (waveToScreen (0.0f, amounts), 0.0f, 1e-6f);
        EXPECT_NEAR (waveToScreen (1.0f, amounts), 1.0f, 1e-6f);
        for (const float v : outside)
        {
            for (const float mapped : { screenToWave (v, amounts), waveToScreen (v, amounts) })
            {
                EXPECT_TRUE (std::isfinite (mapped));
                EXPECT_GE (mapped, 0.0f);
                EXPECT_LE (mapped, 1.0f);
            }
        }
    }
}

// Markers are placed by the forward mapping and the pointer is read back by the inverse: a
// marker clicked at its bar must give back its own grid point, and a pointer position its own
// pixel (of a view 1000 pixels wide).
// Near the ends of the ranges one stage flattens part of the curve below float resolution
// (|t|^11 of the warp, x^50 of the stretch), so the round trips are checked over moderate
// amounts; the extremes are covered by the ends and the known positions above.
TEST (DisplayPositionMapping, RoundTripsOverTheRange)
{
    const ViewAmounts moderate[] = {
        { 0.0f, 0.0f }, { 0.5f, 0.0f },  { -0.5f, 0.0f },  { 0.0f, 1.5f },   { 0.0f, -0.5f },
        { 0.5f, 1.0f }, { -0.3f, 1.5f }, { 0.25f, -0.5f }, { -0.5f, -0.3f }, { 2e-9f, -2e-9f },
    };
    for (const auto amounts : moderate)
    {
        SCOPED_TRACE (testing::Message() << "stretch " << amounts.stretch << " warp " << amounts.warp);
        for (int index = 0; index <= 512; ++index)
        {
            const float p = (float) index / 512.0f;
            EXPECT_NEAR (screenToWave (waveToScreen (p, amounts), amounts), p, 0.5f / 512.0f) << "grid index " << index;
        }
        for (int step = 0; step <= 1000; ++step)
        {
            const float x = (float) step / 1000.0f;
            EXPECT_NEAR (waveToScreen (screenToWave (x, amounts), amounts), x, 1e-3f) << "x " << x;
        }
    }
}
