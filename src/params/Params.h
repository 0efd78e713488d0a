#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "params/ModulatorParams.h"
#include "params/SynthParams.h"

// The parameter and state hub that engine and editor share: the undo manager, the
// parameter pointer blocks and the value-tree state holding every host parameter and
// the state tree of type "Quorvane".
class Params
{
public:
    explicit Params (juce::AudioProcessor& processor);
    ~Params();

    static const juce::String kEditRevId;
    static const juce::String kEditRevName;
    static const juce::Identifier kStateType;

    juce::String version { "1.0.0" };
    juce::UndoManager undoManager { 30000, 30 };

    // The pointer blocks come before apvts: building the layout writes the parameter
    // pointers into them, so they must exist by then. They are therefore destroyed after
    // apvts and its parameters: whatever subscribed to a parameter through them must
    // call its removers in ~Params, before the members go.
    SynthParams synthParams;
    ModulatorParams modulatorParams;

    juce::AudioProcessorValueTreeState apvts;

private:
    // Every host parameter in host order: global, sources, filters, modulators, then the
    // edit revision. Writes the pointer blocks on the way.
    juce::AudioProcessorValueTreeState::ParameterLayout makeLayout();

    JUCE_DECLARE_NON_COPYABLE (Params)
};
