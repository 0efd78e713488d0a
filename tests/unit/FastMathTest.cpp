/*
 * Tests FastMath's approximations against the standard library. The first test sweeps each
 * function over its range at 200001 points, spaced linearly or geometrically, and keeps the worst
 * error, measured either in units in the last place or as an absolute difference. The second pins
 * the outputs for edge inputs and non-finite inputs, and checks withinSinCosRange. The third
 * compares roundNearest with std::nearbyint bit for bit, on chosen values and on 100000 random
 * ones. sineOf and cosineOf turn sinCos into functions of one value for the case tables.
 */
#include "dsp/FastMath.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>

namespace
{
float sineOf (float x)
{
    float s, c;
    FastMath::sinCos (x, s, c);
    return s;
}

float cosineOf (float x)
{
    float s, c;
    FastMath::sinCos (x, s, c);
    return c;
}

// Distance in units in the last place of the reference.
double ulps (float got, double reference)
{
    // The unit is 2^(exponent - 23), the spacing of floats at the reference's magnitude; for a
    // reference of 3.0, ilogb gives 1 and the unit is 2^-22, about 2.4e-7. Clamping the exponent
    // at -126 gives zero and subnormal references the subnormal spacing of 2^-149.
    const double unit = std::ldexp (1.0, std::max (std::ilogb ((float) reference), -126) - 23);
    return std::abs ((double) got - reference) / unit;
}
} // namespace

TEST (FastMath, MatchesTheLibraryOverItsRanges)
{
    struct Case
    {
        const char* name;
        std::function<float (float)> fast;
        std::function<double (double)> reference;
        float from, to;
        // A positive maxUlps selects the relative bound. With 0 there, maxAbsolute applies
        // instead.
        double maxUlps;     // relative bound, or
        double maxAbsolute; // absolute bound where the value may cross zero
    };
    const Case cases[] = {
        { "exp", FastMath::exp, [] (double t) { return std::exp (t); }, -87.0f, 88.0f, 2.0, 0.0 },
        { "exp of the subnormal range", FastMath::exp, [] (double t) { return std::exp (t); }, -103.0f, -87.0f, 0.0,
          1.5e-45 }, // one subnormal step,
        { "log", FastMath::log, [] (double x) { return std::log (x); }, 1e-3f, 1e3f, 2.0, 0.0 },
        { "log near 1", FastMath::log, [] (double x) { return std::log (x); }, 0.7f, 1.4f, 2.0, 0.0 },
        { "log of tiny values", FastMath::log, [] (double x) { return std::log (x); }, 1e-44f, 1e-36f, 2.0, 0.0 },
        { "log of huge values", FastMath::log, [] (double x) { return std::log (x); }, 1e30f, 3e38f, 2.0, 0.0 },
        { "sin", sineOf, [] (double x) { return std::sin (x); }, -8192.0f, 8192.0f, 0.0, 2e-7 },
        { "cos", cosineOf, [] (double x) { return std::cos (x); }, -8192.0f, 8192.0f, 0.0, 2e-7 },
        { "small sin", sineOf, [] (double x) { return std::sin (x); }, -0.5f, 0.5f, 2.0, 0.0 },
        { "pow 0.2", [] (float x) { return FastMath::powUnit (x, 0.2f); }, [] (double x) { return std::pow (x, 0.2); },
          0.0f, 1.0f, 0.0, 1e-7 },
        { "pow 64", [] (float x) { return FastMath::powUnit (x, 64.0f); }, [] (double x) { return std::pow (x, 64.0); },
          0.0f, 1.0f, 0.0, 1e-7 },
        { "pow 1/64", [] (float x) { return FastMath::powUnit (x, 1.0f / 64.0f); },
          [] (double x) { return std::pow (x, 1.0 / 64.0); }, 0.0f, 1.0f, 0.0, 1e-7 },
    };
    constexpr int points = 200001;
    for (const auto& c : cases)
    {
        double worstUlps = 0.0, worstAbsolute = 0.0;
        float worstAt = 0.0f;
        // Geometric spacing is used for positive ranges spanning more than a factor of 1000. For
        // example, "log" over 1e-3 to 1e3 (a factor of 1e6) is spaced geometrically, while "log
        // near 1" (0.7 to 1.4) is spaced linearly.
        const bool logarithmic = c.from > 0.0f && c.to / c.from > 1e3f;
        for (int k = 0; k < points; ++k)
        {
            const double u = (double) k / (points - 1);
            // The point is computed in double and then rounded to float. The reference receives
            // that same float, widened, so both functions see exactly the same input.
            const float x = logarithmic ? (float) (c.from * std::pow ((double) c.to / c.from, u))
                                        : (float) (c.from + u * ((double) c.to - c.from));
            const float got = c.fast (x);
            const double want = c.reference ((double) x);
            const double e = c.maxUlps > 0.0 ? ulps (got, want) : std::abs ((double) got - want);
            // The conditional expression chooses which worst-case variable to compare against and,
            // on the next line, which one to update.
            if (e > (c.maxUlps > 0.0 ? worstUlps : worstAbsolute))
            {
                (c.maxUlps > 0.0 ? worstUlps : worstAbsolute) = e;
                worstAt = x;
            }
        }
        if (c.maxUlps > 0.0)
            EXPECT_LE (worstUlps, c.maxUlps) << c.name << " at " << worstAt;
        else
            EXPECT_LE (worstAbsolute, c.maxAbsolute) << c.name << " at " << worstAt;
    }
}

