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

    ParameterSlot<CallbackParameterChoice<false>> mode { "mode" };
    ParameterSlot<CallbackParameterBool<true>> sync { "sync" };
    ParameterSlot<CallbackParameterBool<false>> retrig { "retrig" };
    ParameterSlot<CallbackParameterFloat<false, false>> freqHz { "freqHz" };
    ParameterSlot<CallbackParameterChoice<false>> freqSync { "freqSync" };
    ParameterSlot<CallbackParameterFloat<false, false>> phaseOffset { "phaseOffset" };
};
