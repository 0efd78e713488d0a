#pragma once

#include "params/CallbackParameters.h"
#include "params/ParameterBuilder.h"
#include "params/SourceUIParams.h"

// Everything one source ("I" or "II") shares between editor, hub and voices. The
// parameter pointers are written by the parameter layout and owned by the hub's
// value-tree state.
class SourceParams
{
public:
    static const juce::StringArray ValueModeValues;
    static const juce::StringArray CombinedModeValues;
    static const juce::StringArray CollapseModeValues;
    static const juce::StringArray FramerateModeValues;
    static const juce::StringArray AmpModeValues;
    static const juce::StringArray EdgeModeValues;

    // Creates the 46 sound parameters in host order into this object's pointers.
    // sourceIndex 0 = "I", 1 = "II".
    void addSoundParameters (ParameterBuilder& builder, int sourceIndex);

    // Pushes the current value of every parameter of the source through all its
    // callbacks: the editing block first, then the sound parameters.
    void initializeParameters();

    SourceUIParams uiParams;

    CallbackParameterBool<true>* enabledSource_ = nullptr;
    CallbackParameterInt<false, false>* transpose_ = nullptr;
    CallbackParameterFloat<false, false>* fineTuning_ = nullptr;
    CallbackParameterChoice<true>* valueMode_ = nullptr;
    CallbackParameterChoice<true>* combinedMode_ = nullptr;
    CallbackParameterBool<true>* absValues_ = nullptr;
    CallbackParameterBool<false>* bandlimit_ = nullptr;
    CallbackParameterChoice<true>* collapseMode_ = nullptr;
    CallbackParameterChoice<false>* collapseShape_ = nullptr;
    CallbackParameterBool<true>* useImaginary_ = nullptr;
    CallbackParameterBool<true>* stereoPlanes_ = nullptr;
    CallbackParameterFloat<false, false>* simSpeed_ = nullptr;
    CallbackParameterBool<false>* linkSpeed_ = nullptr;
    CallbackParameterBool<false>* simReverse_ = nullptr;
    CallbackParameterChoice<false>* simFramerate_ = nullptr;
    CallbackParameterFloat<false, true>* kineticStrength_ = nullptr;
    CallbackParameterFloat<false, true>* potentialStrength_ = nullptr;
    CallbackParameterChoice<true>* ampMode_ = nullptr;
    CallbackParameterFloat<true, false>* compressThreshold_ = nullptr;
    CallbackParameterFloat<true, false>* preGain_ = nullptr;
    CallbackParameterFloat<true, true>* postGain_ = nullptr;
    CallbackParameterFloat<true, false>* waveSmooth_ = nullptr;
    CallbackParameterFloat<false, false>* waveDamp_ = nullptr;
    CallbackParameterFloat<true, false>* waveStretch_ = nullptr;
    CallbackParameterFloat<true, false>* waveWarp_ = nullptr;
    CallbackParameterFloat<true, false>* fmDepth_ = nullptr;
    CallbackParameterFloat<true, false>* fmRatio_ = nullptr;
    CallbackParameterFloat<true, false>* peakWidth_ = nullptr;
    CallbackParameterInt<true, true>* waveStep_ = nullptr;
    CallbackParameterChoice<false>* edgeMode_ = nullptr;
    CallbackParameterFloat<true, true>* edgeFade_ = nullptr;
    CallbackParameterBool<false>* flipEdges_ = nullptr;
    CallbackParameterBool<false>* dirtyEdges_ = nullptr;
    CallbackParameterBool<false>* legatoReinit_ = nullptr;
    CallbackParameterBool<true>* autoReinit_ = nullptr;
    CallbackParameterBool<true>* autoReinitSync_ = nullptr;
    CallbackParameterFloat<false, false>* autoReinitTimeMs_ = nullptr;
    CallbackParameterChoice<false>* autoReinitTimeSync_ = nullptr;
    CallbackParameterFloat<false, false>* gain_ = nullptr;
    CallbackParameterFloat<false, false>* pan_ = nullptr;
    CallbackParameterFloat<false, true>* toFilterA_ = nullptr;
    CallbackParameterFloat<false, true>* toFilterB_ = nullptr;
    CallbackParameterFloat<false, true>* ampEnvA_ = nullptr;
    CallbackParameterFloat<false, true>* ampEnvD_ = nullptr;
    CallbackParameterFloat<false, false>* ampEnvS_ = nullptr;
    CallbackParameterFloat<false, true>* ampEnvR_ = nullptr;
};
