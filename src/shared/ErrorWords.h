#pragma once

#include <juce_core/juce_core.h>

// The system's error numbers as a user reads them in a notice or a box: a sentence part
// ("no space left on the device"), for after "cannot be written: ".
namespace ErrorWords
{
juce::String of (int error);
// A sentence part as a sentence of its own: "No space left on the device."
juce::String asSentence (const juce::String& part);
} // namespace ErrorWords
