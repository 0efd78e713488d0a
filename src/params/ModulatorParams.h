#pragma once

#include "params/ModEnvParams.h"
#include "params/ModLFOParams.h"
#include "params/ParameterBuilder.h"

#include <array>

// The two LFOs and two modulation envelopes shared by all voices.
class ModulatorParams
{
public:
    // For index 1 and then 2, appends the six LFO and the six envelope parameters.
    void makeLayout (ParameterList& layout);

    // Pushes the current values in the order LFO 1, envelope 1, LFO 2, envelope 2.
    void initializeParameters();

    std::array<ModLFOParams, 2> lfos;
    std::array<ModEnvParams, 2> envs;
};
