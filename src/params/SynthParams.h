#pragma once

#include "params/CallbackParameters.h"
#include "params/FilterParams.h"
#include "params/ParameterBuilder.h"
#include "params/SourceParams.h"

#include <array>

// The global parameters, the two sources and the two filters. Fields (ParameterSlot) filled
// once by makeLayout; the parameters belong to the hub's value-tree state.
struct SynthParams
{
    static const juce::StringArray ActiveVoicesValues;
    static constexpr std::array<int, 7> ActiveVoicesValuesInt { 1, 2, 4, 6, 8, 12, 16 };
    static const juce::StringArray FilterRouteModeValues; // index = Constants::FilterRoute
    static const juce::StringArray ZavrinModeValues;      // index = Constants::ZavrinMode

    // Appends, in host order, the global parameters, source I (editing, then sound),
    // source II, filter A and filter B, filling every block's fields on the way.
    void makeLayout (ParameterList& layout);

    // Pushes the current values of the global parameters, then of source I, filter A,
    // source II and filter B through their callbacks.
    void initializeParameters();

    // Pushes again what panels that subscribed late need to show the matching controls.
    void recallVisualCallbacks();

    std::array<SourceParams, 2> sources;

    ParameterSlot<CallbackParameterChoice<false>> activeVoices_ { "activeVoices_" };
    ParameterSlot<CallbackParameterFloat<false, true>> portamento_ { "portamento_" };
    ParameterSlot<CallbackParameterFloat<false, true>> mainGain_ { "mainGain_" };
    ParameterSlot<CallbackParameterFloat<false, false>> mainPan_ { "mainPan_" };
    ParameterSlot<CallbackParameterFloat<false, false>> stereoSpread_ { "stereoSpread_" };
    ParameterSlot<CallbackParameterFloat<false, false>> distortion_ { "distortion_" };
    ParameterSlot<CallbackParameterChoice<true>> zavrinMode_ { "zavrinMode_" };
    ParameterSlot<CallbackParameterBool<false>> zavrinContinuous_ { "zavrinContinuous_" };
    ParameterSlot<CallbackParameterFloat<false, false>> zavrinAngle_ { "zavrinAngle_" };
    ParameterSlot<CallbackParameterFloat<false, false>> zavrinAB_ { "zavrinAB_" };
    ParameterSlot<CallbackParameterFloat<false, false>> zavrinBA_ { "zavrinBA_" };
    ParameterSlot<CallbackParameterChoice<true>> filterRoute_ { "filterRoute_" };

    std::array<FilterParams, 2> filters;
};
