// The packets themselves are made in ParticlePackets.cpp, built for every processor and for
// AVX2; these run the build chosen at start-up (see WaveShapingStages.h).

#include "processor/ParticleGenerator.h"

#include "processor/WaveShapingStages.h"

#include <juce_core/juce_core.h>

namespace Utilities
{
void generateParticle (float* re, float* im, const ParticleSpec& spec, juce::Random& random) noexcept
{
    shapingStages().generateParticle (re, im, spec, random);
}

void generateParticle (float* re, float* im, const ParticleSpec& spec) noexcept
{
    juce::Random random;
    generateParticle (re, im, spec, random);
}
} // namespace Utilities
