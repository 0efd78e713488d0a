// The packets themselves are made in ParticlePackets.cpp, built for every processor and for
// AVX2; these run the build chosen at start-up.

#include "params/ParticleGenerator.h"

#include "params/ParticlePackets.h"
#include "shared/InstructionSets.h"

#include <juce_core/juce_core.h>

namespace Utilities
{
namespace
{
using Generate = void (float*, float*, const ParticleSpec&, juce::Random&) noexcept;

// Chosen while the program or plug-in loads; the plain build until then.
constinit BuildChoice<Generate> builds { baseline::generateParticle,
                                         QUORVANE_AVX2_BUILD_OF (avx2::generateParticle) };
[[maybe_unused]] const bool choiceMade = builds.chooseWidest();
} // namespace

void generateParticle (float* re, float* im, const ParticleSpec& spec, juce::Random& random) noexcept
{
    builds.widest() (re, im, spec, random);
}

void generateParticle (float* re, float* im, const ParticleSpec& spec) noexcept
{
    // Only noise draws from the source: seeding one from the clocks costs more than some
    // packets do, so the other shapes get one that is never drawn from.
    if (spec.shape == noiseParticle)
    {
        juce::Random random;
        generateParticle (re, im, spec, random);
        return;
    }
    juce::Random unused (0);
    generateParticle (re, im, spec, unused);
}
} // namespace Utilities
