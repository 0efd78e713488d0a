// How to add a particle shape (also a shape of the collapse window):
//  1. Name it last in Constants::ParticleShape (shared/ValueLists.h), before
//     numParticleShapes, and give it its text at the same index of ParticleModeValues
//     (shared/ValueLists.cpp), the choice list of "particleMode_" and "collapseShape_".
//  2. Draw its icon in "#00E5FF" (tools/make_icons.py writes src/resources/icons) and add it
//     at the same index of Constants::particleModeSvgs.
//  3. Add its case to generateParticle() below: the real and imaginary parts as functions of
//     the phase, under the packet's envelope.
//  4. CollapseTest runs every shape; add a case of its own where its form matters.

#include "params/ParticlePackets.h"

#include "params/FastMath.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

// Compiled twice, as WaveShapingStages.cpp is: for every processor and, through
// ParticlePacketsAvx2.cpp, for AVX2.
#ifndef QUORVANE_SHAPING_TARGET
#define QUORVANE_SHAPING_TARGET baseline
#endif

namespace Utilities::QUORVANE_SHAPING_TARGET
{
namespace
{
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;

float sgn (float x) noexcept
{
    return x < 0.0f ? -1.0f : 1.0f;
}

// Angle in (-pi, pi]. Without branches or library calls, so that the shapes built on it fill
// a packet in vector instructions.
[[gnu::always_inline]] inline float wrapAngle (float u) noexcept
{
    using FastMath::select;
    const float r = u - FastMath::roundNearest (u / twoPi) * twoPi;
    return select (r <= -pi, r + twoPi, select (r > pi, r - twoPi, r));
}

// Centred sawtooth of x cycles, -1..1.
float saw (float x) noexcept
{
    return 2.0f * (x - std::floor (x + 0.5f));
}

[[gnu::always_inline]] inline float logistic (float angle) noexcept
{
    const float q = (wrapAngle (angle) / pi + 1.0f) * 0.5f;
    return 8.0f * q * (1.0f - q) - 1.0f;
}

[[gnu::always_inline]] inline float skewSaw (float angle) noexcept
{
    const float x = wrapAngle (angle) / pi;
    return x * (2.0f - std::abs (x));
}
} // namespace

namespace
{
// The envelope of every point first, in vector instructions, then the shape's values: with
// the shape chosen once per packet rather than once per point, each loop is straight code.
// Far from the centre the envelope takes one value (the engine's exponential gives 0 from
// e^-104 down), so only the points within reach take an exponential. The shape is computed
// everywhere: a zero keeps the sign of the shape's value, which the "Angle" mapping hears.
template <typename Shape>
void fillPacket (float* __restrict re, float* __restrict im, const ParticleSpec& spec, Shape shape) noexcept
{
    const float sigma = spec.width;
    const float twoSigmaSquared = 2.0f * sigma * sigma;
    const auto [from, to] = FastMath::gaussianReach (spec.centre, sigma, gridSize);
    float envelope[gridSize];
    std::fill (envelope, envelope + gridSize, spec.amplitude * FastMath::exp (-FastMath::expLimit));
    for (int j = from; j < to; ++j)
    {
        const float d = (float) j - spec.centre;
        envelope[j] = spec.amplitude * FastMath::exp (-d * d / twoSigmaSquared);
    }
    for (int j = 0; j < gridSize; ++j)
    {
        const float d = (float) j - spec.centre;
        const float theta = spec.wavenumber * d;
        float r = 0.0f;
        float i = 0.0f;
        shape (d, theta, theta + spec.imagPhase, d / sigma, r, i);
        re[j] = r * envelope[j];
        im[j] = i * envelope[j];
    }
}

// A shape whose real and imaginary parts are one wave of the angle plus d / sigma, the
// imaginary part's angle moved by the packet's phase. Unmoved (the collapse's packets), the
// imaginary part is the real part, to the bit: theta + 0 is theta (a -0 becomes +0, which the
// waves, through their wrapped angle, take alike), so the wave is computed once.
template <typename Wave>
void fillOneWave (float* re, float* im, const ParticleSpec& spec, Wave wave) noexcept
{
    if (spec.imagPhase == 0.0f)
        fillPacket (re, im, spec, [wave] (float, float theta, float, float dOverSigma, float& r, float& i) {
            r = wave (theta + dOverSigma);
            i = r;
        });
    else
        fillPacket (re, im, spec, [wave] (float, float theta, float thetaIm, float dOverSigma, float& r, float& i) {
            r = wave (theta + dOverSigma);
            i = wave (thetaIm + dOverSigma);
        });
}
} // namespace

void generateParticle (float* re, float* im, const ParticleSpec& spec, juce::Random& random) noexcept
{
    const float sigma = spec.width;
    if (spec.shape < 0 || spec.shape >= numParticleShapes || ! (sigma > 0.0f) || ! std::isfinite (sigma))
    {
        std::fill (re, re + gridSize, 0.0f);
        std::fill (im, im + gridSize, 0.0f);
        return;
    }

    switch (spec.shape)
    {
        case sineParticle:
            fillPacket (re, im, spec, [] (float, float theta, float thetaIm, float, float& r, float& i) {
                r = std::cos (theta);
                i = std::sin (thetaIm);
            });
            break;
        case rampParticle:
            fillPacket (re, im, spec, [] (float, float theta, float thetaIm, float, float& r, float& i) {
                r = saw (theta / twoPi);
                i = saw ((thetaIm + pi * 0.5f) / twoPi);
            });
            break;
        case triParticle:
            fillPacket (re, im, spec, [] (float, float theta, float thetaIm, float, float& r, float& i) {
                r = 2.0f * std::abs (saw (theta / twoPi)) - 1.0f;
                i = 2.0f * std::abs (saw ((thetaIm + pi * 0.5f) / twoPi)) - 1.0f;
            });
            break;
        case squareParticle:
            fillPacket (re, im, spec, [] (float, float theta, float thetaIm, float, float& r, float& i) {
                r = sgn (std::cos (theta));
                i = sgn (std::sin (thetaIm));
            });
            break;
        case noiseParticle:
            fillPacket (re, im, spec, [&random] (float, float, float, float, float& r, float& i) {
                r = 2.0f * random.nextFloat() - 1.0f;
                i = 2.0f * random.nextFloat() - 1.0f;
            });
            break;
        case chirpParticle:
            fillPacket (re, im, spec, [] (float d, float theta, float thetaIm, float, float& r, float& i) {
                const float chirp = 0.005f * d * d;
                r = std::cos (theta + chirp);
                i = std::sin (thetaIm + chirp);
            });
            break;
        case phaseJumpParticle:
            fillPacket (re, im, spec, [] (float, float theta, float thetaIm, float dOverSigma, float& r, float& i) {
                const float jump = dOverSigma < 0.0f ? 0.0f : pi;
                r = std::cos (theta + jump);
                i = std::sin (thetaIm + jump);
            });
            break;
        case altLobesParticle:
            fillPacket (re, im, spec, [] (float, float theta, float thetaIm, float dOverSigma, float& r, float& i) {
                const float lobe = pi * std::cos (2.0f * dOverSigma);
                r = std::cos (theta + lobe);
                i = std::sin (thetaIm + lobe);
            });
            break;
        case phaseFlipParticle:
            fillPacket (re, im, spec, [] (float, float theta, float thetaIm, float dOverSigma, float& r, float& i) {
                const float flip = sgn (std::sin (theta));
                r = flip * std::cos (theta + dOverSigma);
                i = flip * std::sin (thetaIm + dOverSigma);
            });
            break;
        case logisticParticle: fillOneWave (re, im, spec, [] (float angle) { return logistic (angle); }); break;
        case skewSawParticle: fillOneWave (re, im, spec, [] (float angle) { return skewSaw (angle); }); break;
        default: break;
    }
}
} // namespace Utilities::QUORVANE_SHAPING_TARGET
