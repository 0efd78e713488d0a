#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>

// How the standalone program opens its settings file. The framework reads that file, and
// two of its values, with lenient decoders: the whole file and every value that looks like
// XML (the audio set-up; and every value when it saves) with its XML reader, which hangs on
// some well-formed texts, and the saved state with its base64 decoder, which allocates
// whatever size the text declares. So the file is read with the strict reader first and
// every value is checked before the framework sees it; the framework then reads only its
// own writing of checked values, or, where the file cannot be rewritten, never opens it.
// Nothing is lost in silence: whatever is refused is kept aside beside the settings file,
// as the bytes it held, under a name that says what it is and never over an earlier one,
// and the user is told once.
namespace StandaloneStart
{
// The settings entry in which the framework keeps the processor's saved state.
inline const juce::String savedStateKey { "filterState" };

// Why the processor would not restore these state bytes; empty when it would.
using StateCheck = juce::String (*) (const void* data, int sizeInBytes);

struct Notice
{
    juce::String title;
    juce::String message;
};

struct Opened
{
    // The settings for the framework, never null: the settings file itself when it holds
    // the framework's own writing of checked values; otherwise those values (or none, when
    // the file was refused whole) in memory, and nothing is saved.
    std::unique_ptr<juce::PropertySet> settings;
    // What the user is told about what was refused or could not be done.
    std::optional<Notice> notice;
};

Opened open (const juce::File& settingsFile, const juce::PropertiesFile::Options& options, StateCheck findStateRefusal);
} // namespace StandaloneStart
