#pragma once

#include "params/CallbackParameters.h"
#include "params/ParameterBuilder.h"

// Pointers to the parameters of one source that steer the editing of its wave in the
// source panel (view mode, autosave, the particle, potential, draw and wave tools).
// The parameters belong to the hub's value-tree state.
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

    CallbackParameterBool<false>* editInitOnly_ = nullptr;
    CallbackParameterBool<true>* autoSaveEdits_ = nullptr;
    CallbackParameterChoice<false>* particleMode_ = nullptr;
    CallbackParameterFloat<false, false>* velocityParticle_ = nullptr;
    CallbackParameterFloat<false, true>* widthParticle_ = nullptr;
    CallbackParameterFloat<false, false>* iPhaseParticle_ = nullptr;
    CallbackParameterChoice<true>* potentialMode_ = nullptr;
    // One strength per potential type, in the order of Constants::PotentialModeValues.
    CallbackParameterFloat<false, false>* potBarrierStrength_ = nullptr;
    CallbackParameterFloat<false, false>* potTrapStrength_ = nullptr;
    CallbackParameterFloat<false, false>* potLatticeFreq_ = nullptr;
    CallbackParameterFloat<false, false>* potWellDepth_ = nullptr;
    CallbackParameterFloat<false, false>* potLensStrength_ = nullptr;
    CallbackParameterFloat<false, false>* potGratingDepth_ = nullptr;
    CallbackParameterFloat<false, false>* potPlateHeight_ = nullptr;
    CallbackParameterFloat<false, false>* potSlopeStrength_ = nullptr;
    CallbackParameterFloat<false, false>* potPrismStrength_ = nullptr;
    CallbackParameterFloat<false, false>* potAxiconStrength_ = nullptr;
    CallbackParameterFloat<false, false>* potCubicStrength_ = nullptr;
    CallbackParameterFloat<false, false>* potChirpRate_ = nullptr;
    CallbackParameterBool<false>* eraseMode_ = nullptr;
    CallbackParameterFloat<false, false>* iPhaseDraw_ = nullptr;
    CallbackParameterBool<false>* extDraw_ = nullptr;
    CallbackParameterFloat<false, false>* extDrawX_ = nullptr;
    CallbackParameterFloat<false, false>* extDrawY_ = nullptr;
    CallbackParameterChoice<false>* waveFile_ = nullptr;
    CallbackParameterFloat<false, false>* widthWave_ = nullptr;
    CallbackParameterFloat<false, false>* iPhaseWave_ = nullptr;
};
