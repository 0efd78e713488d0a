#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// Writes files that other instances and processes may write or read at the same moment
// (hosts and plug-in scans starting at once on one HOME): the bytes go to a temporary file of
// this writer's own beside the target, reach the disk, and only then take the target's name.
// A reader therefore sees no file, the old one or the whole new one, never a part, and two
// writers never write into each other's files.
//
// A rewrite keeps what the user made of the file: where the target is a symbolic link (a
// settings file kept in a folder of dotfiles), the bytes go to the file at the end of its
// links, which stay links, and a file that was there keeps its permission bits whatever the
// umask, its group where the user may give it that group, and its access list: a private file
// stays private, and a shared one stays shared with the same people. Where the group or the
// access list cannot be kept, the new file is private rather than open to others.
namespace WholeFile
{
enum class Outcome
{
    written,
    alreadyThere, // something of the target's name was there and stays
    failed        // nothing changed at the target
};

// What a rewrite did.
struct Written
{
    // Why it failed, as a sentence part ("no space left on the device"); empty when the bytes
    // are in place. Nothing changed at the target when it failed.
    juce::String whyNot;

    explicit operator bool() const noexcept { return whyNot.isEmpty(); }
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
    // The name whose links were followed.
    juce::File target;
    // The folder of file as the system found it, so that a rewrite can tell whether the chain
    // of links still ends there; both 0 where there was no folder.
    std::uint64_t folderDevice = 0;
    std::uint64_t folderInode = 0;
};
// Follows the target's links, relative ones from the link's own folder, to their end; one
// that leads round in a circle, or through more links than the system follows, to a name that
// is not strict UTF-8, to a folder, or into a folder that cannot be reached, is refused, and
// so is a folder at the target itself.
Destination destinationOf (const juce::File& target);

// Puts the bytes in place unless something of the target's name exists, which stays (a link
// too, whether or not it leads anywhere).
Outcome create (const juce::File& target, const void* data, std::size_t size);
// Puts the bytes in place at the destination that was checked, replacing the file there in
// one step; a file that was there gives the new one its permission bits, group and access
// list (see above), a new file gets what the program's new files get. Refused when the chain
// of links from the target no longer leads there, or no longer through the same folder.
Written replace (const Destination& checked, const void* data, std::size_t size);
// The same at the target's destination as it is now.
Written replace (const juce::File& target, const void* data, std::size_t size);
// The same with the document as the framework's XML writer gives it in its default format
// (declaration, indentation, line ends): the text of presets and settings files as they
// have always been written.
Written replace (const Destination& checked, const juce::XmlElement& document);
Written replace (const juce::File& target, const juce::XmlElement& document);

// Gives the file `from` (whatever kind it is) the name `to` unless something of that name
// exists, which stays.
Outcome rename (const juce::File& from, const juce::File& to);

// Whether the name is one that the writes above give their temporary files. One that stays
// for long was left by a writer killed half way; removing one that a writer is still at work
// on makes that write fail and leaves its target as it was.
bool isTemporaryName (const juce::String& fileName);
} // namespace WholeFile
