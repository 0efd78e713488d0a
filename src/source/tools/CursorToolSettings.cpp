/*
 * Converts the source's editing parameters into the tools' working units in one pass, reading each
 * field once from its parameter.
 */
#include "source/tools/CursorToolSettings.h"

#include "params/SourceUIParams.h"

CursorToolSettings CursorToolSettings::read (const SourceUIParams& ui)
{
    CursorToolSettings settings;
    settings.particle.shape = ui.particleMode_->getIndex();
    // Cubing keeps the sign and flattens small speeds: velocity 0.5 gives 5 x 0.125 = 0.625
    // radians per step, and velocity -1 gives -5.
    settings.particle.wavenumber = wavenumberForVelocity (ui.velocityParticle_->get());
    settings.particle.width = (float) gridSteps (ui.widthParticle_->transform (ui.widthParticle_->get()));
    settings.particle.imagPhase = radiansPerDegree * ui.iPhaseParticle_->get();
    settings.potentialType = ui.potentialMode_->getIndex();
    settings.pen.erase = ui.eraseMode_->get();
    // The pen phase stays in 0..1, unlike the particle and wave phases, which are converted from
    // degrees.
    settings.pen.imagPhase = ui.iPhaseDraw_->get();
    settings.externalDrawing = ui.extDraw_->get();
    settings.wave.width = gridSteps (ui.widthWave_->get());
    settings.wave.imagPhase = radiansPerDegree * ui.iPhaseWave_->get();
    return settings;
}

float CursorToolSettings::wavenumberForVelocity (float velocity) noexcept
{
    return 5.0f * velocity * velocity * velocity;
}

int CursorToolSettings::gridSteps (float fractionOfGrid) noexcept
{
    return juce::roundToInt ((float) Utilities::gridSize * fractionOfGrid);
}
