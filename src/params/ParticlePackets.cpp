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

#include "dsp/FastMath.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

// Compiled twice, as WaveShapingStages.cpp is: for every processor and, through
// ParticlePacketsAvx2.cpp, for AVX2.
#ifndef QUORVANE_SHAPING_TARGET
#define QUORVANE_SHAPING_TARGET baseline
#endif

namespace Utilities::QUORVANE_SHAPING_TARGET
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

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
// The two quotients by the width that each point takes, d / sigma and the envelope's exponent
// -d^2 / (2 sigma^2): divisions, or, where sigma is a power of two, products with the
// reciprocals, which are exact then and so round the same real numbers to the bit.
struct AnyWidth
{
    float sigma;
    float twoSigmaSquared;
    float overSigma (float d) const noexcept { return d / sigma; }
    float exponent (float d) const noexcept { return -d * d / twoSigmaSquared; }
};

struct PowerOfTwoWidth
{
    float reciprocal;
    float reciprocalOfTwoSquares;
    float overSigma (float d) const noexcept { return d * reciprocal; }
    float exponent (float d) const noexcept { return -d * d * reciprocalOfTwoSquares; }
};

// A positive normal power of two whose reciprocal is normal as well.
bool hasExactReciprocal (float x) noexcept
{
    const auto bits = std::bit_cast<std::uint32_t> (x);
    const std::uint32_t exponent = bits >> 23;
    return (bits & 0x007fffffu) == 0 && exponent >= 1 && exponent <= 253;
}

// Runs fill with the cheapest exact form of the width's quotients.
template <typename Fill>
void withWidth (float sigma, Fill fill) noexcept
{
    const float twoSigmaSquared = 2.0f * sigma * sigma;
    if (hasExactReciprocal (sigma) && hasExactReciprocal (twoSigmaSquared))
        fill (PowerOfTwoWidth { 1.0f / sigma, 1.0f / twoSigmaSquared });
    else
        fill (AnyWidth { sigma, twoSigmaSquared });
}

// The envelope of every point first, in vector instructions, then the shape's values: with
// the shape chosen once per packet rather than once per point, each loop is straight code.
// Far from the centre the envelope takes one value (the engine's exponential gives 0 from
// e^-104 down), so only the points within reach take an exponential. The shape is computed
// everywhere: a zero keeps the sign of the shape's value, which the "Angle" mapping hears.
template <typename Shape, typename Width>
void fillPacket (float* __restrict re, float* __restrict im, const ParticleSpec& spec, Shape shape,
                 Width width) noexcept
{
    const auto [from, to] = FastMath::gaussianReach (spec.centre, spec.width, gridSize);
    float envelope[gridSize];
    std::fill (envelope, envelope + gridSize, spec.amplitude * FastMath::exp (-FastMath::expLimit));
    for (int j = from; j < to; ++j)
    {
        const float d = (float) j - spec.centre;
        envelope[j] = spec.amplitude * FastMath::exp (width.exponent (d));
    }
    for (int j = 0; j < gridSize; ++j)
    {
        const float d = (float) j - spec.centre;
        const float theta = spec.wavenumber * d;
        float r = 0.0f;
        float i = 0.0f;
        shape (d, theta, theta + spec.imagPhase, width.overSigma (d), r, i);
        re[j] = r * envelope[j];
        im[j] = i * envelope[j];
    }
}

template <typename Shape>
void fillPacket (float* re, float* im, const ParticleSpec& spec, Shape shape) noexcept
{
    withWidth (spec.width, [&] (auto width) { fillPacket (re, im, spec, shape, width); });
}

// Logistic and Skew Saw: one wave of the angle plus d / sigma (the imaginary part's angle moved by
// the packet's phase), which changes sign at fixed fractions of a turn. Beyond the envelope's
// reach a point's value is a zero that keeps only the wave's sign (the "Angle" mapping hears it),
// and that sign follows from the angle's distance f from the nearest whole turn, a product and a
// rounding, without the wave's divisions. Computed so, f stands within 2^-23 (1 + |turns|) of the
// wrapped angle's own fraction of a turn; a point closer than 2^-20 (1 + |turns|) to where the
// sign changes (and any point whose angle is huge or not finite) is computed in full instead.
// Written with bitwise operators on the comparisons, so that the loops over them stay straight
// vector code.
struct LogisticWave
{
    static float value (float angle) noexcept { return logistic (angle); }
    // 1 - 2 x^2 in x = wrapped angle / pi: negative beyond 1 / (2 sqrt 2) of a turn.
    static constexpr float signTurn = 0.35355339f;
    static bool negative (float f) noexcept { return std::abs (f) > signTurn; }
    static bool known (float f, float margin) noexcept { return std::abs (std::abs (f) - signTurn) > margin; }
};