TEST (FastMath, EdgesAndNonFiniteInputsGiveFiniteValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::function<float (float)> f;
        float x;
        float expected;
        float tolerance;
    };
    const Case cases[] = {
        { "exp 0", FastMath::exp, 0.0f, 1.0f, 0.0f },
        { "exp -inf", FastMath::exp, -inf, 0.0f, 0.0f },
        { "exp nan", FastMath::exp, nan, 0.0f, 0.0f },
        { "exp +inf", FastMath::exp, inf, 3.0e38f, 0.05e38f },
        { "log 1", FastMath::log, 1.0f, 0.0f, 0.0f },
        { "log 0", FastMath::log, 0.0f, -104.0f, 0.0f },
        { "log -1", FastMath::log, -1.0f, -104.0f, 0.0f },
        { "log nan", FastMath::log, nan, -104.0f, 0.0f },
        { "log +inf", FastMath::log, inf, 88.73f, 0.01f },
        { "log smallest subnormal", FastMath::log, 1.4e-45f, -103.279f, 0.001f },
        { "pow 0", [] (float x) { return FastMath::powUnit (x, 0.5f); }, 0.0f, 0.0f, 0.0f },
        { "pow 1", [] (float x) { return FastMath::powUnit (x, 7.0f); }, 1.0f, 1.0f, 0.0f },
        { "pow nan", [] (float x) { return FastMath::powUnit (x, 0.5f); }, nan, 0.0f, 0.0f },
        { "sin 0", sineOf, 0.0f, 0.0f, 0.0f },
        { "cos 0", cosineOf, 0.0f, 1.0f, 0.0f },
        { "sin -pi/2", sineOf, -juce::MathConstants<float>::halfPi, -1.0f, 1e-7f },
        { "cos pi", cosineOf, juce::MathConstants<float>::pi, -1.0f, 1e-7f },
        { "sin nan", sineOf, nan, (float) std::sin (-8192.0), 2e-7f },
        { "sin +inf", sineOf, inf, (float) std::sin (8192.0), 2e-7f },
        { "cos -inf", cosineOf, -inf, (float) std::cos (-8192.0), 2e-7f },
    };
    for (const auto& c : cases)
    {
        const float got = c.f (c.x);
        EXPECT_TRUE (std::isfinite (got)) << c.name;
        EXPECT_NEAR (got, c.expected, c.tolerance) << c.name;
    }

    // The bounds ±8192 are in range, -8192 included. Any array holding 8193, a NaN or an infinity
    // is out of range.
    const float inRange[] { 1.0f, -8192.0f, 3.0f };
    const float outOfRange[][3] { { 1.0f, 8193.0f, 0.0f }, { nan, 0.0f, 0.0f }, { 0.0f, -inf, 1.0f } };
    EXPECT_TRUE (FastMath::withinSinCosRange (inRange, 3));
    for (const auto& angles : outOfRange)
        EXPECT_FALSE (FastMath::withinSinCosRange (angles, 3));
}

// Bit for bit the library's rounding, also at ties, at the ends of the rounding range, for
// signed zeros, subnormals and values that are not finite.
TEST (FastMath, RoundNearestIsTheLibrarysRounding)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The list covers ties that must round to even (0.5, 1.5, 2.5), the float just below 3.5, and
    // halves near 2^22. It also covers 2^23 = 8388608, from which every float is already an
    // integer, along with signed zeros, subnormals and infinities.
    const float values[] { 0.0f,        -0.0f,       0.3f,        -0.3f,
                           0.5f,        -0.5f,       1.5f,        2.5f,
                           -2.5f,       3.49999976f, 1e-40f,      -1e-40f,
                           4194304.5f,  4194305.5f,  -6291456.5f, 8388607.5f,
                           -8388607.5f, 8388608.0f,  8388609.0f,  1e30f,
                           -1e30f,      inf,         -inf,        std::numeric_limits<float>::max() };
    for (const float x : values)
    {
        const float want = std::nearbyint (x);
        const float got = FastMath::roundNearest (x);
        // Comparing bit patterns also checks the sign of zero. -0.3 must give -0.0, which a plain
        // float comparison would accept as 0.0.
        EXPECT_EQ (std::bit_cast<std::uint32_t> (got), std::bit_cast<std::uint32_t> (want)) << x;
    }
    // NaN is checked on its own because NaN never compares equal, even to itself.
    EXPECT_TRUE (std::isnan (FastMath::roundNearest (std::numeric_limits<float>::quiet_NaN())));

    // A fixed seed makes the random values the same on every run.
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> spread (-1e4f, 1e4f);
    for (int k = 0; k < 100000; ++k)
    {
        const float x = spread (rng);
        // ASSERT stops at the first mismatch rather than reporting up to 100000 failures.
        ASSERT_EQ (FastMath::roundNearest (x), std::nearbyint (x)) << x;
    }
}
