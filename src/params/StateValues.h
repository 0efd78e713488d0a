#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Strict readers of numbers stored in a state tree. Properties arrive as numbers from
// trees built in memory and as text from XML (host states, presets); text that is not
// wholly a number must not pass for 0, as the framework's conversions would make it.
namespace StateValues
{
// The value as a finite number; nothing for text that is not wholly a number, for
// non-finite values and for values of other kinds.
std::optional<double> finiteNumber (const juce::var& value);

// The value as an integer; nothing unless it is a whole number within the int range.
std::optional<int> integer (const juce::var& value);

// The integer that decimal digits spell, nothing when text is empty, holds anything
// but the digits 0-9, or exceeds the int range.
std::optional<int> decimalDigits (juce::StringRef text);
} // namespace StateValues
