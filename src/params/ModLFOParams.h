#pragma once

#include "params/CallbackParameters.h"
#include "params/ParameterBuilder.h"

// Pointers to the six parameters of one LFO.
struct ModLFOParams
{
    static const juce::StringArray LFOModeValues; // index = Constants::LfoShape

    // Creates the six LFO parameters in host order.
    void addParameters (ParameterBuilder& builder);

    void initializeParameters();

    CallbackParameterChoice<false>* mode = nullptr;
    CallbackParameterBool<true>* sync = nullptr;
    CallbackParameterBool<false>* retrig = nullptr;
    CallbackParameterFloat<false, false>* freqHz = nullptr;
    CallbackParameterChoice<false>* freqSync = nullptr;
    CallbackParameterFloat<false, false>* phaseOffset = nullptr;
};