struct SkewSawWave
{
    static float value (float angle) noexcept { return skewSaw (angle); }
    // The sign of the wrapped angle, which turns at whole and at half turns.
    static bool negative (float f) noexcept { return f < 0.0f; }
    static bool known (float f, float margin) noexcept
    {
        return (std::abs (f) > margin) & (std::abs (f) < 0.5f - margin);
    }
};

// The zero `zeroBits` with the wave's sign at the angle; `unknown` set where that sign is not
// known for sure.
template <typename Wave>
float signedZero (float angle, std::uint32_t zeroBits, bool& unknown) noexcept
{
    constexpr float turnsPerRadian = 1.0f / twoPi;
    const float turns = angle * turnsPerRadian;
    const float f = turns - FastMath::roundSmall (turns);
    const float margin = (std::abs (turns) + 1.0f) * 0x1p-20f;
    unknown = ! Wave::known (f, margin);
    return std::bit_cast<float> (zeroBits ^ ((std::uint32_t) Wave::negative (f) << 31));
}

// The packet's numbers as locals of their own, so that the compiler need not load them again
// after every store into the planes.
struct PacketValues
{
    float centre;
    float wavenumber;
    float imagPhase;
    float amplitude;
};

// Points a..b-1 of the packet, every value computed in full.
template <typename Wave, bool samePhase, typename Width>
void fillInFull (float* __restrict re, float* __restrict im, int a, int b, PacketValues p, Width width) noexcept
{
    for (int j = a; j < b; ++j)
    {
        const float d = (float) j - p.centre;
        const float envelope = p.amplitude * FastMath::exp (width.exponent (d));
        const float theta = p.wavenumber * d;
        const float dOverSigma = width.overSigma (d);
        const float r = Wave::value (theta + dOverSigma);
        // Unmoved (the collapse's packets), the imaginary part is the real part, to the bit:
        // theta + 0 is theta (a -0 becomes +0, which the wave, through its wrapped angle, takes
        // alike).
        const float i = samePhase ? r : Wave::value ((theta + p.imagPhase) + dOverSigma);
        re[j] = r * envelope;
        im[j] = i * envelope;
    }
}

// Points a..b-1, all beyond reach, whose envelope `zero` is 0: the zero with the wave's sign, or
// 1 at a point whose sign is not known for sure. Returns whether there was such a point.
template <typename Wave, bool samePhase, typename Width>
bool fillSigns (float* __restrict re, float* __restrict im, int a, int b, PacketValues p, float zero,
                Width width) noexcept
{
    const auto zeroBits = std::bit_cast<std::uint32_t> (zero);
    int anyUnknown = 0;
    for (int j = a; j < b; ++j)
    {
        const float d = (float) j - p.centre;
        const float theta = p.wavenumber * d;
        const float dOverSigma = width.overSigma (d);
        bool unknownRe = false;
        bool unknownIm = false;
        const float r = signedZero<Wave> (theta + dOverSigma, zeroBits, unknownRe);
        const float i = samePhase ? r : signedZero<Wave> ((theta + p.imagPhase) + dOverSigma, zeroBits, unknownIm);
        const bool unknown = unknownRe | unknownIm;
        re[j] = FastMath::select (unknown, 1.0f, r);
        im[j] = FastMath::select (unknown, 1.0f, i);
        anyUnknown |= (int) unknown;
    }
    return anyUnknown != 0;
}

// The same for a packet without a phase between its parts, with each point's turns taken as one
// product d * turnsPerPoint instead of from the point's angle. That stands within
// 2^-21.6 bound + 2^-23 of the wrapped angle's fraction of a turn, `bound` being the largest
// turns the packet reaches; `margin`, 2^-20 bound + 2^-22, holds it twice over.
template <typename Wave>
bool fillSignsByProducts (float* __restrict re, float* __restrict im, int a, int b, float centre, float zero,
                          float turnsPerPoint, float margin) noexcept
{
    const auto zeroBits = std::bit_cast<std::uint32_t> (zero);
    int anyUnknown = 0;
    for (int j = a; j < b; ++j)
    {
        const float d = (float) j - centre;
        const float turns = d * turnsPerPoint;
        const float f = turns - FastMath::roundSmall (turns);
        const bool unknown = ! Wave::known (f, margin);
        const float value = std::bit_cast<float> (zeroBits ^ ((std::uint32_t) Wave::negative (f) << 31));
        re[j] = FastMath::select (unknown, 1.0f, value);
        im[j] = re[j];
        anyUnknown |= (int) unknown;
    }
    return anyUnknown != 0;
}

