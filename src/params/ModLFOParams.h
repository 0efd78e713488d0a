#pragma once

#include "params/CallbackParameters.h"
#include "params/ParameterBuilder.h"

// The parameters of one LFO, a field (ParameterSlot) each.
struct ModLFOParams
{
    static const juce::StringArray LFOModeValues; // index = Constants::LfoShape

    // Creates the LFO's parameters in host order.
    void addParameters (ParameterBuilder& builder);

    void initializeParameters();

    ParameterSlot<CallbackParameterChoice<false>> mode { "mode" };
    ParameterSlot<CallbackParameterBool<true>> sync { "sync" };
    ParameterSlot<CallbackParameterBool<false>> retrig { "retrig" };
    ParameterSlot<CallbackParameterFloat<false, false>> freqHz { "freqHz" };
    ParameterSlot<CallbackParameterChoice<false>> freqSync { "freqSync" };
    ParameterSlot<CallbackParameterFloat<false, false>> phaseOffset { "phaseOffset" };
};
