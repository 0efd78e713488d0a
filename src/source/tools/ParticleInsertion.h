#pragma once

#include "source/tools/EditValues.h"

namespace juce
{
class Random;
}

// The particle tool: a wave packet of one of the eleven particle shapes, written as deltas
// into the edit buffers. The shapes are the engine's own (Utilities::generateParticle), so
// that a clicked particle and a collapse draw the same packet.
namespace ParticleInsertion
{
struct Particle
{
    int shape = Constants::sineParticle;
    float wavenumber = 0.0f; // radians per grid step
    float width = 100.0f;    // grid steps, sigma of the envelope
    float imagPhase = 0.0f;  // radians
};

// The packet's amplitude for a press at height y (0 bottom, 1 top), by the source's value
// display: where it shows non-negative values the bottom adds nothing, where it shows signed
// values the middle adds nothing.
float amplitude (float y, const SourceParams::EditMapping& mapping) noexcept;

// Writes the packet centred on grid position 512 u (not rounded) into both buffers, every
// point; Noise draws from `random`.
void fill (EditBuffers& edit, float u, float y, const Particle& particle, const SourceParams::EditMapping& mapping,
           juce::Random& random) noexcept;
} // namespace ParticleInsertion
