#include "params/ModulatorParams.h"

void ModulatorParams::makeLayout (ParameterList& layout)
{
    for (size_t i = 0; i < 2; ++i)
    {
        ParameterBuilder builder (layout, juce::String ((int) i + 1));
        lfos[i].addParameters (builder);
        envs[i].addParameters (builder);
    }
}

void ModulatorParams::initializeParameters()
{
    for (size_t i = 0; i < 2; ++i)
    {
        lfos[i].initializeParameters();
        envs[i].initializeParameters();
    }
}
