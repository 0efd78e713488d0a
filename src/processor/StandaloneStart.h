#pragma once

#include "processor/SettingsFile.h"
#include "processor/StateBlob.h"
#include "params/MemoryBase64.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>

// How the standalone program opens its settings file. The framework reads that file, and
// two of its values, with lenient decoders: the whole file and every value that looks like
// XML (the audio set-up; and every value when it saves) with its XML reader, which hangs on
// some well-formed texts, and the saved state with its base64 decoder, which allocates
// whatever size the text declares. So the file is read once, with the strict reader, each
// value on its own and checked as the framework will use it; the framework is given those
// values in memory (SettingsFile) and never reads the file. Nothing is lost in silence: a
// value that is refused, or repeated under the name of one that is taken, is kept aside
// beside the settings file, as the bytes it held, under a name that says what it is and
// never over an earlier one; the others stay, and the user is told once. A file the user
// made read-only stays as it is.
namespace StandaloneStart
{
// The settings entry in which the framework keeps the processor's saved state.
inline const juce::String savedStateKey { "filterState" };
// Every name the framework writes a value under.
inline const juce::StringArray frameworkKeys { "audioSetup", "shouldMuteInput", savedStateKey,
                                               "windowX",    "windowY",         "lastStateFile" };

// The framework writes one value under each of frameworkKeys; a file of many more is none
// of this program's, and is refused whole at once rather than read value by value. Of the
// values under other names it takes only as many as leave room for the framework's own,
// which it adds when it saves.
constexpr int maxValues = 32;
// Each value but the saved state, as its entry is written in the file (its name included):
// the audio set-up holds a handful of device names and a line per MIDI input.
constexpr std::size_t maxValueBytes = 64 * 1024;
// Where an entry sits in the file, as WrittenSize counts depths: in its root.
constexpr int entryDepth = 1;
// The saved state's text: the largest state blob the processor reads as its count (at most
// 20 digits), a "." and its characters.
constexpr std::size_t maxSavedStateBytes = 20 + 1 + MemoryBase64::encodedLength (StateBlob::maxBytes);
// The declaration and root tag of the file, or an entry's tag and name around its value:
// each far less.
constexpr std::size_t framingBytes = 256;
// The file, as the framework writes the most it can hold.
constexpr std::size_t maxFileBytes = framingBytes + (framingBytes + maxSavedStateBytes)
                                     + (maxValues - 1) * maxValueBytes;

// Why the processor would not restore these state bytes; empty when it would.
using StateCheck = juce::String (*) (const void* data, int sizeInBytes);

struct Notice
{
    juce::String title;
    juce::String message;
};

struct Opened
{
    // The settings for the framework, never null: the values taken from the file, written
    // back to it as they change unless the file is to stay as it is.
    std::unique_ptr<SettingsFile> settings;
    // What the user is told about what was refused or could not be done.
    std::optional<Notice> notice;
};

Opened open (const juce::File& settingsFile, const juce::PropertiesFile::Options& options, StateCheck findStateRefusal);

// What the user is told when the settings file cannot be written (SettingsFile::onNotKept):
// while the program runs, and as it ends.
Notice notKept (const juce::File& settingsFile, const juce::String& whyNot);
Notice notKeptAtEnd (const juce::File& settingsFile, const juce::String& whyNot);

// Opens the settings file that the options name in the home folder. While the home folder's
// name is not UTF-8 (HomeFolder), every path made of it names another file: none is read or
// written, and the user is told at start that settings are not kept.
Opened openInHome (const juce::PropertiesFile::Options& options, StateCheck findStateRefusal);
} // namespace StandaloneStart
