#include "processor/SlewSmoother.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

// A slew that says it has settled at a target returns its value unchanged for every call with
// that target; one that has not moves (or repairs itself) on the next call.
TEST (SlewSmoother, SettledMeansEveryCallReturnsTheCurrentValue)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float current, target;
        bool settled;
    };
    const Case cases[] {
        { 0.5f, 0.5f, true },  { 0.5f, 0.500001f, true }, // within the relative tolerance
        { 0.5f, 0.6f, false }, { 0.0f, 1e-6f, true },     { 1e6f, 1.00001e6f, true },
        { 0.5f, nan, true },   { 0.5f, inf, true },  // a broken target is ignored
        { nan, 0.5f, false },  { inf, 0.5f, false }, // a broken value is repaired
        { nan, nan, true },
    };
    for (const auto& c : cases)
    {
        Utilities::SlewSmoother slew { c.current, 0.01f };
        EXPECT_EQ (slew.settledAt (c.target), c.settled) << c.current << " -> " << c.target;
        if (! c.settled)
            continue;
        for (int call = 0; call < 3; ++call)
        {
            const float out = slew.process (c.target);
            EXPECT_EQ (std::bit_cast<std::uint32_t> (out), std::bit_cast<std::uint32_t> (c.current))
                << c.current << " -> " << c.target;
            EXPECT_EQ (std::bit_cast<std::uint32_t> (slew.current), std::bit_cast<std::uint32_t> (c.current));
        }
    }
}