// Points a..b-1 (a and b multiples of eight) computed in full where fillSigns left a 1.
template <typename Wave, bool samePhase, typename Width>
void fillUnknownSigns (float* re, float* im, int a, int b, PacketValues p, Width width) noexcept
{
    for (int block = a; block < b; block += 8)
    {
        std::uint32_t marks = 0;
        for (int k = 0; k < 8; ++k)
            marks |= std::bit_cast<std::uint32_t> (re[block + k]) & 0x7fffffffu;
        if (marks != 0)
            for (int j = block; j < block + 8; ++j)
                if (re[j] != 0.0f)
                    fillInFull<Wave, samePhase> (re, im, j, j + 1, p, width);
    }
}

template <typename Wave, bool samePhase, typename Width>
void fillOneWave (float* re, float* im, const ParticleSpec& spec, Width width) noexcept
{
    const PacketValues p { spec.centre, spec.wavenumber, spec.imagPhase, spec.amplitude };
    // Whole blocks of eight round the points within reach: a point's envelope, computed, is the
    // value beyond reach where it lies beyond.
    const auto [from, to] = FastMath::gaussianReach (spec.centre, spec.width, gridSize);
    const int first = from / 8 * 8;
    const int last = std::min ((to + 7) / 8 * 8, gridSize);
    fillInFull<Wave, samePhase> (re, im, first, last, p, width);
    const float beyond = spec.amplitude * FastMath::exp (-FastMath::expLimit);
    if (! (beyond == 0.0f))
    {
        fillInFull<Wave, samePhase> (re, im, 0, first, p, width);
        fillInFull<Wave, samePhase> (re, im, last, gridSize, p, width);
        return;
    }
    bool unknown = false;
    // The largest turns of any point's angle, and so of the product's error.
    const double turnsPerRadian = 1.0 / (double) twoPi;
    const double largestDistance = std::max (std::abs ((double) spec.centre),
                                             std::abs ((double) (gridSize - 1) - (double) spec.centre))
                                   + 1.0;
    const double bound = (std::abs ((double) spec.wavenumber) + 1.0 / (double) spec.width) * largestDistance
                         * turnsPerRadian;
    if (samePhase && bound < 0x1p18)
    {
        const auto turnsPerPoint = (float) (((double) spec.wavenumber + 1.0 / (double) spec.width) * turnsPerRadian);
        const auto margin = (float) (bound * 0x1p-20 + 0x1p-22);
        unknown = fillSignsByProducts<Wave> (re, im, 0, first, spec.centre, beyond, turnsPerPoint, margin);
        unknown = fillSignsByProducts<Wave> (re, im, last, gridSize, spec.centre, beyond, turnsPerPoint, margin)
                  || unknown;
    }
    else
    {
        unknown = fillSigns<Wave, samePhase> (re, im, 0, first, p, beyond, width);
        unknown = fillSigns<Wave, samePhase> (re, im, last, gridSize, p, beyond, width) || unknown;
    }
    if (unknown)
    {
        fillUnknownSigns<Wave, samePhase> (re, im, 0, first, p, width);
        fillUnknownSigns<Wave, samePhase> (re, im, last, gridSize, p, width);
    }
}

template <typename Wave>
void fillOneWave (float* re, float* im, const ParticleSpec& spec) noexcept
{
    withWidth (spec.width, [&] (auto width) {
        if (spec.imagPhase == 0.0f)
            fillOneWave<Wave, true> (re, im, spec, width);
        else
            fillOneWave<Wave, false> (re, im, spec, width);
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
        case logisticParticle: fillOneWave<LogisticWave> (re, im, spec); break;
        case skewSawParticle: fillOneWave<SkewSawWave> (re, im, spec); break;
        default: break;
    }
}
} // namespace Utilities::QUORVANE_SHAPING_TARGET
