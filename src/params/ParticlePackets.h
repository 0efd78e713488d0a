#pragma once

#include "params/ParticleGenerator.h"

// The packets built for each instruction set (ParticlePackets.cpp, compiled twice); the
// generator runs the widest the processor has, chosen at start-up.
namespace Utilities
{
namespace baseline
{
void generateParticle (float* re, float* im, const ParticleSpec& spec, juce::Random& random) noexcept;
}
namespace avx2
{
// Only on a processor for which instructionSetAvailable (InstructionSet::avx2) holds.
void generateParticle (float* re, float* im, const ParticleSpec& spec, juce::Random& random) noexcept;
} // namespace avx2
} // namespace Utilities
