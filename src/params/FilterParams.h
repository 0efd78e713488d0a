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

    CallbackParameterBool<false>* filterEnabled_ = nullptr;
    CallbackParameterChoice<false>* shapeMode_ = nullptr;
    CallbackParameterFloat<false, false>* cutoff_ = nullptr;
    CallbackParameterFloat<false, false>* q_ = nullptr;
};
