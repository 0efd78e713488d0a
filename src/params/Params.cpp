#include "params/Params.h"

const juce::String Params::kEditRevId { "editRevision" };
const juce::String Params::kEditRevName { "Edit Revision" };
const juce::Identifier Params::kStateType { "Quorvane" };

Params::Params (juce::AudioProcessor& processor)
    : apvts (processor, &undoManager, kStateType, makeLayout())
{
    apvts.state.setProperty ("presetName", "", nullptr);
    apvts.state.setProperty ("version", version, nullptr);
}

Params::~Params() = default;

juce::AudioProcessorValueTreeState::ParameterLayout Params::makeLayout()
{
    ParameterList parameters;
    synthParams.makeLayout (parameters);
    modulatorParams.makeLayout (parameters);
    parameters.push_back (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { kEditRevId, 1 },
                                                                     kEditRevName, 0, 255, 0));
    return { parameters.begin(), parameters.end() };
}
