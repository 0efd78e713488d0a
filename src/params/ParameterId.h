#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The identifier a control binds by, read from the parameter object itself: the editor
// reaches its parameters through the hub's blocks and never spells an identifier, so a
// renamed or mistyped one cannot leave a control silently unbound. A missing parameter
// gives the empty identifier, which no parameter has: the control stays unbound.
inline juce::String parameterIdOf (const juce::AudioProcessorParameterWithID* parameter)
{
    return parameter != nullptr ? parameter->getParameterID() : juce::String();
}
