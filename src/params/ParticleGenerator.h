#pragma once

#include "params/WaveTables.h"

namespace juce
{
class Random;
}

// A wave packet: a Gaussian envelope filled with one of the eleven particle shapes (the order
// of Constants::ParticleModeValues). The collapse places one where the wave is strongest; the
// particle tool adds one where the user clicks.
namespace Utilities
{
using Constants::ParticleShape;
using enum Constants::ParticleShape;

struct ParticleSpec
{
    float centre = 256.0f;   // grid points; the packet is cut off at the grid ends, not wrapped
    float wavenumber = 0.0f; // radians per point
    float width = 20.0f;     // sigma of the envelope exp(-d^2 / (2 sigma^2)), in points
    float amplitude = 1.0f;
    float imagPhase = 0.0f; // added to the phase of the imaginary part, radians
    int shape = sineParticle;
};

// Writes the packet's 512 real and imaginary values. Noise draws its values from `random`.
// An unknown shape, or a width that is not a positive finite number, writes zeros.
void generateParticle (float* re, float* im, const ParticleSpec& spec, juce::Random& random) noexcept;

// The same with a random source of its own, seeded afresh at every call that draws noise.
void generateParticle (float* re, float* im, const ParticleSpec& spec) noexcept;
} // namespace Utilities
