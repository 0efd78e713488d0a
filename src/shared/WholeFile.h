#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Writes files that other instances and processes may write or read at the same moment
// (hosts and plug-in scans starting at once on one HOME): the bytes go to a temporary file of
// this writer's own beside the target, reach the disk, and only then take the target's name.
// A reader therefore sees no file, the old one or the whole new one, never a part, and two
// writers never write into each other's files.
//
// A rewrite keeps what the user made of the file: where the target is a symbolic link (a
// settings file kept in a folder of dotfiles), the bytes go to the file at the end of its
// links, which stay links, and a file that was there keeps its permission bits (a private
// file stays private).
namespace WholeFile
{
enum class Outcome
{
    written,
    alreadyThere, // something of the target's name was there and stays
    failed        // nothing changed at the target
};

// Where a rewrite of target puts its bytes.
struct Destination
{
    // The target, or where its links lead: the file at the end of them (nothing there, or a
    // file that is no link) in its folder as the system finds it. Invalid when refused.
    juce::File file;
    // Why a rewrite is refused, as a sentence part ("its links lead round in a circle");
    // empty when it is not.
    juce::String whyNot;
    // The target is a symbolic link.
    bool throughLink = false;
    // Something is at file.
    bool exists = false;
};
// Follows the target's links, relative ones from the link's own folder, to their end; one
// that leads round in a circle, or through more links than the system follows, to a name that
// is not strict UTF-8, to a folder, or into a folder that cannot be reached, is refused.
Destination destinationOf (const juce::File& target);

// Puts the bytes in place unless something of the target's name exists, which stays (a link
// too, whether or not it leads anywhere).
Outcome create (const juce::File& target, const void* data, std::size_t size);
// Puts the bytes in place at the target's destination (see destinationOf), replacing the file
// there in one step; a file that was there gives the new one its permission bits, a new file
// gets those of the program's new files. False when that failed or is refused; nothing
// changed then.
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
