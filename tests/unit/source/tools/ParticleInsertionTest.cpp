// The particle tool's packets against the shapes' own formulas, computed here afresh in
// double precision with the library's functions.
#include "source/tools/ParticleInsertion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
constexpr SourceParams::EditMapping combineSigned { Constants::valueCombine, Constants::Difference, false, 0, 0 };

double nearest (double x)
{
    return x - std::floor (x + 0.5);
}

double wrap (double a)
{
    const double twoPi = 2.0 * M_PI;
    double r = a - twoPi * std::nearbyint (a / twoPi);
    if (r <= -M_PI)
        r += twoPi;
    if (r > M_PI)
        r -= twoPi;
    return r;
}

double sgn (double z)
{
    return z < 0.0 ? -1.0 : 1.0;
}

// R and I of a shape for the distance d from the centre, theta = k d, phi = theta + p.
using Shape = std::function<std::pair<double, double> (double d, double theta, double phi, double w)>;

double logisticOf (double angle)
{
    const double y = (wrap (angle) / M_PI + 1.0) / 2.0;
    return 8.0 * y * (1.0 - y) - 1.0;
}

double skewSawOf (double angle)
{
    const double v = wrap (angle) / M_PI;
    return v * (2.0 - std::abs (v));
}

const Shape shapes[] = {
    [] (double, double t, double f, double) {
        return std::pair { std::cos (t), std::sin (f) };
    },
    [] (double, double t, double f, double) {
        return std::pair { 2.0 * nearest (t / (2.0 * M_PI)), 2.0 * nearest ((f + M_PI / 2.0) / (2.0 * M_PI)) };
    },
    [] (double, double t, double f, double) {
        return std::pair { 4.0 * std::abs (nearest (t / (2.0 * M_PI))) - 1.0,
                           4.0 * std::abs (nearest ((f + M_PI / 2.0) / (2.0 * M_PI))) - 1.0 };
    },
    [] (double, double t, double f, double) {
        return std::pair { sgn (std::cos (t)), sgn (std::sin (f)) };
    },
    nullptr, // noise
    [] (double d, double t, double f, double) {
        return std::pair { std::cos (t + 0.005 * d * d), std::sin (f + 0.005 * d * d) };
    },
    [] (double d, double t, double f, double) {
        const double q = d < 0.0 ? 0.0 : M_PI;
        return std::pair { std::cos (t + q), std::sin (f + q) };
    },
    [] (double d, double t, double f, double w) {
        const double lobe = M_PI * std::cos (2.0 * d / w);
        return std::pair { std::cos (t + lobe), std::sin (f + lobe) };
    },
    [] (double d, double t, double f, double w) {
        return std::pair { sgn (std::sin (t)) * std::cos (t + d / w), sgn (std::sin (t)) * std::sin (f + d / w) };
    },
    [] (double d, double t, double f, double w) {
        return std::pair { logisticOf (t + d / w), logisticOf (f + d / w) };
    },
    [] (double d, double t, double f, double w) {
        return std::pair { skewSawOf (t + d / w), skewSawOf (f + d / w) };
    },
};
} // namespace

TEST (ParticleInsertion, EveryShapeFollowsItsFormulaUnderTheEnvelope)
{
    static_assert (std::size (shapes) == Constants::numParticleShapes);
    ParticleInsertion::Particle particle;
    particle.wavenumber = 0.37f;
    particle.width = 23.0f;
    particle.imagPhase = 0.9f;
    const float u = 201.3f / 512.0f, y = 0.8f; // signed display: amplitude 2 y - 1
    const double amplitude = 2.0 * y - 1.0;

    for (int shape = 0; shape < Constants::numParticleShapes; ++shape)
    {
        SCOPED_TRACE (Constants::ParticleModeValues[shape]);
        particle.shape = shape;
        EditBuffers edit;
        juce::Random random (42);
        ParticleInsertion::fill (edit, u, y, particle, combineSigned, random);

        int off = 0;
        for (int j = 0; j < Utilities::gridSize; ++j)
        {
            const double d = (double) j - 512.0 * (double) u;
            const double e = amplitude * std::exp (-d * d / (2.0 * 23.0 * 23.0));
            if (shapes[shape] == nullptr)
            {
                // Noise: uniform in -e..e.
                EXPECT_LE (std::abs (edit.re[(size_t) j]), std::abs (e) + 1e-6);
                EXPECT_LE (std::abs (edit.im[(size_t) j]), std::abs (e) + 1e-6);
                continue;
            }
            const double theta = (double) particle.wavenumber * d;
            const auto [r, i] = shapes[shape](d, theta, theta + (double) particle.imagPhase, 23.0);
            if (std::abs (edit.re[(size_t) j] - e * r) > 1e-4 || std::abs (edit.im[(size_t) j] - e * i) > 1e-4)
                ++off;
        }
        // A point that lies on a jump of a shape (a sign or a wrap) may fall either way in
        // single precision; a wrong formula is off nearly everywhere.
        EXPECT_LE (off, 2);
    }
}

