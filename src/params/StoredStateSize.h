#pragma once

#include "shared/UntrustedXml.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

// The most bytes a state takes when the program saves it (a preset file, a host's state, the
// standalone's saved state), whatever the program changes in it later: the framework's writer
// at its widest (WrittenSize) over the state as the program completes it (with the default
// state's sections and a PARAM child for every parameter it lacks), every value the program
// writes itself counted at its longest (a parameter's number, a file name, a sample's path,
// the waves, potentials and routes). The program changes nothing else in a state it took, so
// what it saves of one never takes more than this, and it takes a state only where this fits
// what its reader takes: then whatever it saves reads back, at every size.
namespace StoredStateSize
{
constexpr std::size_t maxBytes = UntrustedXml::maxWrittenBytes;
// The longest number the framework writes (a property's value): a sign, 16 significant digits,
// a point and a three-digit exponent ("-2.225073858507201e-308"), or a sign, "0.", four zeros and
// 16 digits ("-0.00001234567890123457"); a 64-bit integer takes at most 20 characters.
constexpr std::size_t maxNumberBytes = 23;

// The state as read, or as completed; `defaults` is the default state, which holds every
// section, and `parameterIds` names every host parameter.
std::size_t of (const juce::ValueTree& state, const juce::ValueTree& defaults, const juce::StringArray& parameterIds);

// Why the program refuses the state ("it would be saved larger than 1 MiB"); empty when it fits.
juce::String findExcess (const juce::ValueTree& state, const juce::ValueTree& defaults,
                         const juce::StringArray& parameterIds);
} // namespace StoredStateSize
