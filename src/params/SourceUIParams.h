#pragma once

#include "params/CallbackParameters.h"
#include "params/ParameterBuilder.h"

// The parameters of one source that steer the editing of its wave in the source panel
// (view mode, autosave, the particle, potential, draw and wave tools), a field
// (ParameterSlot) each. The parameters belong to the hub's value-tree state.
struct SourceUIParams
{
    static const juce::StringArray WaveFileValues;
    static const juce::StringArray CursorModeValues; // index = Constants::CursorMode

    // Creates these parameters in host order into this block.
    void addParameters (ParameterBuilder& builder);

    // Pushes the current values through the callbacks. The external pen position is
    // left out: it only acts when it moves.
    void initializeParameters();

    // The strength parameter of a potential type (Constants::PotentialType); null for a
    // number that names no type.
    CallbackParameterFloat<false, false>* potentialStrength (int type) const noexcept;

    ParameterSlot<CallbackParameterBool<false>> editInitOnly_ { "editInitOnly_" };
    ParameterSlot<CallbackParameterBool<true>> autoSaveEdits_ { "autoSaveEdits_" };
    ParameterSlot<CallbackParameterChoice<false>> particleMode_ { "particleMode_" };
    ParameterSlot<CallbackParameterFloat<false, false>> velocityParticle_ { "velocityParticle_" };
    ParameterSlot<CallbackParameterFloat<false, true>> widthParticle_ { "widthParticle_" };
    ParameterSlot<CallbackParameterFloat<false, false>> iPhaseParticle_ { "iPhaseParticle_" };
    ParameterSlot<CallbackParameterChoice<true>> potentialMode_ { "potentialMode_" };
    // One strength per potential type, in the order of Constants::PotentialModeValues.
    ParameterSlot<CallbackParameterFloat<false, false>> potBarrierStrength_ { "potBarrierStrength_" };
    ParameterSlot<CallbackParameterFloat<false, false>> potTrapStrength_ { "potTrapStrength_" };
    ParameterSlot<CallbackParameterFloat<false, false>> potLatticeFreq_ { "potLatticeFreq_" };
    ParameterSlot<CallbackParameterFloat<false, false>> potWellDepth_ { "potWellDepth_" };
    ParameterSlot<CallbackParameterFloat<false, false>> potLensStrength_ { "potLensStrength_" };
    ParameterSlot<CallbackParameterFloat<false, false>> potGratingDepth_ { "potGratingDepth_" };
    ParameterSlot<CallbackParameterFloat<false, false>> potPlateHeight_ { "potPlateHeight_" };
    ParameterSlot<CallbackParameterFloat<false, false>> potSlopeStrength_ { "potSlopeStrength_" };
    ParameterSlot<CallbackParameterFloat<false, false>> potPrismStrength_ { "potPrismStrength_" };
    ParameterSlot<CallbackParameterFloat<false, false>> potAxiconStrength_ { "potAxiconStrength_" };
    ParameterSlot<CallbackParameterFloat<false, false>> potCubicStrength_ { "potCubicStrength_" };
    ParameterSlot<CallbackParameterFloat<false, false>> potChirpRate_ { "potChirpRate_" };
    ParameterSlot<CallbackParameterBool<false>> eraseMode_ { "eraseMode_" };
    ParameterSlot<CallbackParameterFloat<false, false>> iPhaseDraw_ { "iPhaseDraw_" };
    ParameterSlot<CallbackParameterBool<false>> extDraw_ { "extDraw_" };
    ParameterSlot<CallbackParameterFloat<false, false>> extDrawX_ { "extDrawX_" };
    ParameterSlot<CallbackParameterFloat<false, false>> extDrawY_ { "extDrawY_" };
    ParameterSlot<CallbackParameterChoice<false>> waveFile_ { "waveFile_" };
    ParameterSlot<CallbackParameterFloat<false, false>> widthWave_ { "widthWave_" };
    ParameterSlot<CallbackParameterFloat<false, false>> iPhaseWave_ { "iPhaseWave_" };
};
