#pragma once

#include "params/CallbackParameters.h"
#include "params/ParameterBuilder.h"

// The parameters of one modulation envelope, a field (ParameterSlot) each.
struct ModEnvParams
{
    // The repeat count that means endless repeats.
    static constexpr int endlessRepeats = 17;

    // Creates the envelope's parameters in host order.
    void addParameters (ParameterBuilder& builder);

    void initializeParameters();

    ParameterSlot<CallbackParameterBool<false>> legato { "legato" };
    ParameterSlot<CallbackParameterFloat<false, true>> attack { "attack" };
    ParameterSlot<CallbackParameterFloat<false, true>> decay { "decay" };
    ParameterSlot<CallbackParameterFloat<false, false>> sustain { "sustain" };
    ParameterSlot<CallbackParameterFloat<false, true>> release { "release" };
    ParameterSlot<CallbackParameterInt<false, false>> reps { "reps" };
};
