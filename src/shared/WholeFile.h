#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Writes files that other instances and processes may write or read at the same moment
// (hosts and plug-in scans starting at once on one HOME): the bytes go to a temporary file of
// this writer's own beside the target, reach the disk, and only then take the target's name.
// A reader therefore sees no file, the old one or the whole new one, never a part, and two
// writers never write into each other's files.
namespace WholeFile
{
enum class Outcome
{
    written,
    alreadyThere, // something of the target's name was there and stays
    failed        // nothing changed at the target
};

// Puts the bytes in place unless something of the target's name exists, which stays.
Outcome create (const juce::File& target, const void* data, std::size_t size);
// Puts the bytes in place, replacing a file of the target's name in one step.
bool replace (const juce::File& target, const void* data, std::size_t size);
// The same with the document as the framework's XML writer gives it in its default format
// (declaration, indentation, line ends): the text of presets and settings files as they
// have always been written.
bool replace (const juce::File& target, const juce::XmlElement& document);

// Gives the file `from` (whatever kind it is) the name `to` unless something of that name
// exists, which stays.
Outcome rename (const juce::File& from, const juce::File& to);

// Whether the name is one that the writes above give their temporary files. One that stays
// for long was left by a writer killed half way; removing one that a writer is still at work
// on makes that write fail and leaves its target as it was.
bool isTemporaryName (const juce::String& fileName);
} // namespace WholeFile
