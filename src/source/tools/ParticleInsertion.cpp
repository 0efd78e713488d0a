#include "source/tools/ParticleInsertion.h"

#include "params/ParticleGenerator.h"

namespace ParticleInsertion
{
float amplitude (float y, const SourceParams::EditMapping& mapping) noexcept
{
    constexpr float root2 = 1.4142135f;
    const int combined = mapping.combinedMode;
    if (mapping.absValues)
        return (combined == Constants::SumOfSquares || combined == Constants::Mean) ? y * root2 : y;
    if (mapping.valueMode == Constants::valueSingle)
        return (2.0f * y - 1.0f) * root2;
    switch (combined)
    {
        case Constants::SumOfSquares: return y * root2;
        case Constants::Softmax: return y;
        case Constants::Mean: return (2.0f * y - 1.0f) * root2;
        default: return 2.0f * y - 1.0f;
    }
}

void fill (EditBuffers& edit, float u, float y, const Particle& particle, const SourceParams::EditMapping& mapping,
           juce::Random& random) noexcept
{
    Utilities::ParticleSpec spec;
    spec.centre = (float) Utilities::gridSize * u;
    spec.wavenumber = particle.wavenumber;
    spec.width = particle.width;
    spec.amplitude = amplitude (y, mapping);
    spec.imagPhase = particle.imagPhase;
    spec.shape = particle.shape;
    Utilities::generateParticle (edit.re.data(), edit.im.data(), spec, random);
}
} // namespace ParticleInsertion
