#pragma once

#include "params/CallbackParameters.h"
#include "params/ParameterBuilder.h"

// Pointers to the four parameters of one filter ("A" or "B").
struct FilterParams
{
    static const juce::StringArray ShapeModeValues; // index = Constants::FilterType

    // Creates the four parameters in host order; filterIndex 0 = "A", 1 = "B".
    void addParameters (ParameterBuilder& builder, int filterIndex);

    void initializeParameters();

    ParameterSlot<CallbackParameterBool<false>> filterEnabled_ { "filterEnabled_" };
    ParameterSlot<CallbackParameterChoice<false>> shapeMode_ { "shapeMode_" };
    ParameterSlot<CallbackParameterFloat<false, false>> cutoff_ { "cutoff_" };
    ParameterSlot<CallbackParameterFloat<false, false>> q_ { "q_" };
};
