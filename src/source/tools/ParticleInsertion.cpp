/*
 * Turns a press into a particle packet: the height becomes an amplitude fitted to how the source
 * displays values, and the engine's generator writes the packet into both edit buffers.
 */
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
    Utilities::ParticleSpec packet;
    // The centre is not rounded: u 0.25 puts it at 128.0, and u 0.2501 puts it at 128.05.
    packet.centre = (float) Utilities::gridSize * u;
    packet.wavenumber = particle.wavenumber;
    packet.width = particle.width;
    packet.amplitude = amplitude (y, mapping);
    packet.imagPhase = particle.imagPhase;
    packet.shape = particle.shape;
    Utilities::generateParticle (edit.re.data(), edit.im.data(), packet, random);
}
} // namespace ParticleInsertion