TEST (ParticleInsertion, AmplitudeFollowsTheValueDisplay)
{
    using C = Constants::CombinedMode;
    struct Case
    {
        const char* name;
        SourceParams::EditMapping mapping;
        float y, amplitude;
    };
    const Case cases[] = {
        { "abs, r squared plus i squared", { Constants::valueCombine, C::SumOfSquares, true, 0, 0 }, 0.5f, 0.7071068f },
        { "abs, mean", { Constants::valueSingle, C::Mean, true, 0, 0 }, 0.5f, 0.7071068f },
        { "abs, other", { Constants::valueCombine, C::Angle, true, 0, 0 }, 0.5f, 0.5f },
        { "single, middle adds nothing", { Constants::valueSingle, C::SumOfSquares, false, 0, 0 }, 0.5f, 0.0f },
        { "single, top", { Constants::valueSingle, C::Softmax, false, 0, 0 }, 1.0f, 1.4142135f },
        { "r squared plus i squared", { Constants::valueCombine, C::SumOfSquares, false, 0, 0 }, 0.25f, 0.35355338f },
        { "softmax", { Constants::valueCombine, C::Softmax, false, 0, 0 }, 0.25f, 0.25f },
        { "mean", { Constants::valueCombine, C::Mean, false, 0, 0 }, 0.0f, -1.4142135f },
        { "difference", { Constants::valueCombine, C::Difference, false, 0, 0 }, 0.0f, -1.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (ParticleInsertion::amplitude (c.y, c.mapping), c.amplitude) << c.name;
}

TEST (ParticleInsertion, KnownPackets)
{
    ParticleInsertion::Particle particle;
    particle.wavenumber = 0.0f;
    particle.width = 20.0f;
    EditBuffers edit;
    juce::Random random;

    // A sine at the middle, full height, in a signed display: the envelope itself, no imaginary part.
    ParticleInsertion::fill (edit, 0.5f, 1.0f, particle, combineSigned, random);
    EXPECT_FLOAT_EQ (edit.re[256], 1.0f);
    EXPECT_NEAR (edit.re[276], std::exp (-0.5f), 1e-6f);
    for (int j = 0; j < Utilities::gridSize; ++j)
        ASSERT_EQ (edit.im[(size_t) j], 0.0f);

    // A square with k = 0 and p = 0: sin 0 counts as positive, so both parts are the envelope.
    particle.shape = Constants::squareParticle;
    ParticleInsertion::fill (edit, 0.5f, 1.0f, particle, combineSigned, random);
    EXPECT_EQ (edit.re[250], edit.im[250]);
    EXPECT_GT (edit.im[250], 0.9f);

    // A phase jump flips both parts between the index below the centre and the centre.
    particle.shape = Constants::phaseJumpParticle;
    particle.imagPhase = 1.0f;
    ParticleInsertion::fill (edit, 0.5f, 1.0f, particle, combineSigned, random);
    EXPECT_GT (edit.re[255], 0.9f);
    EXPECT_LT (edit.re[256], -0.9f);
    EXPECT_GT (edit.im[255] * edit.im[256], -1.0f);
    EXPECT_LT (edit.im[255] * edit.im[256], 0.0f);

    // Noise differs from one press to the next.
    particle.shape = Constants::noiseParticle;
    ParticleInsertion::fill (edit, 0.5f, 1.0f, particle, combineSigned, random);
    const auto first = edit.re;
    juce::Random another;
    ParticleInsertion::fill (edit, 0.5f, 1.0f, particle, combineSigned, another);
    EXPECT_NE (first, edit.re);
}
