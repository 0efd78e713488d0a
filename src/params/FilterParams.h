#pragma once

#include "params/CallbackParameters.h"
#include "params/ParameterBuilder.h"

// The parameters of one filter ("A" or "B"), a field (ParameterSlot) each.
struct FilterParams
{
    static const juce::StringArray ShapeModeValues; // index = Constants::FilterType

    // Creates the filter's parameters in host order; filterIndex 0 = "A", 1 = "B".
    void addParameters (ParameterBuilder& builder, int filterIndex);

    void initializeParameters();

    ParameterSlot<CallbackParameterBool<false>> filterEnabled_ { "filterEnabled_" };
    ParameterSlot<CallbackParameterChoice<false>> shapeMode_ { "shapeMode_" };
    ParameterSlot<CallbackParameterFloat<false, false>> cutoff_ { "cutoff_" };
    ParameterSlot<CallbackParameterFloat<false, false>> q_ { "q_" };
};
