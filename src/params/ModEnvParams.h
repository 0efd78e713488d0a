#pragma once

#include "params/CallbackParameters.h"
#include "params/ParameterBuilder.h"

// Pointers to the six parameters of one modulation envelope.
struct ModEnvParams
{
    // The repeat count that means endless repeats.
    static constexpr int endlessRepeats = 17;

    // Creates the six envelope parameters in host order.
    void addParameters (ParameterBuilder& builder);

    void initializeParameters();

    CallbackParameterBool<false>* legato = nullptr;
    CallbackParameterFloat<false, true>* attack = nullptr;
    CallbackParameterFloat<false, true>* decay = nullptr;
    CallbackParameterFloat<false, false>* sustain = nullptr;
    CallbackParameterFloat<false, true>* release = nullptr;
    CallbackParameterInt<false, false>* reps = nullptr;
};
